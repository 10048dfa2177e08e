// Cards in the headless runtime: the circle aimed with the pointer and its trigger volume, and
// each card kind applied to real spawned units.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Ui.h"
#include "engine/ui/Widgets.h"
#include "game/cards/ActionCard.h"
#include "game/cards/AddCard.h"
#include "game/cards/ColorCard.h"
#include "game/cards/MultipleCard.h"
#include "game/cards/TransformCard.h"
#include "game/cards/UpgradeCard.h"
#include "game/cards/UsedCard.h"
#include "tests/game/cards/CardWorld.h"

using card_test::CardWorld;
using engine::Vector3;

namespace {

// The finger point whose circle centre (2 further on +z) lands on `centre`.
Vector3 FingerFor(Vector3 centre) { return Vector3(centre.x, 0.0f, centre.z - 2.0f); }

// Slots in the army list can be empty, so the filled ones are counted instead of taking the list's
// size.
std::size_t ArmySize(CardWorld& c) {
    std::size_t n = 0;
    for (auto& h : c.players->playerSides)
        if (h) ++n;
    return n;
}

}  // namespace

TEST(TargetCircle, SingleTargetFollowsTheNearestUnitAndAddsCopiesOfItOnly) {
    CardWorld c;
    PlayerSide* a = c.player(EnumPrefab::Prefab_BlueMonster_1, Vector3(-1.0f, 0.0f, 0.0f));
    PlayerSide* b = c.player(EnumPrefab::Prefab_BlueMonster_1, Vector3(0.0f, 0.0f, 0.0f));
    PlayerSide* d = c.player(EnumPrefab::Prefab_BlueMonster_1, Vector3(1.0f, 0.0f, 0.0f));
    BaseCard* add = c.card(EnumPrefab::Prefab_Add_Card, 5);
    ASSERT_NE(dynamic_cast<AddCard*>(add), nullptr);
    c.lift(add);
    ASSERT_TRUE(c.range->hasChosenCard);

    // The centre at -0.9 is 0.1 from the first unit, 0.9 from the second and 1.9 from the third,
    // all within this card's range of 2. Still just one unit may be selected.
    c.press(FingerFor(Vector3(-0.9f, 0.0f, 0.0f)));
    ASSERT_EQ(c.range->selectedActors.size(), 1u);
    EXPECT_EQ(c.range->selectedActors.front(), a);
    // Moving the held circle has to choose again: at 0.9 the third unit is nearest, and the first
    // has to give up its highlight.
    c.moveTo(FingerFor(Vector3(0.9f, 0.0f, 0.0f)));
    ASSERT_EQ(c.range->selectedActors.size(), 1u);
    EXPECT_EQ(c.range->selectedActors.front(), d);
    // Only the nearest keeps its highlight.
    EXPECT_FLOAT_EQ(d->transform().localScale().x, 1.1f);
    EXPECT_FLOAT_EQ(a->transform().localScale().x, 1.0f);
    EXPECT_FLOAT_EQ(b->transform().localScale().x, 1.0f);

    // Army size and centre are taken before the release, because the release plays the card and
    // puts the circle away.
    const std::size_t before = ArmySize(c);
    const Vector3 centre = c.range->center->position();
    c.release();
    // An add card of value 5 makes five copies of the one selected unit, however many others stand
    // in the circle.
    EXPECT_EQ(ArmySize(c), before + 5);
    UsedCard* label = c.world.findObjectOfType<UsedCard>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, "+5");
    EXPECT_NEAR(engine::sqrDistance(label->transform().position(), centre), 0.0f, 1e-6f);
    // The two steps straddle the label's life: at 0.5 s it still shows, at 0.6 s it is gone.
    c.run(0.5f);
    EXPECT_TRUE(label->gameObject().activeSelf());
    c.run(0.1f);
    EXPECT_FALSE(label->gameObject().activeSelf()) << "the label lives 0.55 s";
    EXPECT_FALSE(c.range->hasChosenCard);
    EXPECT_TRUE(c.range->selectedActors.empty());
    EXPECT_TRUE(c.hand->CardEmpty());
    // By now 1 s has passed since the release, enough for the zoom to finish and leave no scale
    // behind.
    c.run(0.4f);
    EXPECT_FLOAT_EQ(d->transform().localScale().x, 1.0f) << "ends at scale 1 after the zoom";
}

