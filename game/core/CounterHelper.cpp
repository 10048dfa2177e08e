#include "game/core/CounterHelper.h"

#include <utility>

#include "engine/log/Log.h"
#include "engine/time/Clock.h"

namespace {
// A repeat queued with no delay runs again in the same frame; this bound keeps such an endless
// repeat from freezing the frame (the rest waits for the next frame).
constexpr int kMaxRunsPerFrame = 100000;
}  // namespace

CounterHelper::CounterHelper(engine::GameObject& owner) : PersistentSingleton<CounterHelper>(owner) {}

void CounterHelper::QueueAction(float delayInSeconds, std::function<void()> actionToExecute, int loopTime) {
    Insert(TimedAction{clock().time() + delayInSeconds, delayInSeconds, std::move(actionToExecute), loopTime});
}

void CounterHelper::Insert(TimedAction entry) {
    auto it = queuedActions.begin();
    while (it != queuedActions.end() && it->executeTime <= entry.executeTime) ++it;
    queuedActions.insert(it, std::move(entry));
}

void CounterHelper::onUpdate() {
    const float now = clock().time();
    int runs = 0;
    while (!queuedActions.empty() && now >= queuedActions.front().executeTime) {
        if (++runs > kMaxRunsPerFrame) {
            log().error("CounterHelper: more than 100000 delayed actions due in one frame; the rest run next frame.");
            return;
        }
        // Taken off the queue before it runs, so an action may queue, or clear, freely.
        TimedAction due = std::move(queuedActions.front());
        queuedActions.erase(queuedActions.begin());
        const std::uint64_t clearsBefore = clearCount_;
        if (due.action) due.action();
        if (due.loopTimes != 1 && clearCount_ == clearsBefore) {
            // Endless repeats stay at 0 instead of counting down towards the integer limit.
            const int left = due.loopTimes <= 0 ? 0 : due.loopTimes - 1;
            QueueAction(due.delayTime, std::move(due.action), left);
        }
    }
}

void CounterHelper::CountTime(float time, float timeEnd, std::function<void()> action,
                              std::function<void()> actionEnd) {
    time -= 1.0f;
    if (time >= timeEnd) {
        if (action) action();
        QueueAction(
            1.0f,
            [this, time, timeEnd, action = std::move(action), actionEnd = std::move(actionEnd)]() {
                CountTime(time, timeEnd, action, actionEnd);
            },
            1);
    } else if (actionEnd) {
        actionEnd();
    }
}

void CounterHelper::ClearQueue() {
    queuedActions.clear();
    ++clearCount_;
}
