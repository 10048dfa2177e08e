// The headless runtime: bounded runs, the single quit notification, window events from a
// script, and seeded runs that repeat exactly — with the game registered as the executable does.
#include <gtest/gtest.h>

#include <vector>

#include "engine/app/App.h"
#include "engine/app/Runtime.h"
#include "engine/core/Random.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/time/Clock.h"
#include "game/Game.h"

using namespace engine;

namespace {

// Counts what the application tells it and draws a random number every frame.
struct Probe : Component {
    explicit Probe(GameObject& o) : Component(o) {}
    int updates = 0;
    int quits = 0;
    std::vector<bool> pauses;
    std::vector<bool> focus;
    std::vector<int> draws;
    void onUpdate() override {
        ++updates;
        // One draw per update from the world's own generator, so the list also shifts when other
        // code takes a different number of draws from it.
        draws.push_back(world().random().range(0, 1000000));
    }
    void onApplicationQuit() override { ++quits; }
    void onApplicationPause(bool paused) override { pauses.push_back(paused); }
    void onApplicationFocus(bool focused) override { focus.push_back(focused); }
};

// The reference stays valid only while the world keeps the object, so tests read the probe before
// their world goes out of scope.
Probe& addProbe(World& world) { return world.createObject("probe").addComponent<Probe>(); }

}  // namespace

TEST(HeadlessRuntime, FrameBoundRunsExactlyThatManyFramesThenQuitsOnce) {
    World world;
    Probe& probe = addProbe(world);
    HeadlessBackend backend;
    Runtime runtime(world, backend, RunLimits{120, std::nullopt});
    EXPECT_EQ(runtime.run(), 120u);
    // The clock must agree with the count run() returns, so no frame is ticked outside the bound.
    EXPECT_EQ(world.clock().frameCount(), 120u);
    EXPECT_EQ(probe.updates, 120);
    EXPECT_EQ(probe.quits, 1);
    EXPECT_TRUE(world.quitRequested());
    // The default step is a sixtieth of a second: 120 frames make 2.0 seconds. The tolerance
    // absorbs rounding of the float step.
    EXPECT_NEAR(world.clock().timePrecise(), 2.0, 1e-4);
}

TEST(HeadlessRuntime, SecondsBoundCountsFrameTime) {
    // The run ends with the first frame whose total reaches the bound. At 0.3 a frame, three
    // frames give 0.9, still short of 1.0, and the fourth gives 1.2, hence 4.
    const std::pair<float, std::uint64_t> cases[] = {{1.0f / 60.0f, 60}, {0.1f, 10}, {0.3f, 4}};
    for (const auto& [step, frames] : cases) {
        World world;
        HeadlessBackend backend(step);
        Runtime runtime(world, backend, RunLimits{std::nullopt, 1.0});
        EXPECT_EQ(runtime.run(), frames) << "step " << step;
    }
}

TEST(HeadlessRuntime, ScriptedWindowEventsReachTheGame) {
    World world;
    Probe& probe = addProbe(world);
    HeadlessBackend backend;
    // The script is asked before each frame with the number of the frame about to run, counted
    // from 1.
    backend.setScript([](World&, std::uint64_t frame, std::vector<BackendEvent>& events) {
        using K = BackendEvent::Kind;
        if (frame == 3) events.push_back({K::Pause});
        if (frame == 4) events.push_back({K::Resume});
        if (frame == 5) events.push_back({K::FocusLost});
        if (frame == 6) events.push_back({K::Resize, 720, 1560});
        if (frame == 10) events.push_back({K::Quit});  // a window close before the bound
    });
    Runtime runtime(world, backend, RunLimits{1000, std::nullopt});
    // The quit comes ahead of frame 10, so that frame is not run and nine remain. Frame 3, which
    // starts paused, still counts.
    EXPECT_EQ(runtime.run(), 9u);
    // One callback serves both events: Pause arrives as true and Resume as false.
    EXPECT_EQ(probe.pauses, (std::vector<bool>{true, false}));
    // A single entry also shows that the game gets no focus notification at the start of a run.
    EXPECT_EQ(probe.focus, (std::vector<bool>{false}));
    EXPECT_EQ(world.app().screenWidth(), 720);
    EXPECT_EQ(world.app().screenHeight(), 1560);
    EXPECT_EQ(probe.quits, 1);
}

TEST(HeadlessRuntime, GameAskingToQuitEndsTheRunWithOneNotification) {
    World world;
    Probe& probe = addProbe(world);
    HeadlessBackend backend;
    backend.setScript([](World& w, std::uint64_t frame, std::vector<BackendEvent>&) {
        // The request is made before frame 6 does its work, so the run stops with five frames
        // done, just as for a quit event from the window.
        if (frame == 6) w.requestQuit();
    });
    Runtime runtime(world, backend);  // unbounded: only the quit ends it
    EXPECT_EQ(runtime.run(), 5u);
    EXPECT_EQ(probe.quits, 1);
}