TEST(TargetCircle, TransformOfValueTwoTurnsTheTwoNearestHumanUnits) {
    CardWorld c;
    std::vector<PlayerSide*> units;
    for (float x : {-1.2f, -0.6f, 0.0f, 0.6f, 1.2f})
        units.push_back(c.player(EnumPrefab::Prefab_BlueMonster_1, Vector3(x, 0.0f, 0.0f)));
    c.lift(c.card(EnumPrefab::Prefab_Transform_Card, 2));
    // From a centre at 0.3 the units are 1.5, 0.9, 0.3, 0.3 and 0.9 away. All five are in the
    // circle and highlighted, but a value of 2 turns only the third and fourth.
    c.press(FingerFor(Vector3(0.3f, 0.0f, 0.0f)));
    ASSERT_EQ(c.range->selectedActors.size(), 5u);
    c.release();
    for (std::size_t i = 0; i < units.size(); ++i) {
        SCOPED_TRACE(i);
        const bool turned = i == 2 || i == 3;
        EXPECT_EQ(units[i]->isAnimal, turned);
        EXPECT_EQ(units[i]->type == ActorType::Sheep, turned);
        // The three units that were selected but not turned must lose their highlight as well.
        EXPECT_FLOAT_EQ(units[i]->transform().localScale().x, 1.0f) << "no highlight stays";
    }
}

TEST(TargetCircle, UnitCardsDropBossesAndHumanCardsRefuseSheepOnly) {
    CardWorld c;
    PlayerSide* boss = c.player(EnumPrefab::Prefab_BlueMonster_1, Vector3(0.0f));
    boss->id = EnumPrefab::Prefab_Boss_Vesk;  // stands in for a boss: the filter reads the id
    PlayerSide* unit = c.player(EnumPrefab::Prefab_BlueMonster_1, Vector3(0.5f, 0.0f, 0.0f));
    // Gives the unit 20 health, so the upgrade of 10 below has to end at 30.
    unit->UpdateAttribute(20, 1.0f, 1.0f, 4);
    c.lift(c.card(EnumPrefab::Prefab_Upgrade_Card, 10));
    c.press(FingerFor(Vector3(0.2f, 0.0f, 0.0f)));
    // The boss is still selected while the circle is held; it is dropped only when the card is
    // played.
    ASSERT_EQ(c.range->selectedActors.size(), 2u);
    const int bossHealth = boss->health;
    c.release();
    EXPECT_EQ(unit->health, 30);
    EXPECT_EQ(boss->health, bossHealth);
    // Being dropped must not leave the boss highlighted.
    EXPECT_FLOAT_EQ(boss->transform().localScale().x, 1.0f);

    // A colour card over a sheep alone stays in the hand.
    unit->isAnimal = true;
    // The boss lies in the circle too, so it is also marked as an animal; neither unit is then one
    // a human-only card can take.
    boss->isAnimal = true;
    BaseCard* colour = c.card(EnumPrefab::Prefab_Color_Card, 0);
    c.lift(colour);
    c.press(FingerFor(Vector3(0.2f, 0.0f, 0.0f)));
    c.release();
    // Refusal returns the card to the hand, ends the aiming and clears the clicked state, so the
    // card can be lifted again.
    EXPECT_FALSE(c.hand->CardEmpty());
    EXPECT_FALSE(c.range->hasChosenCard);
    EXPECT_FALSE(colour->hasClicked);
}

