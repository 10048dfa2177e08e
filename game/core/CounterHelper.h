// The game's queue of delayed actions: run an action once after a delay, or several times with
// that delay between runs. Driven by game (scaled) time; survives scene loads; only ClearQueue
// empties it. Process-wide.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "game/framework/Singleton.h"

class CounterHelper : public PersistentSingleton<CounterHelper> {
  public:
    struct TimedAction {
        float executeTime = 0.0f;  ///< game-clock seconds at which it is due
        float delayTime = 0.0f;    ///< the delay it was queued with (again on each repeat)
        std::function<void()> action;
        std::int32_t loopTimes = 1;  ///< runs left including this one; <= 0 = endless
    };

    explicit CounterHelper(engine::GameObject& owner);

    void onUpdate() override;

    /// Due at clock + delay; runs `loopTime` times in all (<= 0: until ClearQueue). Entries with
    /// equal due times run in the order they were queued; a 0 delay queued from a running
    /// action runs in the same frame.
    void QueueAction(float delayInSeconds, std::function<void()> actionToExecute, int loopTime = 1);
    /// Countdown in whole seconds: `action` now and each second while time - n >= timeEnd, then
    /// `actionEnd`. Either may be empty.
    void CountTime(float time, float timeEnd, std::function<void()> action, std::function<void()> actionEnd);
    /// Drops every queued action; a repeating action that is running now is not queued again.
    void ClearQueue();

    std::vector<TimedAction> queuedActions;  ///< sorted by executeTime, earliest first

  private:
    void Insert(TimedAction entry);
    std::uint64_t clearCount_ = 0;
};
