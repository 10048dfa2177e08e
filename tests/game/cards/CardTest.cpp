// Cards in the headless runtime: the circle aimed with the pointer and its trigger volume, and
// each card kind applied to real spawned units.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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

    c.press(FingerFor(Vector3(-0.9f, 0.0f, 0.0f)));
    ASSERT_EQ(c.range->selectedActors.size(), 1u);
    EXPECT_EQ(c.range->selectedActors.front(), a);
    c.moveTo(FingerFor(Vector3(0.9f, 0.0f, 0.0f)));
    ASSERT_EQ(c.range->selectedActors.size(), 1u);
    EXPECT_EQ(c.range->selectedActors.front(), d);
    // Only the nearest keeps its highlight.
    EXPECT_FLOAT_EQ(d->transform().localScale().x, 1.1f);
    EXPECT_FLOAT_EQ(a->transform().localScale().x, 1.0f);
    EXPECT_FLOAT_EQ(b->transform().localScale().x, 1.0f);

    const std::size_t before = ArmySize(c);
    c.release();
    EXPECT_EQ(ArmySize(c), before + 5);
    EXPECT_FALSE(c.range->hasChosenCard);
    EXPECT_TRUE(c.range->selectedActors.empty());
    EXPECT_TRUE(c.hand->CardEmpty());
    c.run(1.0f);
    EXPECT_FLOAT_EQ(d->transform().localScale().x, 1.0f) << "ends at scale 1 after the zoom";
}

TEST(TargetCircle, TransformOfValueTwoTurnsTheTwoNearestHumanUnits) {
    CardWorld c;
    std::vector<PlayerSide*> units;
    for (float x : {-1.2f, -0.6f, 0.0f, 0.6f, 1.2f})
        units.push_back(c.player(EnumPrefab::Prefab_BlueMonster_1, Vector3(x, 0.0f, 0.0f)));
    c.lift(c.card(EnumPrefab::Prefab_Transform_Card, 2));
    c.press(FingerFor(Vector3(0.3f, 0.0f, 0.0f)));
    ASSERT_EQ(c.range->selectedActors.size(), 5u);
    c.release();
    for (std::size_t i = 0; i < units.size(); ++i) {
        SCOPED_TRACE(i);
        const bool turned = i == 2 || i == 3;
        EXPECT_EQ(units[i]->isAnimal, turned);
        EXPECT_EQ(units[i]->type == ActorType::Sheep, turned);
        EXPECT_FLOAT_EQ(units[i]->transform().localScale().x, 1.0f) << "no highlight stays";
    }
}

TEST(TargetCircle, UnitCardsDropBossesAndHumanCardsRefuseSheepOnly) {
    CardWorld c;
    PlayerSide* boss = c.player(EnumPrefab::Prefab_BlueMonster_1, Vector3(0.0f));
    boss->id = EnumPrefab::Prefab_Boss_Vesk;  // stands in for a boss: the filter reads the id
    PlayerSide* unit = c.player(EnumPrefab::Prefab_BlueMonster_1, Vector3(0.5f, 0.0f, 0.0f));
    unit->UpdateAttribute(20, 1.0f, 1.0f, 4);
    c.lift(c.card(EnumPrefab::Prefab_Upgrade_Card, 10));
    c.press(FingerFor(Vector3(0.2f, 0.0f, 0.0f)));
    ASSERT_EQ(c.range->selectedActors.size(), 2u);
    const int bossHealth = boss->health;
    c.release();
    EXPECT_EQ(unit->health, 30);
    EXPECT_EQ(boss->health, bossHealth);
    EXPECT_FLOAT_EQ(boss->transform().localScale().x, 1.0f);

    // A colour card over a sheep alone stays in the hand.
    unit->isAnimal = true;
    boss->isAnimal = true;
    BaseCard* colour = c.card(EnumPrefab::Prefab_Color_Card, 0);
    c.lift(colour);
    c.press(FingerFor(Vector3(0.2f, 0.0f, 0.0f)));
    c.release();
    EXPECT_FALSE(c.hand->CardEmpty());
    EXPECT_FALSE(c.range->hasChosenCard);
    EXPECT_FALSE(colour->hasClicked);
}

TEST(TargetCircle, BoundsAreStrictAndMoveWithTheStage) {
    struct Case {
        int stage;
        Vector3 finger;
        bool inside;
    };
    const Case cases[] = {
        {0, Vector3(5.9f, 0.0f, 0.0f), true},   {0, Vector3(6.1f, 0.0f, 0.0f), false},
        {0, Vector3(-6.1f, 0.0f, 0.0f), false}, {0, Vector3(0.0f, 0.0f, 15.1f), false},
        {1, Vector3(0.0f, 0.0f, 19.9f), false}, {1, Vector3(0.0f, 0.0f, 20.1f), true},
        {1, Vector3(0.0f, 0.0f, 43.1f), false}, {1, Vector3(0.0f, 0.0f, 42.9f), true},
        {2, Vector3(0.0f, 0.0f, 48.1f), true},  {2, Vector3(0.0f, 0.0f, 71.1f), false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.stage) + " x " + std::to_string(k.finger.x) + " z " + std::to_string(k.finger.z));
        CardWorld c;
        c.range->NextStageLimit(k.stage);
        c.lift(c.card(EnumPrefab::Prefab_Multiple_Card, 2));
        c.press(k.finger);
        EXPECT_EQ(c.range->hasChosenCard, k.inside);
        EXPECT_NEAR(c.range->worldPosition.x, k.finger.x, 1e-3f);
        EXPECT_NEAR(c.range->worldPosition.z, k.finger.z, 1e-3f);
        if (k.inside) {
            EXPECT_NEAR(c.range->transform().position().z, k.finger.z + 2.0f, 1e-3f);
        } else {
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
    const Vector3 hit = c.range->worldPosition;
    c.release();
    // The same screen point hits the same ground point again, now lying on the x bound.
    c.range->mousePosX_max = hit.x;
    c.lift(c.hand->cards.front().get());
    c.press(finger);
    EXPECT_FALSE(c.range->hasChosenCard);
}

TEST(TargetCircle, ReleaseOverNothingPutsTheCardBackAndAMissKeepsTheGroundPoint) {
    CardWorld c;
    BaseCard* card = c.card(EnumPrefab::Prefab_Multiple_Card, 2);
    c.lift(card);
    c.press(Vector3(1.0f, 0.0f, 3.0f));
    // Off the ground's far end: the ray misses, the last ground point stays.
    c.moveTo(Vector3(1.0f, 0.0f, 150.0f));
    EXPECT_NEAR(c.range->worldPosition.z, 3.0f, 1e-3f);
    EXPECT_TRUE(c.range->hasChosenCard);
    c.release();
    EXPECT_FALSE(c.range->hasChosenCard);
    EXPECT_FALSE(card->hasClicked);
    EXPECT_FALSE(c.hand->CardEmpty());
}
