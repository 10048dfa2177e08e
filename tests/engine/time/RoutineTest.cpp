// Routines: the frame in which each kind of wait resumes, waits in a row, and routines that stop
// themselves (their coroutine frames must be freed, not leaked or resumed).
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/time/Clock.h"

using namespace engine;

namespace {

// Starts its routine from its first per-frame step, the way game code does, and notes the frame
// of its last late step so a resume can tell whether it came before or after that step.
struct Host : Component {
    using Component::Component;
    std::function<Routine(Host&)> body;
    std::uint64_t lateStepFrame = 0;
    void onUpdate() override {
        if (!body) return;
        auto start = std::move(body);
        body = nullptr;
        startRoutine(start(*this));
    }
    void onLateUpdate() override { lateStepFrame = world().clock().frameCount(); }
};

using Wait = std::variant<WaitSeconds, WaitFrames, WaitEndOfFrame>;

struct Resumed {
    std::uint64_t frame = 0;  ///< 0 = never
    bool afterLateStep = false;
};

void record(Host& host, Resumed& out) {
    out.frame = host.world().clock().frameCount();
    out.afterLateStep = host.lateStepFrame == out.frame;
}

Routine WaitOnce(Host& host, Wait wait, Resumed& out) {
    if (auto* s = std::get_if<WaitSeconds>(&wait))
        co_await *s;
    else if (auto* f = std::get_if<WaitFrames>(&wait))
        co_await *f;
    else
        co_await WaitEndOfFrame{};
    record(host, out);
}

struct WaitCase {
    const char* name;
    Wait wait;
    float frameStep;  ///< unscaled seconds per frame
    float timeScale;
    std::uint64_t resumeFrame;  ///< the routine starts in frame 1; 0 = never within the run
    bool afterLateStep;
};

}  // namespace

TEST(Routine, EachWaitResumesInTheRightFrame) {
    const WaitCase cases[] = {
        {"zero seconds: next frame", WaitSeconds{0.0f}, 0.25f, 1.0f, 2, false},
        {"negative seconds: next frame", WaitSeconds{-1.0f}, 0.25f, 1.0f, 2, false},
        {"seconds landing on a frame", WaitSeconds{0.5f}, 0.25f, 1.0f, 3, false},
        {"seconds between frames: the first frame after", WaitSeconds{0.6f}, 0.25f, 1.0f, 4, false},
        {"one second at 60 frames a second", WaitSeconds{1.0f}, 1.0f / 60.0f, 1.0f, 61, false},
        {"a frame longer than the wait", WaitSeconds{0.5f}, 2.0f, 1.0f, 2, false},
        {"seconds are game time: half speed", WaitSeconds{0.5f}, 0.25f, 0.5f, 5, false},
        {"seconds are game time: stopped clock", WaitSeconds{0.5f}, 0.25f, 0.0f, 0, false},
        {"one frame", WaitFrames{1}, 0.25f, 1.0f, 2, false},
        {"three frames", WaitFrames{3}, 0.25f, 1.0f, 4, false},
        {"zero frames counts as one", WaitFrames{0}, 0.25f, 1.0f, 2, false},
        {"frames ignore the stopped clock", WaitFrames{2}, 0.25f, 0.0f, 3, false},
        {"end of frame: the same frame, after the late steps", WaitEndOfFrame{}, 0.25f, 1.0f, 1, true},
    };
    for (const WaitCase& c : cases) {
        SCOPED_TRACE(c.name);
        Resumed resumed;  // before the world, which may still hold the routine
        World w;
        w.clock().setTimeScale(c.timeScale);
        Host& host = w.createObject("host").addComponent<Host>();
        host.body = [&](Host& h) { return WaitOnce(h, c.wait, resumed); };
        for (int frame = 0; frame < 80; ++frame) w.tick(c.frameStep);
        EXPECT_EQ(resumed.frame, c.resumeFrame);
        EXPECT_EQ(resumed.afterLateStep, c.afterLateStep);
        EXPECT_EQ(w.runningRoutineCount(), c.resumeFrame == 0 ? 1u : 0u);
    }
}

namespace {

Routine ThreeWaits(Host& host, std::vector<std::uint64_t>& frames) {
    co_await WaitFrames{1};
    frames.push_back(host.world().clock().frameCount());
    co_await WaitEndOfFrame{};
    frames.push_back(host.world().clock().frameCount());
    co_await WaitSeconds{0.5f};
    frames.push_back(host.world().clock().frameCount());
}

}  // namespace

TEST(Routine, WaitsInARowEachCountFromWhereTheRoutineStands) {
    std::vector<std::uint64_t> frames;
    World w;
    Host& host = w.createObject("host").addComponent<Host>();
    host.body = [&](Host& h) { return ThreeWaits(h, frames); };
    for (int frame = 0; frame < 10; ++frame) w.tick(0.25f);
    // Frame 2 resumes after one frame; its end-of-frame wait ends the same frame (time 0.5);
    // half a second later is frame 4.
    EXPECT_EQ(frames, (std::vector<std::uint64_t>{2, 2, 4}));
    EXPECT_EQ(w.runningRoutineCount(), 0u);
}

