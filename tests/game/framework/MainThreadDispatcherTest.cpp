// The main-thread dispatcher: registration, arrival order across threads, handlers that queue
// more work in the same pass, and the missing-dispatcher error.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/time/Clock.h"
#include "game/framework/ads/MainThreadDispatcher.h"

using NLX::Ads::MainThreadDispatcher;

namespace {
// Queues work through Enqueue, either on the component or on the object that Queue returns, and
// lets World::tick run it. Handlers write their results into locals captured by reference, so each
// test ticks the world before it checks them, and those locals must outlive the last tick.
constexpr float kFrame = 1.0f / 60.0f;

MainThreadDispatcher& AddDispatcher(engine::World& w, const char* name = "MainThreadDispatcher") {
    return w.createObject(name).addComponent<MainThreadDispatcher>();
}
}  // namespace

TEST(MainThreadDispatcher, FirstOneRegistersAndDestroyingItClearsTheRegistration) {
    engine::World w;
    EXPECT_FALSE(MainThreadDispatcher::Exists(w));
    // Asking while there is none returns null and also logs the hint checked on the next line, so
    // this comes before any dispatcher is added.
    EXPECT_EQ(MainThreadDispatcher::Instance(w), nullptr);
    EXPECT_TRUE(w.log().contains("Add an object with a MainThreadDispatcher"));
    MainThreadDispatcher& first = AddDispatcher(w);
    AddDispatcher(w, "Second");
    EXPECT_EQ(MainThreadDispatcher::Instance(w), &first);
    w.destroy(first.gameObject());
    w.tick(kFrame);
    EXPECT_FALSE(MainThreadDispatcher::Exists(w)) << "a later dispatcher does not take over";
}

TEST(MainThreadDispatcher, RunsEntriesFromManyThreadsOnTheMainThreadInArrivalOrder) {
    engine::World w;
    AddDispatcher(w);
    auto queue = MainThreadDispatcher::Queue(w);
    constexpr int kThreads = 4;
    constexpr int kEach = 200;
    // One list per thread, because only the order within a thread is predictable; how the threads
    // interleave is not.
    std::vector<std::vector<int>> seen(kThreads);  // written on the main thread only
    std::atomic<int> offMain{0};
    const std::thread::id main = std::this_thread::get_id();
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            // t and i are captured by value in the queued handler, since the loop has moved on by
            // the time it runs.
            for (int i = 0; i < kEach; ++i)
                queue->Enqueue([&, t, i] {
                    if (std::this_thread::get_id() != main) ++offMain;
                    seen[t].push_back(i);
                });
        });
    // Frames run while the threads are still queueing.
    for (int f = 0; f < 5; ++f) w.tick(kFrame);
    // Joining first guarantees that all 800 entries are queued before the last tick, which runs
    // whatever the earlier frames left.
    for (auto& th : threads) th.join();
    w.tick(kFrame);
    EXPECT_EQ(offMain.load(), 0);
    for (int t = 0; t < kThreads; ++t) {
        // An assertion rather than an expectation, so the indexing below cannot run past a short
        // list.
        ASSERT_EQ(seen[t].size(), static_cast<std::size_t>(kEach));
        for (int i = 0; i < kEach; ++i) ASSERT_EQ(seen[t][i], i) << "thread " << t;
    }
}

TEST(MainThreadDispatcher, AnEntryQueuedByAHandlerRunsInTheSamePass) {
    engine::World w;
    MainThreadDispatcher& d = AddDispatcher(w);
    std::vector<std::pair<int, std::uint64_t>> ran;  // (entry, frame)
    // Entry 2 is already waiting when entry 1 queues entry 3, so 3 goes behind it, and 4 behind 3.
    // All four note frame 1, the first tick.
    d.Enqueue([&] {
        ran.push_back({1, w.clock().frameCount()});
        d.Enqueue([&] {
            ran.push_back({3, w.clock().frameCount()});
            d.Enqueue([&] { ran.push_back({4, w.clock().frameCount()}); });
        });
    });
    d.Enqueue([&] { ran.push_back({2, w.clock().frameCount()}); });
    w.tick(kFrame);
    const std::vector<std::pair<int, std::uint64_t>> expected = {{1, 1}, {2, 1}, {3, 1}, {4, 1}};
    EXPECT_EQ(ran, expected);
}

TEST(MainThreadDispatcher, QueuedRoutinesStartOnTheDispatcher) {
    engine::World w;
    MainThreadDispatcher& d = AddDispatcher(w);
    std::vector<std::uint64_t> frames;
    // The captures live in this lambda object and not in the coroutine's frame, so it must be a
    // named local that outlasts the ticks; calling a temporary lambda would leave the resumed
    // routine with dangling captures.
    auto routine = [&]() -> engine::Routine {
        frames.push_back(w.clock().frameCount());
        co_await engine::WaitFrames{2};
        frames.push_back(w.clock().frameCount());
    };
    d.Enqueue(routine());
    for (int i = 0; i < 4; ++i) w.tick(kFrame);
    // Started in frame 1, the routine waits two frames and resumes in frame 3; the fourth tick
    // adds nothing.
    EXPECT_EQ(frames, (std::vector<std::uint64_t>{1, 3}));
}

TEST(MainThreadDispatcher, WithoutADispatcherQueueingFailsWithItsError) {
    engine::World w;
    auto queue = MainThreadDispatcher::Queue(w);
    bool ran = false;
    EXPECT_FALSE(queue->Enqueue([&] { ran = true; }));
    w.tick(kFrame);
    EXPECT_FALSE(ran);
    EXPECT_EQ(w.log().errorCount(), 1u);
}