TEST(HeadlessRuntime, SeededRunsOfTheGameRepeat) {
    // Each call builds a whole new world, so nothing but the seed can carry over from one run to
    // the next.
    const auto run = [](std::uint64_t seed) {
        WorldConfig config;
        config.seed = seed;
        World world(config);
        // Registration returns the name of the scene to start with; an empty name would leave
        // nothing to load.
        const std::string first = RegisterGame(world);
        EXPECT_FALSE(first.empty());
        world.scenes().loadScene(first);
        Probe& probe = addProbe(world);
        // A scene load destroys the objects not marked this way, and the probe must last through
        // all 30 frames to collect its draws.
        world.keepAcrossScenes(probe.gameObject());
        HeadlessBackend backend;
        Runtime(world, backend, RunLimits{30, std::nullopt}).run();
        // Returned by value: the list is copied out before the world, and the probe with it, is
        // destroyed.
        return probe.draws;
    };
    const std::vector<int> a = run(7);
    // Without the size check two empty lists would pass as a perfect repeat.
    EXPECT_EQ(a.size(), 30u);
    EXPECT_EQ(a, run(7));
    // A different seed must change the draws; otherwise the equality above would also hold for a
    // generator that ignores its seed.
    EXPECT_NE(a, run(8));
}

// A host that calls back once per frame drives the same loop: the same frames, the backend
// started and stopped once, one quit however often the host calls on.
TEST(HeadlessRuntime, SteppedRunEndsLikeRunAndOnlyOnce) {
    // Replaces both hooks with counters and keeps the scripted events of the base, so the calls
    // can be counted while the run behaves as usual.
    struct CountingBackend : HeadlessBackend {
        int starts = 0, stops = 0;
        void start(World&) override { ++starts; }
        void stop(World&) override { ++stops; }
    };
    struct Case {
        const char* name;
        RunLimits limits;
        std::uint64_t quitAtFrame;  ///< 0 = none
        std::uint64_t expectedFrames;
    };
    const Case cases[] = {
        {"frame bound", RunLimits{12, std::nullopt}, 0, 12},
        {"seconds bound", RunLimits{std::nullopt, 0.5}, 0, 30},
        {"quit event", RunLimits{1000, std::nullopt}, 8, 7},
    };
    for (const Case& c : cases) {
        // Frame numbers start at 1, so a quitAtFrame of 0 never matches and the run is left to its
        // limits. With 8 the quit precedes the eighth frame, leaving 7.
        const auto script = [quit = c.quitAtFrame](World&, std::uint64_t frame, std::vector<BackendEvent>& events) {
            if (frame == quit) events.push_back({BackendEvent::Kind::Quit});
        };
        WorldConfig config;
        config.seed = 3;
        // The reference: the same seed, script and limits driven by run(), against which the
        // stepped world is compared.
        World looped(config);
        Probe& loopedProbe = addProbe(looped);
        HeadlessBackend loopedBackend;
        loopedBackend.setScript(script);
        Runtime(looped, loopedBackend, c.limits).run();

        World stepped(config);
        Probe& probe = addProbe(stepped);
        CountingBackend backend;
        backend.setScript(script);
        Runtime runtime(stepped, backend, c.limits);
        // Stepping by hand takes over what run() does itself: start() first, then frame() until it
        // returns false, then finish().
        runtime.start();
        std::uint64_t calls = 0;
        while (runtime.frame()) ++calls;
        // frame() returns true only when it ran a frame, so the number of true results equals the
        // number of frames.
        EXPECT_EQ(calls, c.expectedFrames) << c.name;
        EXPECT_EQ(probe.quits, 0) << c.name << ": the quit waits for finish()";
        EXPECT_FALSE(runtime.frame()) << c.name << ": an ended run runs no more frames";
        runtime.finish();
        // The second call must change nothing; the counts of one quit and one stop below depend on
        // it.
        runtime.finish();
        EXPECT_EQ(runtime.framesRun(), c.expectedFrames) << c.name;
        EXPECT_EQ(probe.updates, loopedProbe.updates) << c.name;
        // Equal draws show that both worlds used their generators alike in each frame, which equal
        // frame counts alone would not.
        EXPECT_EQ(probe.draws, loopedProbe.draws) << c.name;
        EXPECT_EQ(probe.quits, 1) << c.name;
        EXPECT_EQ(backend.starts, 1) << c.name;
        EXPECT_EQ(backend.stops, 1) << c.name;
    }
}

// A page that is hidden runs no further frame: its pause reaches the game between frames, and a
// quit delivered that way ends the run at the next call.
TEST(HeadlessRuntime, EventsDeliveredBetweenFramesReachTheGameAtOnce) {
    World world;
    Probe& probe = addProbe(world);
    HeadlessBackend backend;
    Runtime runtime(world, backend);
    runtime.start();
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(runtime.frame());
    runtime.deliverNow({BackendEvent::Kind::Pause});
    EXPECT_EQ(probe.pauses, (std::vector<bool>{true}));
    // Delivery runs no frame of its own, so the count stays at three although the pause has
    // already arrived.
    EXPECT_EQ(probe.updates, 3);
    runtime.deliverNow({BackendEvent::Kind::Resume});
    EXPECT_TRUE(runtime.frame());
    EXPECT_EQ(probe.pauses, (std::vector<bool>{true, false}));
    runtime.deliverNow({BackendEvent::Kind::Quit});
    // The quit is already known when the call begins, so it returns false without running another
    // frame.
    EXPECT_FALSE(runtime.frame());
    runtime.finish();
    // Three frames before the pause and one after the resume.
    EXPECT_EQ(probe.updates, 4);
    EXPECT_EQ(probe.quits, 1);
}
