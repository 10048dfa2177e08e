// The fixed step: how many fixed steps a frame runs, what carries over to the next frame, and
// the cap that keeps one long stall from running an unbounded backlog.
#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/time/Clock.h"

using namespace engine;

namespace {

constexpr float kFixed = 0.25f;  // exact in binary, so the step arithmetic is exact

// Samples the clock from inside each fixed step, because once tick returns the clock shows the
// frame's own delta again and the step's values can no longer be read.
struct FixedCounter : Component {
    using Component::Component;
    int steps = 0;
    std::vector<float> deltas;
    std::vector<bool> inFixedStep;
    void onFixedUpdate() override {
        ++steps;
        deltas.push_back(world().clock().deltaTime());
        inFixedStep.push_back(world().clock().inFixedStep());
    }
};

// Two frames in a row on one world: time left over from the first shows only in how many steps the
// second runs.
struct FixedCase {
    const char* name;
    float timeScale;
    float firstFrame;  ///< unscaled seconds
    int firstSteps;
    float secondFrame;
    int secondSteps;
};

}  // namespace

TEST(FixedStep, StepsPerFrameCarryTheRemainderAndCapTheBacklog) {
    constexpr int cap = Clock::kMaxFixedStepsPerFrame;
    // With a step of 0.25, a first frame of 2.5 steps (0.625 s) runs 2 and leaves 0.125; the
    // second frame's 0.125 completes one more. At half speed 1.0 s counts as 0.5, so 2 steps. The
    // 1000 s frame is 4000 whole steps: those past the cap are dropped, and 0.125 s afterwards
    // runs none.
    const FixedCase cases[] = {
        {"one step a frame", 1.0f, kFixed, 1, kFixed, 1},
        {"half steps add up", 1.0f, kFixed / 2, 0, kFixed / 2, 1},
        {"several steps in one frame", 1.0f, 3 * kFixed, 3, kFixed, 1},
        {"a remainder carries over", 1.0f, 2.5f * kFixed, 2, kFixed / 2, 1},
        {"exactly the cap", 1.0f, cap * kFixed, cap, kFixed, 1},
        {"the cap and a remainder: the remainder carries over", 1.0f, (cap + 0.5f) * kFixed, cap, kFixed / 2, 1},
        {"a huge frame: the cap, and the backlog is dropped", 1.0f, 1000.0f, cap, kFixed / 2, 0},
        {"a huge frame, then a normal one", 1.0f, 1000.0f, cap, kFixed, 1},
        {"steps follow game time: half speed", 0.5f, 4 * kFixed, 2, 2 * kFixed, 1},
        {"a stopped clock runs no fixed step", 0.0f, 4 * kFixed, 0, 1000.0f, 0},
    };
    for (const FixedCase& c : cases) {
        SCOPED_TRACE(c.name);
        WorldConfig config;
        config.fixedDeltaTime = kFixed;
        // A new world for each case, so no remainder leaks from one row into the next.
        World w(config);
        w.clock().setTimeScale(c.timeScale);
        FixedCounter& counter = w.createObject("counter").addComponent<FixedCounter>();
        w.tick(c.firstFrame);
        EXPECT_EQ(counter.steps, c.firstSteps);
        w.tick(c.secondFrame);
        // The counter runs on over both frames, so the expected first count is subtracted; a wrong
        // first frame therefore fails this check too.
        EXPECT_EQ(counter.steps - c.firstSteps, c.secondSteps);
    }
}

TEST(FixedStep, FixedStepsSeeTheFixedDeltaAndTheFrameSeesItsOwn) {
    WorldConfig config;
    config.fixedDeltaTime = kFixed;
    World w(config);
    FixedCounter& counter = w.createObject("counter").addComponent<FixedCounter>();
    // Three steps long, so the frame's delta (0.75) cannot be mistaken for the fixed one (0.25).
    w.tick(3 * kFixed);
    EXPECT_EQ(counter.deltas, (std::vector<float>{kFixed, kFixed, kFixed}));
    EXPECT_EQ(counter.inFixedStep, (std::vector<bool>{true, true, true}));
    EXPECT_FALSE(w.clock().inFixedStep());
    EXPECT_FLOAT_EQ(w.clock().deltaTime(), 3 * kFixed);
}
