// The level scenarios press buttons only through the pointer: a start button the layout lost,
// hides or disables fails the test with the screen and the button named, and the level is not
// started behind the player's back.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/scenario/levels/LevelScenario.h"

using level_scenario::LevelScenario;

TEST(ScenarioPress, AStartButtonThatCannotBePressedFailsNamingScreenAndButton) {
    struct Case {
        const char* what;
        std::function<void(engine::World&, engine::GameObject&)> breakIt;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"removed", [](engine::World& w, engine::GameObject& b) { w.destroy(b); },
         "screen UICGamePlay has no such button: StartButton"},
        {"hidden", [](engine::World&, engine::GameObject& b) { b.setActive(false); },
         "screen UICGamePlay hides it: StartButton"},
        {"disabled",
         [](engine::World&, engine::GameObject& b) { b.getComponent<engine::Button>()->setInteractable(false); },
         "screen UICGamePlay shows it disabled: StartButton"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LevelScenario s(1);
        engine::GameObject* start = level_scenario::FindNamed(s.hud().transform(), "StartButton");
        ASSERT_NE(start, nullptr);
        c.breakIt(s.w, *start);
        s.w.tick(level_scenario::kFrame);
        bool started = true;
        EXPECT_NONFATAL_FAILURE(started = s.start(), c.expected);
        EXPECT_FALSE(started);
        s.runFor(1.5f);  // a hand would have been dealt by now
        EXPECT_TRUE(s.cards().empty()) << "the level was started without the button";
    }
}
