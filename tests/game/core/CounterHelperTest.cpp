// The delayed-action queue: repeats, same-time order, zero delays inside actions, clearing, and
// the whole-second countdown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/World.h"
#include "engine/time/Clock.h"
#include "game/core/CounterHelper.h"

namespace {

// Quarter-second frames keep every due time exact in floats.
constexpr float kFrame = 0.25f;

// The world must stay declared before counter, because members are initialised in that order and
// Instance needs a built world. runFor(0.75f) makes three ticks, at t = 0, 0.25 and 0.5; the small
// slack stops rounding from adding a fourth.
struct CounterFixture : ::testing::Test {
    engine::World w;
    CounterHelper* counter = CounterHelper::Instance(w);
    void runFor(float seconds) {
        for (float t = 0.0f; t < seconds - 1e-4f; t += kFrame) w.tick(kFrame);
    }
};

}  // namespace

TEST_F(CounterFixture, RepeatsRunOnceEachDelayForTheirCount) {
    struct Case {
        int loops;
        std::vector<float> expected;  // clock times of the runs within 5 s
    };
    const Case cases[] = {
        {1, {1.0f}},
        {3, {1.0f, 2.0f, 3.0f}},
        {0, {1.0f, 2.0f, 3.0f, 4.0f, 5.0f}},   // endless
        {-4, {1.0f, 2.0f, 3.0f, 4.0f, 5.0f}},  // endless too
    };
    // A new world for each case starts the clock at zero and leaves behind the endless actions of
    // the case before.
    for (const Case& c : cases) {
        engine::World world;
        CounterHelper* q = CounterHelper::Instance(world);
        std::vector<float> runs;
        q->QueueAction(
            1.0f, [&]() { runs.push_back(world.clock().time()); }, c.loops);
        // 20 frames of 0.25 s end exactly at 5.0, so the run due at that moment still counts.
        for (int i = 0; i < 20; ++i) world.tick(kFrame);
        EXPECT_EQ(runs, c.expected) << "loops " << c.loops;
    }
}

TEST_F(CounterFixture, EndlessRepeatStopsWhenTheQueueIsCleared) {
    int runs = 0;
    counter->QueueAction(
        1.0f, [&]() { ++runs; }, 0);
    runFor(3.0f);
    counter->ClearQueue();
    runFor(3.0f);
    EXPECT_EQ(runs, 3);
}

TEST_F(CounterFixture, RepeatingActionThatClearsTheQueueIsNotQueuedAgain) {
    int runs = 0;
    counter->QueueAction(
        1.0f,
        [&]() {
            ++runs;
            // The queue is cleared while its own action is running. The endless repeat must notice
            // this afterwards and not put itself back.
            counter->ClearQueue();
        },
        0);
    runFor(5.0f);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(counter->queuedActions.empty());
}

TEST_F(CounterFixture, EqualDueTimesRunInQueueOrderAndZeroDelaysRunInTheSameFrame) {
    std::string order;
    counter->QueueAction(
        1.0f,
        [&]() {
            order += "a";
            // Due at 1.0 like "b" but queued after it, so it runs last, still within this tick.
            counter->QueueAction(
                0.0f, [&]() { order += "c"; }, 1);
        },
        1);
    counter->QueueAction(
        0.5f, [&]() { order += "0"; }, 1);
    counter->QueueAction(
        1.0f, [&]() { order += "b"; }, 1);
    runFor(0.75f);
    EXPECT_EQ(order, "0");
    w.tick(kFrame);  // clock 1.0: both due ones, then the one queued meanwhile
    EXPECT_EQ(order, "0abc");
}

TEST_F(CounterFixture, CountdownRunsEachSecondThenTheEnd) {
    std::vector<float> ticks;
    float endAt = -1.0f;
    counter->CountTime(
        5.0f, 0.0f, [&]() { ticks.push_back(w.clock().time()); }, [&]() { endAt = w.clock().time(); });
    runFor(6.0f);
    // The entry at 0.0 comes before the first tick moves the clock, so CountTime makes that call
    // itself. The fifth second brings the end call in place of another tick.
    EXPECT_EQ(ticks, (std::vector<float>{0.0f, 1.0f, 2.0f, 3.0f, 4.0f}));
    EXPECT_EQ(endAt, 5.0f);
}