TEST(TargetCircle, AUnitCardOverABossAloneIsStillUsedAndASecondDragUsesTheSelection) {
    CardWorld c;
    PlayerSide* boss = c.player(EnumPrefab::Prefab_BlueMonster_1, Vector3(0.0f));
    boss->id = EnumPrefab::Prefab_Boss_Pellow;
    c.lift(c.card(EnumPrefab::Prefab_Multiple_Card, 3));
    const std::size_t before = ArmySize(c);
    c.press(FingerFor(Vector3(0.0f)));
    // The boss is selected like any unit. Dropping it on release leaves the list empty, yet the
    // card is spent, unlike a human-only card over animals.
    ASSERT_EQ(c.range->selectedActors.size(), 1u);
    c.release();
    EXPECT_TRUE(c.hand->CardEmpty()) << "used, on no unit";
    EXPECT_EQ(ArmySize(c), before);

    // At 3.0 from the boss the new unit lies beyond the card's radius of 2.5, so the circle holds
    // this unit alone.
    PlayerSide* unit = c.player(EnumPrefab::Prefab_BlueMonster_1, Vector3(3.0f, 0.0f, 0.0f));
    BaseCard* card = c.card(EnumPrefab::Prefab_Multiple_Card, 3);
    c.lift(card);
    c.press(FingerFor(unit->transform().position()));
    ASSERT_EQ(c.range->selectedActors.size(), 1u);
    card->OnClickedMove();  // a second drag while the finger still holds the circle
    // One for the unit just added and two for the card: multiplying by 3 keeps the original and
    // adds two copies.
    EXPECT_EQ(ArmySize(c), before + 1 + 2);
    EXPECT_TRUE(c.hand->CardEmpty());
}

TEST(TargetCircle, BoundsAreStrictAndMoveWithTheStage) {
    struct Case {
        int stage;
        Vector3 finger;
        bool inside;
    };
    // The x limits stay at 6 either side while the z window moves by 28 a stage: its upper end is
    // 15, 43, then 71, and its lower end 20, then 48. The finger is what is tested, not the
    // circle's centre: at stage 1 a finger at 42.9 is accepted although the centre lies at 44.9.
    const Case cases[] = {
        {0, Vector3(5.9f, 0.0f, 0.0f), true},   {0, Vector3(6.1f, 0.0f, 0.0f), false},
        {0, Vector3(-6.1f, 0.0f, 0.0f), false}, {0, Vector3(0.0f, 0.0f, 15.1f), false},
        {1, Vector3(0.0f, 0.0f, 19.9f), false}, {1, Vector3(0.0f, 0.0f, 20.1f), true},
        {1, Vector3(0.0f, 0.0f, 43.1f), false}, {1, Vector3(0.0f, 0.0f, 42.9f), true},
        {2, Vector3(0.0f, 0.0f, 48.1f), true},  {2, Vector3(0.0f, 0.0f, 71.1f), false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.stage) + " x " + std::to_string(k.finger.x) + " z " + std::to_string(k.finger.z));
        // Each case gets its own world, so no stage limit or lifted card is left over from the one
        // before.
        CardWorld c;
        c.range->NextStageLimit(k.stage);
        c.lift(c.card(EnumPrefab::Prefab_Multiple_Card, 2));
        c.press(k.finger);
        EXPECT_EQ(c.range->hasChosenCard, k.inside);
        // The ground point is recorded even when it lies outside; only the choice of the card is
        // refused.
        EXPECT_NEAR(c.range->worldPosition.x, k.finger.x, 1e-3f);
        EXPECT_NEAR(c.range->worldPosition.z, k.finger.z, 1e-3f);
        if (k.inside) {
            EXPECT_NEAR(c.range->transform().position().z, k.finger.z + 2.0f, 1e-3f);
        } else {
            // Outside the bounds the circle goes back to its own size and does not keep the card's
            // range.
            EXPECT_FLOAT_EQ(c.range->transform().localScale().x, c.range->size);
        }
    }
}

TEST(TargetCircle, AHitPointExactlyOnABoundCountsAsOutside) {
    CardWorld c;
    const Vector3 finger(4.0f, 0.0f, 5.0f);
    c.lift(c.card(EnumPrefab::Prefab_Multiple_Card, 2));
    c.press(finger);
    ASSERT_TRUE(c.range->hasChosenCard);
    // The ray's real hit point is kept because it may differ slightly from the requested one.
    // Using finger.x as the bound could miss the exact equality this test needs.
    const Vector3 hit = c.range->worldPosition;
    c.release();
    // The same screen point hits the same ground point again, now lying on the x bound.
    c.range->mousePosX_max = hit.x;
    // The first release covered no unit, so the card went back to the hand and can be lifted once
    // more.
    c.lift(c.hand->cards.front().get());
    c.press(finger);
    EXPECT_FALSE(c.range->hasChosenCard);
}

