// The HUD played through the pointer: start and the dealt hand, the tutorial hand of the first
// level, the bonus and offer cards, the catalogue, and retry.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/LegacyAnimation.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Widgets.h"
#include "game/cards/BaseCard.h"
#include "game/cards/CardAlignment.h"
#include "game/cards/CardManager.h"
#include "tests/game/ui/HudFixture.h"
#include "tests/scenario/WiringCheck.h"

using hudtest::HudWorld;
using hudtest::Record;

namespace {

/// The HUD world of the shipped scenes, checked for managers they lacked.
struct Hud : HudWorld {
    using HudWorld::HudWorld;
    // As a member of the derived struct it is built after the HudWorld base, whose `w` it takes,
    // and destroyed before that base.
    scenario::WiringCheck wiring{w};
};

// Reads the manager's pointer afresh at each call and may give null. Only Dealt checks for that,
// so a test first waits for the deal, or for the popup that follows it, before using the result.
CardAlignment* Hand(HudWorld& h) { return CardManager::Instance(h.w)->cardAlignment; }

// False both while there is no hand object and while the hand is empty, so runUntil can poll it
// from the first frame after the start press.
bool Dealt(HudWorld& h) { return Hand(h) && !Hand(h)->CardEmpty(); }

// Takes the shared test config and changes this one flag. The tests that count cards straight
// after a bonus or offer press depend on it, since they leave no time for a video to play.
engine::WorldConfig DevelopmentBuild() {
    engine::WorldConfig config = hudtest::Config();
    config.developmentBuild = true;  // rewarded videos answer at once
    return config;
}

}  // namespace

TEST(HudScenario, StartSlidesThePanelAwayAndDealsAHandBelowTheField) {
    Hud h(Record(3));
    GamePlayCanvas& hud = *h.hud;
    h.press("StartButton");
    EXPECT_FALSE(h.shown("StartButton"));
    EXPECT_TRUE(hud.startPanelAnim->isPlaying());
    EXPECT_TRUE(h.on("InGameHiding"));
    EXPECT_TRUE(h.shown("StartPanel")) << "the panel leaves before the game panel comes";
    // An ASSERT, because the lines below dereference the hand and a deal that never came would
    // leave nothing to look at.
    ASSERT_TRUE(h.runUntil([&] { return Dealt(h); }, 1.0f));
    EXPECT_FALSE(h.shown("StartPanel"));
    EXPECT_TRUE(h.shown("GamePanel"));
    EXPECT_TRUE(h.shown("RetryButton"));
    // The HUD and the card manager must hold the same hand object, not two that look alike.
    EXPECT_EQ(Hand(h), hud.cardAlignment);
    EXPECT_GT(hud.upperPanel->anchoredPosition().y, 100.0f) << "the top bar slid off";

    // Once the cards rest, their top edge stays under the near edge of the ground.
    h.run(1.0f);
    const float screenHeight = static_cast<float>(h.w.config().screenHeight);
    for (const auto& card : Hand(h)->cards) {
        const auto c = card->gameObject().getComponent<engine::RectTransform>()->screenCorners();
        // A fanned card may be tilted, so any of its four corners can be the highest; the largest
        // y is its top edge. On a screen 1000 high that edge must lie above 0 and below 220.
        const float top = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
        EXPECT_LT(top, 0.22f * screenHeight);
        EXPECT_GT(top, 0.0f);
    }
    // The offer of this level pops up after the deal.
    EXPECT_TRUE(h.shown("OfferCardPanel"));

    // A later visit brings the bars back.
    h.reopen();
    h.run(0.2f);
    // Zero is the bars' resting offset. The comparison is exact, so the slide has to end on its
    // target within the 0.2 s, not merely near it.
    EXPECT_EQ(hud.upperPanel->anchoredPosition(), engine::Vector2(0.0f));
    EXPECT_EQ(hud.lowerPanel->anchoredPosition(), engine::Vector2(0.0f));
    EXPECT_TRUE(h.shown("StartButton"));
}

