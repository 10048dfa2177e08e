// The primary pointer's frame state from pushed events, and the scripted pointer's timing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

// One tick at 60 frames per second; the scripted waits in seconds below are counted against it.
constexpr float kFrame = 1.0f / 60.0f;

// The rows of expected values are filled by position, so the order of these members matters: held,
// pressed, released, released first, then position.
struct FrameState {
    bool held, pressed, released, releasedFirst;
    Vector2 position;
};

// Reads the state as the last tick left it; pushed events show up here only after the next tick.
FrameState stateOf(const Input& in) {
    return {in.pointerHeld(), in.pointerPressed(), in.pointerReleased(), in.releasedBeforePress(),
            in.pointerPosition()};
}

}  // namespace

TEST(Input, EventsBetweenFramesBecomeOneFrameState) {
    struct Case {
        std::string name;
        std::function<void(Input&)> before;  ///< pushed after a first frame with the pointer held at (10, 10)
        FrameState expected;
    };
    const std::vector<Case> cases = {
        {"still held", [](Input&) {}, {true, false, false, false, {10, 10}}},
        {"moved",
         [](Input& in) {
             in.pointerMove({40, 50});
         },
         {true, false, false, false, {40, 50}}},
        {"released",
         [](Input& in) {
             in.pointerUp({12, 14});
         },
         {false, false, true, false, {12, 14}}},
        {"lift and touch again",
         [](Input& in) {
             in.pointerUp({10, 10});
             in.pointerDown({200, 300});
         },
         {true, true, true, true, {200, 300}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A world of its own for each case, so no pointer state carries over.
        World w;
        Input& in = w.input();
        in.pointerDown({10, 10});
        w.tick(kFrame);
        // The press must belong to the first frame, otherwise the second frame's pressed flag
        // would say nothing about the events pushed in between.
        ASSERT_TRUE(in.pointerPressed());
        c.before(in);
        // Folds what was pushed since the last tick into one state. In the lift and touch case
        // both edges are reported with the pointer held, and only the order flag tells this from a
        // tap, where the press came first.
        w.tick(kFrame);
        const FrameState s = stateOf(in);
        EXPECT_EQ(s.held, c.expected.held);
        EXPECT_EQ(s.pressed, c.expected.pressed);
        EXPECT_EQ(s.released, c.expected.released);
        EXPECT_EQ(s.releasedFirst, c.expected.releasedFirst);
        EXPECT_EQ(s.position, c.expected.position);
    }
}

TEST(Input, TapInsideOneFrameReportsPressAndReleaseThenClears) {
    World w;
    Input& in = w.input();
    in.pointerDown({5, 6});
    in.pointerUp({7, 8});
    w.tick(kFrame);
    EXPECT_TRUE(in.pointerPressed());
    EXPECT_TRUE(in.pointerReleased());
    EXPECT_FALSE(in.releasedBeforePress());
    EXPECT_FALSE(in.pointerHeld());
    // The press keeps its own position, so a tap that moves within one frame still tells where it
    // began.
    EXPECT_EQ(in.pointerPressPosition(), Vector2(5, 6));
    EXPECT_EQ(in.pointerPosition(), Vector2(7, 8));
    w.tick(kFrame);
    EXPECT_FALSE(in.pointerPressed());
    EXPECT_FALSE(in.pointerReleased());
    EXPECT_EQ(in.pointerPosition(), Vector2(7, 8)) << "the last position stays after release";
    EXPECT_EQ(in.pointerDelta(), Vector2(0, 0));
}

TEST(Input, StrayUpAndBackKey) {
    World w;
    Input& in = w.input();
    // The pointer was never down, so this event has nothing to release.
    in.pointerUp({1, 1});
    in.backKey(true);
    w.tick(kFrame);
    EXPECT_FALSE(in.pointerReleased()) << "an up without a down ends no press";
    EXPECT_TRUE(in.backKeyHeld());
    EXPECT_TRUE(in.backKeyPressed());
    w.tick(kFrame);
    EXPECT_TRUE(in.backKeyHeld()) << "held until released";
    // The pressed flag marks the first frame only, while held lasts until the key's release is
    // pushed.
    EXPECT_FALSE(in.backKeyPressed());
    in.backKey(false);
    w.tick(kFrame);
    EXPECT_FALSE(in.backKeyHeld());
    EXPECT_TRUE(in.multiTouchEnabled());
    in.setMultiTouchEnabled(false);
    EXPECT_FALSE(in.multiTouchEnabled());
}

TEST(PointerScript, SwipePressesMovesOneStepPerFrameAndReleasesWithTheLastStep) {
    World w;
    Input& in = w.input();
    // Four steps over (40, 80) are (10, 20) each. The press takes frame 0 at the start point, so
    // frame i stands at (10i, 20i) and the last step falls in frame 4, five frames in all.
    in.script().swipe({0, 0}, {40, 80}, 4);
    std::vector<FrameState> frames;
    for (int i = 0; i < 6; ++i) {
        w.tick(kFrame);
        frames.push_back(stateOf(in));
    }
    EXPECT_TRUE(frames[0].pressed);
    EXPECT_EQ(frames[0].position, Vector2(0, 0));
    EXPECT_EQ(frames[1].position, Vector2(10, 20));
    EXPECT_EQ(frames[3].position, Vector2(30, 60));
    EXPECT_TRUE(frames[3].held);
    EXPECT_FALSE(frames[3].released);
    EXPECT_EQ(frames[4].position, Vector2(40, 80));
    // The release shares the frame of the last step, so the pointer is let go exactly at the end
    // point without an extra frame.
    EXPECT_TRUE(frames[4].released);
    EXPECT_FALSE(frames[5].released);
    EXPECT_TRUE(in.script().idle());
}

TEST(PointerScript, WaitsInFramesAndSeconds) {
    World w;
    Input& in = w.input();
    // Actions queue up and run in order. The tap presses and releases within frame 3, and the
    // one-frame wait after the second press moves its release from frame 33 to 34.
    in.script().waitFrames(2).tap({1, 1}).waitSeconds(0.5f).press({2, 2}).waitFrames(1).release({2, 2});
    std::vector<int> pressFrames, releaseFrames;
    for (int f = 1; f <= 60; ++f) {
        w.tick(kFrame);
        if (in.pointerPressed()) pressFrames.push_back(f);
        if (in.pointerReleased()) releaseFrames.push_back(f);
    }
    // Frame 3 taps; half a second (30 frames of 1/60 s) after frame 3 starts is frame 33.
    EXPECT_EQ(pressFrames, (std::vector<int>{3, 33}));
    EXPECT_EQ(releaseFrames, (std::vector<int>{3, 34}));
}

TEST(PointerScript, ScriptedActionsFollowTheEventsPushedBeforeTheFrame) {
    World w;
    Input& in = w.input();
    // Queued before the press is pushed, yet applied after it: the script runs during the tick,
    // behind the events already waiting. The other way round this would be a release without a
    // press and report nothing.
    in.script().release({3, 3});
    in.pointerDown({9, 9});
    w.tick(kFrame);
    EXPECT_TRUE(in.pointerPressed());
    EXPECT_TRUE(in.pointerReleased());
    EXPECT_FALSE(in.releasedBeforePress());
    EXPECT_EQ(in.pointerPressPosition(), Vector2(9, 9));
    EXPECT_EQ(in.pointerPosition(), Vector2(3, 3));
    in.script().waitFrames(5).tap({1, 1});
    // Drops the wait along with the tap behind it. One tick could not have used up five frames, so
    // an idle script afterwards shows that the queue was really emptied.
    in.script().clear();
    w.tick(kFrame);
    EXPECT_TRUE(in.script().idle());
    EXPECT_FALSE(in.pointerPressed());
}
