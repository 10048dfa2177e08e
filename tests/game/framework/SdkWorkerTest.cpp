// The SDK thread's release gate: results reach the game at pumps only, gated ones at the frame
// their game-time delay falls in, free ones once their real delay has passed; a replay delivers
// the counts it recorded, frame by frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/app/Replay.h"
#include "engine/log/Log.h"
#include "engine/scene/World.h"
#include "engine/time/Clock.h"
#include "game/framework/UtcClock.h"
#include "game/framework/sdk/SdkPump.h"
#include "game/framework/sdk/SdkWorker.h"

using NLX::Sdk::SdkJobRunner;
using NLX::Sdk::SdkWorker;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Pumps a gated worker once per 60 Hz frame, as SdkPump does, and notes the frame each job ran in.
struct GatedPumps {
    SdkWorker worker{SdkWorker::Timing::Gated};
    int frame = 0;                         // written by the main thread only while no job runs
    std::vector<std::pair<int, int>> ran;  // (job, frame), appended on the worker

    void Post(int job, double delay) {
        worker.Post([this, job] { ran.emplace_back(job, frame); }, delay);
    }
    void Pump() {
        ++frame;
        worker.Release(worker.Due(frame * kFrame));
    }
    void PumpUntil(int last) {
        while (frame < last) Pump();
    }
};

}  // namespace

TEST(SdkWorker, GatedJobsRunAtThePumpTheirGameDelayFallsIn) {
    struct Case {
        double delay;
        int frame;
    };
    // Posted before the first pump, so the delay counts from time 0.
    const Case cases[] = {{0.0, 1}, {0.016, 1}, {0.02, 2}, {0.05, 3}, {1.0, 60}, {1.001, 61}};
    for (const Case& c : cases) {
        GatedPumps p;
        p.Post(1, c.delay);
        p.PumpUntil(70);
        ASSERT_EQ(p.ran.size(), 1u) << "delay " << c.delay;
        EXPECT_EQ(p.ran[0].second, c.frame) << "delay " << c.delay;
    }
}

TEST(SdkWorker, JobsRunInPostOrderAndWhatAJobPostsWaitsForTheNextPump) {
    GatedPumps p;
    p.Post(1, 0.1);  // a long first job holds back the short one behind it
    p.Post(2, 0.0);
    p.worker.Post([&p] { p.Post(3, 0.0); });
    p.PumpUntil(10);
    const std::vector<std::pair<int, int>> expected = {{1, 6}, {2, 6}, {3, 7}};
    EXPECT_EQ(p.ran, expected);
    EXPECT_EQ(p.worker.Pending(), 0u);
}

TEST(SdkWorker, HeldJobsWaitUntilLetGoAndDrainRunsEverythingAtOnce) {
    GatedPumps p;
    p.worker.Hold(true);
    p.Post(1, 0.0);
    p.PumpUntil(5);
    EXPECT_TRUE(p.ran.empty());
    p.worker.Hold(false);
    p.Pump();
    ASSERT_EQ(p.ran.size(), 1u);
    EXPECT_EQ(p.ran[0].second, 6);

    p.Post(2, 100.0);  // far in game time: Drain does not wait for it
    p.worker.Drain();
    EXPECT_EQ(p.ran.size(), 2u);
}

TEST(SdkWorker, FreeJobsAreDueOnceTheirRealDelayHasPassed) {
    SdkWorker worker(SdkWorker::Timing::Free);
    int ran = 0;
    worker.Post([&ran] { ++ran; }, 3600.0);
    EXPECT_EQ(worker.Due(1000.0), 0u) << "game time does not count for a free job";
    worker.Release(worker.Due(0.0));
    EXPECT_EQ(ran, 0);
    worker.Post([&ran] { ran += 10; });
    EXPECT_EQ(worker.Due(0.0), 0u) << "a ready job still waits behind an unready one";
    // The end runs what is queued without waiting out the hour.
}

TEST(SdkWorker, PumpsRecordTheirDeliveriesAndAPlaybackRepeatsThemFrameByFrame) {
    // One SDK whose check takes 0.05 s of game time, asked twice: in frame 1 and in frame 10.
    const auto run = [](engine::World& world, SdkWorker& worker, std::vector<std::uint64_t>& delivered) {
        for (int frame = 1; frame <= 20; ++frame) {
            if (frame == 1 || frame == 10)
                worker.Post([&delivered, &world] { delivered.push_back(world.clock().frameCount()); }, 0.05);
            world.tick(static_cast<float>(kFrame));
            NLX::Sdk::PumpWorker(world, worker, "check");
        }
    };
    engine::World recorded;
    engine::replayOf(recorded).startRecording(recorded, "test", "none", "pointer");
    SdkWorker gated(NLX::Sdk::WorkerTimingOf(recorded));
    ASSERT_EQ(gated.timing(), SdkWorker::Timing::Gated) << "a headless world gates its SDK threads";
    std::vector<std::uint64_t> live;
    run(recorded, gated, live);
    const std::vector<std::uint64_t> expected = {3, 12};
    EXPECT_EQ(live, expected);
    const engine::Replay replay = engine::replayOf(recorded).finishRecording(recorded);
    ASSERT_EQ(replay.sdk.size(), 2u);
    EXPECT_EQ(replay.sdk[0].frame, 3u);
    EXPECT_EQ(replay.sdk[0].channel, "check");

    // A playback with other latencies (a window's): the recorded frames win.
    engine::Replay later = replay;
    later.sdk[0].frame = 7;
    later.sdk[1].frame = 15;
    engine::WorldConfig window;
    window.headless = false;
    engine::World played(window);
    engine::replayOf(played).play(std::make_shared<const engine::Replay>(later), true);
    SdkWorker replayed(NLX::Sdk::WorkerTimingOf(played));
    EXPECT_EQ(replayed.timing(), SdkWorker::Timing::Gated) << "a playback gates its SDK threads, window or not";
    std::vector<std::uint64_t> again;
    run(played, replayed, again);
    const std::vector<std::uint64_t> moved = {7, 15};
    EXPECT_EQ(again, moved);
    EXPECT_TRUE(engine::replayOf(played).divergence().empty());
}