TEST(HudScenario, BonusCardJoinsTheHandFromAboveAndHidesItsButton) {
    Hud h(Record(4), DevelopmentBuild());
    h.press("StartButton");
    ASSERT_TRUE(h.runUntil([&] { return Dealt(h); }, 1.0f));
    h.run(1.0f);
    // Counted only after the deal has had a second to finish, so that the one extra card below can
    // come from the button alone.
    const std::size_t before = Hand(h)->cards.size();
    h.press("BonusCardButton");
    ASSERT_EQ(Hand(h)->cards.size(), before + 1);
    BaseCard* bonus = Hand(h)->cards.back().get();
    EXPECT_EQ(bonus->type, CardType::Multiple);
    EXPECT_FALSE(h.shown("InGameHiding"));
    // It starts above the hand and slides into the new fan with the others.
    h.run(0.6f);
    // The anchors depend on the hand's size, so they are asked for with the new count. Cards still
    // standing in the old, smaller fan would miss them.
    const std::vector<engine::Transform*>* anchors = Hand(h)->AnchorsFor(static_cast<int>(before + 1));
    ASSERT_NE(anchors, nullptr);
    for (std::size_t i = 0; i < Hand(h)->cards.size(); ++i) {
        const engine::Vector3 at = Hand(h)->cards[i]->transform().localPosition();
        EXPECT_NEAR(at.x, (*anchors)[i]->localPosition().x, 0.5f) << i;
        EXPECT_NEAR(at.y, (*anchors)[i]->localPosition().y, 0.5f) << i;
    }
}

namespace {

/// True when `p` lies strictly inside the convex quad `q` (corners in order).
bool Inside(const engine::Vector3& p, const std::array<engine::Vector3, 4>& q) {
    // Holds the cross product of the previous edge; zero means that no edge has been looked at
    // yet.
    float sign = 0.0f;
    for (int i = 0; i < 4; ++i) {
        const engine::Vector3& a = q[static_cast<std::size_t>(i)];
        const engine::Vector3& b = q[static_cast<std::size_t>((i + 1) % 4)];
        // The sign tells on which side of edge a-b the point lies. For the square (0,0), (10,0),
        // (10,10), (0,10), the point (5,5) gives 50 at each edge and is inside; (15,5) gives 50,
        // then -50, and is rejected at the second edge.
        const float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        // A point on an edge line counts as outside, so a card that just touches a value does not
        // count as covering it.
        if (std::abs(cross) < 1e-3f) return false;
        // Compares signs with each other and not with a fixed one, so corners may run clockwise or
        // anticlockwise.
        if (sign != 0.0f && (cross > 0.0f) != (sign > 0.0f)) return false;
        sign = cross;
    }
    return true;
}

}  // namespace

// Every hand size from one to eight cards, each worth "+100": all cards stay on the screen, no
// card covers its neighbour's value, and a lifted card draws above the bonus button it rises past.
TEST(HudScenario, EveryHandSizeFitsTheScreenAndShowsEveryValue) {
    Hud h(Record(4));
    h.press("StartButton");
    ASSERT_TRUE(h.runUntil([&] { return Dealt(h); }, 1.0f));
    h.run(0.6f);
    const float width = static_cast<float>(h.w.config().screenWidth);
    for (int n = 1; n <= 8; ++n) {
        SCOPED_TRACE(std::to_string(n) + " cards");
        // Each round replaces the whole hand, so the dealt cards and those of the previous round
        // do not count towards n.
        Hand(h)->ClearCard();
        for (int i = 0; i < n; ++i) CardManager::Instance(h.w)->SpawnCard(EnumPrefab::Prefab_Add_Card, 100, 0.0f);
        Hand(h)->AlignCard(true);
        h.run(0.8f);
        // Gathered for the whole hand first, because each value is then compared with the faces of
        // all the cards after it.
        std::vector<std::array<engine::Vector3, 4>> faces, values;
        for (const auto& card : Hand(h)->cards) {
            faces.push_back(card->gameObject().getComponent<engine::RectTransform>()->screenCorners());
            // Guards the front() below, which needs at least one child; the value label has to be
            // the first.
            ASSERT_FALSE(card->transform().children().empty());
            engine::GameObject& value = card->transform().children().front()->gameObject();
            ASSERT_EQ(value.name(), "Value");
            ASSERT_EQ(value.getComponent<engine::Text>()->text(), "+100");
            values.push_back(value.getComponent<engine::RectTransform>()->screenCorners());
        }
        // With three cards the pairs compared are 0-1, 0-2 and 1-2. A single card has no pair and
        // is checked against the screen edges only.
        for (std::size_t i = 0; i < faces.size(); ++i) {
            for (const engine::Vector3& p : faces[i]) {
                EXPECT_GE(p.x, 0.0f) << "card " << i << " runs off the left edge";
                EXPECT_LE(p.x, width) << "card " << i << " runs off the right edge";
            }
            // Later cards draw over earlier ones.
            for (std::size_t j = i + 1; j < faces.size(); ++j)
                for (const engine::Vector3& p : values[i])
                    EXPECT_FALSE(Inside(p, faces[j])) << "card " << j << " covers the value of card " << i;
        }
    }
    engine::GameObject* hand = h.find("Hand");
    engine::GameObject* bonus = h.find("InGameHiding");
    ASSERT_TRUE(hand && bonus);
    // Sibling indices can only be compared under one parent, so this must hold before the draw
    // order is tested.
    ASSERT_EQ(&hand->transform().parent()->gameObject(), &bonus->transform().parent()->gameObject());
    EXPECT_GT(hand->transform().siblingIndex(), bonus->transform().siblingIndex())
        << "a lifted card must draw above the bonus button";
}