TEST(TargetCircle, ReleaseOverNothingPutsTheCardBackAndAMissKeepsTheGroundPoint) {
    CardWorld c;
    BaseCard* card = c.card(EnumPrefab::Prefab_Multiple_Card, 2);
    c.lift(card);
    // No units are spawned in this world, so the release below has nothing to play the card on.
    c.press(Vector3(1.0f, 0.0f, 3.0f));
    // Off the ground's far end: the ray misses, the last ground point stays.
    c.moveTo(Vector3(1.0f, 0.0f, 150.0f));
    EXPECT_NEAR(c.range->worldPosition.z, 3.0f, 1e-3f);
    // Missing the ground is not the same as leaving the bounds: with the last point still inside,
    // the aim holds.
    EXPECT_TRUE(c.range->hasChosenCard);
    c.release();
    EXPECT_FALSE(c.range->hasChosenCard);
    EXPECT_FALSE(card->hasClicked);
    EXPECT_FALSE(c.hand->CardEmpty());
}

TEST(CardKinds, ColourEvolvesTheSameColourRecoloursOthersAndTopsOut) {
    struct Case {
        EnumPrefab from;
        EnumPrefab expect;
    };
    // The first case climbs a tier within its colour, the second changes colour but keeps tier 2,
    // and the third is already at tier 3 and has nowhere to climb.
    const Case cases[] = {
        {EnumPrefab::Prefab_RedMonster_1, EnumPrefab::Prefab_RedMonster_2},
        {EnumPrefab::Prefab_BlueMonster_2, EnumPrefab::Prefab_RedMonster_2},
        {EnumPrefab::Prefab_RedMonster_3, EnumPrefab::Prefab_RedMonster_3},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(EnumPrefabName(k.from)));
        CardWorld c;
        PlayerSide* p = c.player(k.from, Vector3(0.0f));
        auto* card = dynamic_cast<ColorCard*>(c.card(EnumPrefab::Prefab_Color_Card, static_cast<int>(ActorType::Red)));
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->img, card->card_sprites[4]);
        const int before = p->initHealth;
        // The effect is called directly with a list of units, so the circle's filtering plays no
        // part here.
        card->AffectOnActor({p});
        EXPECT_EQ(p->id, k.expect);
        EXPECT_EQ(p->type, ActorType::Red);
        // Only the third case starts and ends as the same prefab, so only there is a gain in full
        // health expected.
        if (k.from == k.expect) {
            EXPECT_GT(p->initHealth, before) << "the top tier gets its bonus instead";
        }
    }
}

TEST(CardKinds, MultiplyOverAFortyUnitArmyStopsAtTheArmyLimit) {
    CardWorld c;
    std::vector<BaseActor*> army;
    for (int i = 0; i < 40; ++i)
        army.push_back(c.player(EnumPrefab::Prefab_BlueMonster_1,
                                Vector3(static_cast<float>(i % 8) - 4.0f, 0.0f, static_cast<float>(i / 8))));
    ASSERT_EQ(ArmySize(c), 40u);
    BaseCard* card = c.card(EnumPrefab::Prefab_Multiple_Card, 2);
    // Sets by hand what lifting the card would have set, since this test skips the circle.
    c.manager->currentCard = card;
    // The result is the number of extra units, not the total: times 2 on one unit adds one.
    EXPECT_EQ(card->ComputeCard(1), 1);
    card->AffectOnActor(army);
    // Doubling 40 units would give 80; the copying has to stop as soon as the limit is reached.
    EXPECT_EQ(ArmySize(c), static_cast<std::size_t>(Constant::MAX_PLAYER_SIDE));
    // The last unit got no copy but still zooms.
    c.run(0.05f);
    EXPECT_GT(army.back()->transform().localScale().x, 1.0f);
    // Both samples are needed: the first shows that the zoom started, this one that it ends at
    // scale 1 even for a unit that was not copied.
    c.run(0.5f);
    EXPECT_FLOAT_EQ(army.back()->transform().localScale().x, 1.0f);
}

TEST(CardKinds, UpgradeMakesTheRaisedHealthFullAndAddsFiveDamage) {
    CardWorld c;
    PlayerSide* p = c.player(EnumPrefab::Prefab_BlueMonster_1, Vector3(0.0f));
    p->UpdateAttribute(50, 1.0f, 1.0f, 4);
    // The unit is wounded first, so that adding to the current health can be told apart from
    // adding to the full health.
    p->health = 30;
    BaseCard* card = c.card(EnumPrefab::Prefab_Upgrade_Card, 10);
    card->AffectOnActor({p});
    // 30 + 10 = 40 becomes both the current and the full health, whatever the full health was
    // before; damage goes from 4 to 9.
    EXPECT_EQ(p->health, 40);
    EXPECT_EQ(p->initHealth, 40);
    EXPECT_EQ(p->damage, 9);
}