namespace {

// Notes when the coroutine frame is destroyed, so a leak or a double free shows.
struct FrameGuard {
    int& destroyed;
    ~FrameGuard() { ++destroyed; }
};

struct StopCase {
    const char* name;
    int stopAtStep;   ///< the step (1 = the one run by startRoutine) that stops the routine
    bool byId;        ///< stopRoutine(own id), else stopAllRoutines()
    bool endsAtOnce;  ///< after stopping, return instead of waiting again
};

Routine StopsItself(Host& host, const StopCase& c, const RoutineId& id, int& steps, int& destroyed) {
    FrameGuard guard{destroyed};
    for (;;) {
        ++steps;
        if (steps == c.stopAtStep) {
            if (c.byId)
                host.stopRoutine(id);
            else
                host.stopAllRoutines();
            if (c.endsAtOnce) co_return;
        }
        co_await WaitFrames{1};
    }
}

}  // namespace

TEST(Routine, ARoutineThatStopsItselfNeverResumesAndIsFreedOnce) {
    const StopCase cases[] = {
        {"stop all, in the first step", 1, false, false}, {"stop all, in a later step", 3, false, false},
        {"own id, in a later step", 2, true, false},      {"own id, then return", 2, true, true},
        {"stop all, then return", 1, false, true},
    };
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.name);
        int steps = 0, destroyed = 0;
        RoutineId id = 0;
        World w;
        Host& host = w.createObject("host").addComponent<Host>();
        id = host.startRoutine(StopsItself(host, c, id, steps, destroyed));
        EXPECT_NE(id, 0u);
        for (int frame = 0; frame < 6; ++frame) w.tick(0.25f);
        EXPECT_EQ(steps, c.stopAtStep);
        EXPECT_EQ(destroyed, 1);
        EXPECT_EQ(w.runningRoutineCount(), 0u);
        // Stopping a routine that is gone already is harmless.
        host.stopRoutine(id);
        EXPECT_EQ(destroyed, 1);
    }
}

TEST(Routine, StoppingOneRoutineLeavesTheOthersOfItsOwnerRunning) {
    // Before the world: it frees the routine that is still running when it goes.
    int stopped = 0, kept = 0, destroyedStopped = 0, destroyedKept = 0;
    const StopCase never{"never", -1, true, false};
    RoutineId none = 0;
    World w;
    Host& host = w.createObject("host").addComponent<Host>();
    const RoutineId a = host.startRoutine(StopsItself(host, never, none, stopped, destroyedStopped));
    host.startRoutine(StopsItself(host, never, none, kept, destroyedKept));
    w.tick(0.25f);
    host.stopRoutine(a);
    EXPECT_EQ(destroyedStopped, 1);
    for (int frame = 0; frame < 3; ++frame) w.tick(0.25f);
    EXPECT_EQ(stopped, 2);  // the step run at start and the one in frame 1
    EXPECT_EQ(kept, 5);
    EXPECT_EQ(destroyedKept, 0);
    EXPECT_EQ(w.runningRoutineCount(), 1u);
}

namespace {

Routine EndsAfterOneWait(int& steps) {
    ++steps;
    co_await WaitFrames{1};
    ++steps;
}

/// How the first of two routines of one owner leaves before the owner is switched off.
enum class FirstLeaves { ByItself, StoppedById, StoppedFromInside, Never };

}  // namespace

// Switching the object off must stop whatever its component still owns, however many of its
// routines came and went before; a routine of another component on another object runs on.
TEST(Routine, SwitchingOffStopsWhatTheOwnerStillRunsWhateverLeftBefore) {
    const struct {
        const char* name;
        FirstLeaves first;
    } cases[] = {
        {"first ended by itself", FirstLeaves::ByItself},
        {"first stopped by id", FirstLeaves::StoppedById},
        {"first stopped from inside", FirstLeaves::StoppedFromInside},
        {"first still running", FirstLeaves::Never},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int firstSteps = 0, firstFreed = 0, kept = 0, keptFreed = 0, other = 0, otherFreed = 0;
        const StopCase never{"never", -1, true, false};
        const StopCase fromInside{"inside", 2, true, true};
        RoutineId firstId = 0, none = 0;
        World w;
        GameObject& go = w.createObject("host");
        Host& host = go.addComponent<Host>();
        Host& neighbour = w.createObject("neighbour").addComponent<Host>();
        neighbour.startRoutine(StopsItself(neighbour, never, none, other, otherFreed));
        switch (c.first) {
            case FirstLeaves::ByItself:
                host.startRoutine(EndsAfterOneWait(firstSteps));
                break;
            case FirstLeaves::StoppedById:
                firstId = host.startRoutine(StopsItself(host, never, none, firstSteps, firstFreed));
                break;
            case FirstLeaves::StoppedFromInside:
                firstId = host.startRoutine(StopsItself(host, fromInside, firstId, firstSteps, firstFreed));
                break;
            case FirstLeaves::Never:
                host.startRoutine(StopsItself(host, never, none, firstSteps, firstFreed));
                break;
        }
        w.tick(0.25f);
        if (c.first == FirstLeaves::StoppedById) host.stopRoutine(firstId);
        w.tick(0.25f);
        host.startRoutine(StopsItself(host, never, none, kept, keptFreed));
        w.tick(0.25f);
        EXPECT_EQ(kept, 2);
        go.setActive(false);
        for (int frame = 0; frame < 3; ++frame) w.tick(0.25f);
        EXPECT_EQ(kept, 2);
        EXPECT_EQ(keptFreed, 1);
        EXPECT_EQ(other, 7);
        EXPECT_EQ(otherFreed, 0);
        EXPECT_EQ(w.runningRoutineCount(), 1u);
    }
}