TEST(HudScenario, BonusCardAppearsAtTwoHundredAboveTheHand) {
    Hud h(Record(4), DevelopmentBuild());
    h.press("StartButton");
    ASSERT_TRUE(h.runUntil([&] { return Dealt(h); }, 1.0f));
    h.run(1.0f);
    // Calls the handler directly and reads the position with no h.run in between, so the card is
    // still at its starting point and an exact comparison works.
    h.hud->Btn_Bonus_Action_Card();
    BaseCard* bonus = Hand(h)->cards.back().get();
    const engine::Vector3 at = bonus->transform().localPosition();
    EXPECT_EQ(at, engine::Vector3(0.0f, 200.0f, 0.0f));
}

TEST(HudScenario, OfferCardIsGrantedByTheVideoAndClosesItsPopup) {
    Hud h(Record(3), DevelopmentBuild());
    h.press("StartButton");
    // Waits for the popup instead of the deal, with a longer limit because the offer comes after
    // the cards.
    ASSERT_TRUE(h.runUntil([&] { return h.shown("OfferCardPanel"); }, 1.5f));
    h.run(0.6f);
    const std::size_t before = Hand(h)->cards.size();
    h.press("OfferGetButton");
    EXPECT_EQ(Hand(h)->cards.size(), before + 1);
    EXPECT_EQ(Hand(h)->cards.back()->type, CardType::Multiple);  // level 3's offer
    EXPECT_FALSE(h.shown("OfferCardPanel"));
}

TEST(HudScenario, TutorialHandShowsAfterItsWaitAndTheFirstTouchEndsIt) {
    Hud h(Record(0));
    GamePlayCanvas& hud = *h.hud;
    ASSERT_TRUE(hud.hasTut) << "the first level has a tutorial";
    h.press("StartButton");
    ASSERT_TRUE(h.runUntil([&] { return Dealt(h); }, 1.0f));
    EXPECT_TRUE(hud.showTut);
    EXPECT_FALSE(h.shown("TutPanel")) << "the hand waits 0.65 s";
    // Passes the 0.65 s wait by 0.05 s, which is the head start the sequence has in the timings
    // below.
    h.run(0.7f);
    ASSERT_TRUE(h.shown("TutPanel"));
    EXPECT_TRUE(hud.seq.isActive());
    ASSERT_NE(hud.obj_TargetVFX.get(), nullptr);
    EXPECT_EQ(hud.obj_TargetVFX->transform().position(), hud.targetTut);
    // The hand drags to the target, fades, pauses, and starts again from its start point.
    const engine::Vector2 start(hud.initTut.x, hud.initTut.y);
    // The start point is already in canvas units, but the target is a world position. It must be
    // projected through the camera before it can be compared with the hand's anchored position.
    const engine::Vector2 end = GamePlayCanvas::WorldToCanvasPosition(
        *hud.gameObject().getComponent<engine::RectTransform>(), *engine::Camera::main(h.w), hud.targetTut);
    // Keeps the two ends far enough apart for the distance checks below to tell start from end.
    ASSERT_GT(glm::length(end - start), 100.0f);
    h.run(hud.timeTut + 0.25f + 0.4f);  // the sequence is 0.05 s older than this: in its pause
    EXPECT_LT(glm::length(hud.handAnim->anchoredPosition() - end), 1.0f);
    EXPECT_LT(hud.handImg->color().a, 0.01f);
    // The sequence is now timeTut + 1.3 s and one frame old (0.05 + 0.25 + 0.4 + 0.6), just past
    // its pause.
    h.run(0.6f + hudtest::kFrame);  // a frame or two into the next loop
    // The new drag may already have begun, so up to 30% of the way is allowed: 120 units if the
    // ends lie 400 apart.
    EXPECT_LT(glm::length(hud.handAnim->anchoredPosition() - start), 0.3f * glm::length(end - start))
        << "timeTut " << hud.timeTut;
    EXPECT_GT(hud.handImg->color().a, 0.99f);
    // The card to use stands raised.
    BaseCard* card = Hand(h)->cards[static_cast<std::size_t>(hud.tutCardIdx)].get();
    EXPECT_NEAR(card->transform().localPosition().y, 160.0f, 0.5f);

    // Kept before the touch, because the HUD may let go of its handle when the tutorial ends. The
    // pool deactivates the object and does not destroy it, so the pointer can still be read.
    engine::GameObject* marker = hud.obj_TargetVFX.get();
    h.w.input().pointerDown(engine::Vector2(300.0f, 700.0f));
    h.w.tick(hudtest::kFrame);
    h.w.input().pointerUp(engine::Vector2(300.0f, 700.0f));
    h.w.tick(hudtest::kFrame);
    EXPECT_FALSE(hud.showTut);
    EXPECT_FALSE(h.shown("TutPanel"));
    EXPECT_FALSE(hud.seq.isActive());
    EXPECT_FALSE(marker->activeSelf()) << "the marker went back to the pool";
}