TEST(CardKinds, ActionStrikesEveryListedUnitHalfASecondLater) {
    CardWorld c;
    PlayerSide* p = c.player(EnumPrefab::Prefab_BlueMonster_1, Vector3(0.0f));
    EnemySide* e = c.enemy(EnumPrefab::Prefab_Enemy_Type_0, Vector3(1.0f, 0.0f, 12.0f));
    // With 20000 health both units survive the strike, so the exact loss can be read: 20000 - 9999
    // = 10001.
    p->UpdateAttribute(20000, 1.0f, 1.0f, 4);
    e->UpdateAttribute(20000, 1.0f, 1.0f, 4);
    auto* card = dynamic_cast<ActionCard*>(c.card(EnumPrefab::Prefab_Action_Card, 0));
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->canAffectEnemy);
    // The damage is set on the card itself, which makes the expected loss independent of the value
    // it was created with.
    card->damage = 9999;
    // The units stand about 12 apart, far beyond the card's range. The list passed in decides who
    // is struck, and the player's own unit is not spared.
    card->AffectOnActor({p, e});
    // The two steps lie either side of the half second: nothing may happen by 0.45 s, and both
    // strikes must have landed by 0.55 s.
    c.run(0.45f);
    EXPECT_EQ(p->health, 20000);
    c.run(0.1f);
    EXPECT_EQ(p->health, 20000 - 9999);
    EXPECT_EQ(e->health, 20000 - 9999);
}

TEST(CardKinds, KindsSetTheirRulesAndValueTexts) {
    struct Case {
        EnumPrefab id;
        CardType type;
        float range;
        HasEffectOn on;
        bool single;
        bool enemies;
    };
    // Only the add card picks a single unit, only transform and action may touch enemies, and only
    // colour and transform are limited to human units. The circle reads these rules when it
    // selects and filters.
    const Case cases[] = {
        {EnumPrefab::Prefab_Color_Card, CardType::Color, 2.5f, HasEffectOn::HumanUnit, false, false},
        {EnumPrefab::Prefab_Multiple_Card, CardType::Multiple, 2.5f, HasEffectOn::Unit, false, false},
        {EnumPrefab::Prefab_Add_Card, CardType::Add, 2.0f, HasEffectOn::Unit, true, false},
        {EnumPrefab::Prefab_Upgrade_Card, CardType::Upgrade, 3.0f, HasEffectOn::Unit, false, false},
        {EnumPrefab::Prefab_Transform_Card, CardType::Transform, 2.0f, HasEffectOn::HumanUnit, false, true},
        {EnumPrefab::Prefab_Action_Card, CardType::Action, 2.5f, HasEffectOn::Unit, false, true},
    };
    CardWorld c;
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(EnumPrefabName(k.id)));
        BaseCard* card = c.card(k.id, 3);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->type, k.type);
        EXPECT_FLOAT_EQ(card->effectRange, k.range);
        EXPECT_EQ(card->hasEffectOn, k.on);
        EXPECT_EQ(card->singleTarget, k.single);
        EXPECT_EQ(card->canAffectEnemy, k.enemies);
    }
    EXPECT_EQ(dynamic_cast<MultipleCard*>(c.card(EnumPrefab::Prefab_Multiple_Card, 12))->numText, "x12");
    EXPECT_EQ(dynamic_cast<AddCard*>(c.card(EnumPrefab::Prefab_Add_Card, 5))->numText, "+5");
    // The add card created on the line before is the last in the hand. For one unit it yields its
    // value, 5, where a multiply card yields its value less one.
    EXPECT_EQ(dynamic_cast<AddCard*>(c.hand->cards.back().get())->ComputeCard(1), 5);
}

