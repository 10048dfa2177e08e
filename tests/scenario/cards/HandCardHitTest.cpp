// Every card of a dealt hand lifts from the middle of its picture and stays lifted while the
// finger is still on its way up from the hand: short hands, long (shrunk) hands and the turned,
// lower cards at the ends of a fan, on a few screen shapes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/App.h"
#include "engine/scene/WorldSystems.h"
#include "engine/ui/Ui.h"
#include "engine/ui/Widgets.h"
#include "tests/scenario/levels/LevelScenario.h"

using level_scenario::LevelScenario;

namespace {

/// The card whose picture (or a part of it) the pointer lands on at `screen`, or null.
BaseCard* CardUnder(engine::World& w, const engine::Vector2& screen) {
    engine::Graphic* g = engine::uiOf(w).raycast(screen);
    for (engine::Transform* t = g ? &g->transform() : nullptr; t; t = t->parent())
        if (auto* card = t->gameObject().getComponent<BaseCard>()) return card;
    return nullptr;
}

std::string Describe(engine::World& w, const engine::Vector2& screen) {
    engine::Graphic* g = engine::uiOf(w).raycast(screen);
    return g ? "the pointer lands on '" + g->gameObject().name() + "'" : std::string("the pointer lands on nothing");
}

}  // namespace

TEST(HandCardHit, EveryCardLiftsFromTheMiddleOfItsPictureAndWaitsForTheFinger) {
    struct Case {
        int level;
        std::size_t cards;  // a short hand, a long one that is shrunk, the longest fan
        int width, height;  // the screen: the desktop window's and a phone's shapes
    };
    const std::vector<Case> cases = {{1, 3, 591, 1280}, {19, 6, 591, 1280}, {27, 7, 591, 1280}, {27, 7, 1170, 2532}};
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " on " + std::to_string(c.width) + "x" +
                     std::to_string(c.height));
        LevelScenario s(LevelScenario::Stored(c.level), 1,
                        [&](engine::World& w) { w.app().setResolution(c.width, c.height, false); });
        ASSERT_TRUE(s.start());
        const std::vector<BaseCard*> hand = s.cards();
        ASSERT_EQ(hand.size(), c.cards);
        engine::Input& input = s.w.input();
        for (std::size_t i = 0; i < hand.size(); ++i) {
            SCOPED_TRACE("card " + std::to_string(i) + " of " + std::to_string(hand.size()));
            BaseCard* card = hand[i];
            const auto* rect = card->gameObject().getComponent<engine::RectTransform>();
            ASSERT_NE(rect, nullptr);
            const engine::Vector2 centre = level_scenario::ScreenCentre(*rect);
            EXPECT_EQ(CardUnder(s.w, centre), card) << Describe(s.w, centre);

            // Press the middle, start the drag and hold it over the hand past the 0.3 s lift.
            input.pointerDown(centre);
            s.w.tick(level_scenario::kFrame);
            for (int step = 1; step <= 3; ++step) {
                input.pointerMove(centre + engine::Vector2(0.0f, 6.0f * static_cast<float>(step)));
                s.w.tick(level_scenario::kFrame);
            }
            EXPECT_TRUE(card->hasClicked) << "the drag did not lift the card";
            s.runFor(0.5f);
            EXPECT_TRUE(card->hasClicked) << "the card dropped while the finger was still on the hand";
            EXPECT_EQ(CardManager::Instance(s.w)->currentCard.get(), card);
            EXPECT_TRUE(s.circle().hasChosenCard) << "the circle should be live, waiting for the field";

            // Let go over the hand without aiming: the card goes back to rest.
            input.pointerUp(centre);
            s.w.tick(level_scenario::kFrame);
            s.runFor(0.6f);
            EXPECT_FALSE(card->hasClicked) << "a card let go over the hand stayed up";
        }
    }
}

TEST(HandCardHit, AimingThatLeavesTheFieldForTheHandIsCancelled) {
    // Waiting for the finger holds only until it first reaches the field: coming back onto the
    // hand after aiming still cancels.
    LevelScenario s(LevelScenario::Stored(19), 1);
    ASSERT_TRUE(s.start());
    BaseCard* card = s.cards().front();
    const engine::Vector2 centre =
        level_scenario::ScreenCentre(*card->gameObject().getComponent<engine::RectTransform>());
    const engine::Vector2 field = s.screenOf(engine::Vector3(0.0f, 0.0f, 0.0f));
    engine::Input& input = s.w.input();
    input.pointerDown(centre);
    s.w.tick(level_scenario::kFrame);
    input.pointerMove(centre + engine::Vector2(0.0f, 20.0f));
    s.w.tick(level_scenario::kFrame);
    s.runFor(0.5f);
    ASSERT_TRUE(card->hasClicked);
    input.pointerMove(field);
    s.w.tick(level_scenario::kFrame);
    EXPECT_TRUE(s.circle().hasChosenCard);
    input.pointerMove(centre);
    s.w.tick(level_scenario::kFrame);
    s.w.tick(level_scenario::kFrame);
    EXPECT_FALSE(s.circle().hasChosenCard);
    s.runFor(0.5f);
    EXPECT_FALSE(card->hasClicked);
}