TEST(SdkWorker, EitherRunnerDeliversAtTheSameFramesAndItsJobsLinesWaitForTheFlush) {
    // The build's own runner (a thread of the worker's here) and the inline one of a build
    // without threads: the game must not tell them apart.
    struct Runner {
        const char* name;
        std::unique_ptr<SdkJobRunner> (*make)();
        bool onCaller;  // the jobs run on the thread that releases them
    };
    const Runner runners[] = {{"own", NLX::Sdk::MakeSdkJobRunner, false},
                              {"inline", NLX::Sdk::MakeInlineJobRunner, true}};
    for (const Runner& r : runners) {
        SCOPED_TRACE(r.name);
        engine::Log log(true);
        std::vector<std::string> console;
        log.setConsole([&console](const std::string& line) { console.push_back(line); }, false);
        int frame = 0;
        std::vector<std::pair<int, int>> ran;
        int onCaller = 0;
        const std::thread::id caller = std::this_thread::get_id();
        {
            SdkWorker worker(SdkWorker::Timing::Gated, r.make());
            std::function<void(int, double)> post = [&](int job, double delay) {
                worker.Post(
                    [&, job] {
                        ran.emplace_back(job, frame);
                        onCaller += std::this_thread::get_id() == caller;
                        log.info("job " + std::to_string(job));
                        if (job == 2) post(3, 0.0);  // waits for the next pump
                    },
                    delay);
            };
            const auto pump = [&] {
                ++frame;
                log.setFrame(static_cast<std::uint64_t>(frame));
                const std::size_t due = worker.Due(frame * kFrame);
                worker.Release(due);
                if (due > 0) log.info("frame " + std::to_string(frame) + " released " + std::to_string(due));
                log.flush();  // the end of the frame
            };
            post(1, 0.1);
            post(2, 0.0);  // behind the slow first job
            for (int i = 0; i < 8; ++i) pump();
            worker.Hold(true);
            post(4, 0.0);
            pump();
            worker.Hold(false);
            pump();
            post(5, 100.0);
            worker.Drain();
            post(6, 100.0);  // runs as the worker goes
        }
        const std::vector<std::pair<int, int>> frames = {{1, 6}, {2, 6}, {3, 7}, {4, 10}, {5, 10}, {6, 10}};
        EXPECT_EQ(ran, frames);
        EXPECT_EQ(onCaller, r.onCaller ? 6 : 0);
        log.flush();
        const auto line = [](int f, const std::string& text) {
            return engine::formatConsoleLine(engine::Severity::Info, static_cast<std::uint64_t>(f), text, false);
        };
        // What the main thread writes after the release prints first; the jobs' lines at the flush.
        const std::vector<std::string> expected = {line(6, "frame 6 released 2"),
                                                   line(6, "job 1"),
                                                   line(6, "job 2"),
                                                   line(7, "frame 7 released 1"),
                                                   line(7, "job 3"),
                                                   line(10, "frame 10 released 1"),
                                                   line(10, "job 4"),
                                                   line(10, "job 5"),
                                                   line(10, "job 6")};
        EXPECT_EQ(console, expected);
    }
}

TEST(UtcClock, AHeadlessWorldReadsAFixedDateMovedOnByFrameTime) {
    using namespace std::chrono;
    const auto at = [](engine::WorldConfig config, int frames) {
        engine::World world(config);
        auto clock = NLX::Ultilities::UtcClock::Of(world);
        for (int i = 0; i < frames; ++i) world.tick(0.5f);
        return duration_cast<milliseconds>(clock->Now().time_since_epoch()).count();
    };
    EXPECT_EQ(at({}, 0), engine::kHeadlessUtcStart * 1000);
    EXPECT_EQ(at({}, 7), engine::kHeadlessUtcStart * 1000 + 3500);
    engine::WorldConfig replayed;
    replayed.headless = false;
    replayed.utcStart = 1000;
    EXPECT_EQ(at(replayed, 4), 1000 * 1000 + 2000) << "a given start (a replay's) holds in a window too";
}