TEST(CardBase, LiftingASecondCardPutsTheFirstBackAndAReusedCardIsOpaque) {
    CardWorld c;
    BaseCard* a = c.card(EnumPrefab::Prefab_Multiple_Card, 2);
    BaseCard* b = c.card(EnumPrefab::Prefab_Add_Card, 2);
    c.lift(a);
    EXPECT_NEAR(a->transform().localPosition().y, a->clickedHeight, 1e-3f);
    // Lifting a card gives the circle that card's range as its scale.
    EXPECT_FLOAT_EQ(c.range->transform().localScale().x, a->effectRange);
    // Only one card can be lifted at a time, so the first has to return to its starting height and
    // lose its clicked state before the second becomes the current one.
    c.lift(b);
    EXPECT_FALSE(a->hasClicked);
    EXPECT_NEAR(a->transform().localPosition().y, a->initPos.y, 1e-3f);
    EXPECT_EQ(c.manager->currentCard.get(), b);

    // A second drag with nothing selected puts it back and cancels the circle.
    b->OnClickedMove();
    EXPECT_FALSE(b->hasClicked);
    EXPECT_FALSE(c.manager->currentCard);
    EXPECT_FALSE(c.range->hasChosenCard);

    // Removal fades the card out and then switches it off, which returns it to the pool in a
    // transparent state.
    c.manager->RemoveCard(b);
    c.run(0.4f);
    EXPECT_FALSE(b->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(b->canvasGroup->alpha(), 0.0f);
    BaseCard* again = c.card(EnumPrefab::Prefab_Add_Card, 4);
    EXPECT_EQ(again, b) << "the pool hands the same card out again";
    // Since the same object comes back, its alpha must be restored on reuse, or the new card would
    // be invisible; the clicked state must be cleared for the same reason.
    EXPECT_FLOAT_EQ(again->canvasGroup->alpha(), 1.0f);
    EXPECT_FALSE(again->hasClicked);
}

TEST(CardBase, ADragBeginningOnTheCardLiftsIt) {
    CardWorld c;
    BaseCard* card = c.card(EnumPrefab::Prefab_Multiple_Card, 2);
    engine::RectTransform* rect = card->gameObject().getComponent<engine::RectTransform>();
    ASSERT_NE(rect, nullptr);
    const auto corners = rect->screenCorners();
    // Corners 0 and 2 lie diagonally opposite, so their average is the middle of the card on the
    // screen.
    const engine::Vector2 mid((corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f);
    // Goes through the world's pointer input instead of the lift helper, so the card's own drag
    // handling is what gets tested.
    c.world.input().pointerDown(mid);
    c.run(0.05f);
    EXPECT_FALSE(card->hasClicked) << "a press alone does not lift";
    c.world.input().pointerMove(mid + engine::Vector2(0.0f, 40.0f));
    c.run(0.05f);
    EXPECT_TRUE(card->hasClicked);
    EXPECT_EQ(c.manager->currentCard.get(), card);
    // Moving on with the drag leaves the card where its lift takes it.
    c.world.input().pointerMove(mid + engine::Vector2(150.0f, 300.0f));
    c.run(0.4f);
    // The pointer has gone 150 to the side and 300 up, yet the card rests at x 0 and its lifted
    // height: the drag aims the circle and does not carry the card.
    EXPECT_NEAR(card->transform().localPosition().x, 0.0f, 1e-3f);
    EXPECT_NEAR(card->transform().localPosition().y, card->clickedHeight, 1e-3f);
    EXPECT_TRUE(c.range->hasChosenCard);
}

TEST(UsedCardLabel, EmptyTextKeepsTheOldOneAndNoBackgroundShowsTheDefault) {
    engine::World w;
    UsedCard& label = w.createObject("label").addComponent<UsedCard>();
    label.bg_default = "badge";  // an authored default, so that falling back to it shows
    label.text = "x2";
    label.background = "";
    // Each of the three parts has its own rule: empty text keeps what was there, the picture is
    // ignored while the label has none, and an empty background falls back to the default.
    label.SetupCard("", "pic", "");
    EXPECT_EQ(label.text, "x2");
    EXPECT_FALSE(label.sprite.has_value()) << "a label without picture skips it";
    EXPECT_EQ(label.background, label.bg_default);
    // Assigning gives the optional a value, so the label now counts as having a picture and the
    // next setup fills it in.
    label.sprite = "";
    label.SetupCard("+3", "pic", "bg");
    EXPECT_EQ(label.text, "+3");
    EXPECT_EQ(label.sprite, "pic");
    EXPECT_EQ(label.background, "bg");
}