TEST(HudScenario, ATouchDuringTheTutorialWaitCancelsIt) {
    Hud h(Record(0));
    h.press("StartButton");
    ASSERT_TRUE(h.runUntil([&] { return Dealt(h); }, 1.0f));
    // Still inside the 0.65 s wait, so the touch comes before the tutorial panel is due.
    h.run(0.3f);
    h.w.input().pointerDown(engine::Vector2(300.0f, 700.0f));
    h.w.tick(hudtest::kFrame);
    h.w.input().pointerUp(engine::Vector2(300.0f, 700.0f));
    // Runs well past the moment the wait would have ended; a wait that outlived the touch would
    // have shown the panel by now.
    h.run(1.5f);
    EXPECT_FALSE(h.hud->showTut);
    EXPECT_FALSE(h.shown("TutPanel"));
    EXPECT_EQ(h.hud->obj_TargetVFX.get(), nullptr);
}

TEST(HudScenario, ALevelWithoutTutorialShowsNoHand) {
    Hud h(Record(4));
    ASSERT_FALSE(h.hud->hasTut);
    h.press("StartButton");
    // Long enough for the deal and a tutorial wait to have passed, so the absence of the panel
    // means something.
    h.run(2.0f);
    EXPECT_FALSE(h.hud->showTut);
    EXPECT_FALSE(h.shown("TutPanel"));
}

TEST(HudScenario, CatalogueShowsOneDescriptionPerCardKind) {
    Hud h(Record(3));
    GamePlayCanvas& hud = *h.hud;
    h.press("CatalogueButton");
    EXPECT_TRUE(h.shown("CataloguePanel"));
    EXPECT_FALSE(h.shown("StartPanel"));
    // The loops below index six entries, so a shorter list must stop the test here.
    ASSERT_EQ(hud.Desc_Card.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        h.press("CatalogueCard_" + std::to_string(i));
        EXPECT_TRUE(h.shown("DescPanel"));
        // Looks at all six each time: for card 2 only entry 2 may be active, which also catches a
        // description left on from the card before.
        for (int k = 0; k < 6; ++k) EXPECT_EQ(hud.Desc_Card[static_cast<std::size_t>(k)]->activeSelf(), k == i);
        h.press("DescCloseButton");
        EXPECT_FALSE(h.shown("DescPanel"));
    }
    h.press("CatalogueCloseButton");
    EXPECT_FALSE(h.shown("CataloguePanel"));
    EXPECT_TRUE(h.shown("StartPanel"));
}

TEST(HudScenario, RetryReloadsTheLevelAndReturnsToTheStartPanel) {
    Hud h(Record(3));
    h.press("StartButton");
    ASSERT_TRUE(h.runUntil([&] { return Dealt(h); }, 1.0f));
    h.run(0.5f);
    // The offer popup has come up over the game by now and is dismissed before retry is pressed.
    h.press("OfferCloseButton");
    EXPECT_FALSE(h.shown("OfferCardPanel"));
    h.press("RetryButton");
    // The HUD must be closed at once; otherwise the wait below would be met by the old screen
    // before any reload.
    EXPECT_FALSE(UIManager::Instance(h.w)->IsOpenedUI(UIID::UICGamePlay));
    EXPECT_TRUE(Hand(h)->CardEmpty());
    // The manager is looked up again at each poll, so no pointer from before the reload is kept.
    ASSERT_TRUE(h.runUntil([&] { return UIManager::Instance(h.w)->IsOpenedUI(UIID::UICGamePlay); }, 6.0f));
    h.run(0.3f);
    EXPECT_TRUE(h.shown("StartButton"));
    EXPECT_FALSE(h.shown("GamePanel"));
}
