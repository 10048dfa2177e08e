// "Now" in UTC for the framework, per World and replaceable: the app-open ads compare ages of
// hours, which tests cannot wait for, so they set or advance this clock instead. Thread-safe: SDK
// threads stamp load times with it. A headless world (and a replay) starts it at a fixed date and
// moves it on with the frame times, so that a seeded run reads the same dates every time; a
// window reads the system clock.
#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>

namespace engine {
class Clock;
class World;
}  // namespace engine

namespace NLX::Ultilities {

class UtcClock {
  public:
    using TimePoint = std::chrono::system_clock::time_point;

    /// The World's clock (main thread); SDK threads keep the shared reference.
    static std::shared_ptr<UtcClock> Of(engine::World& world);

    TimePoint Now() const;
    /// Freezes the clock at `t`.
    void Set(TimePoint t);
    /// Moves a frozen clock on (freezing it at the system time first if it was running).
    void Advance(std::chrono::system_clock::duration by);
    /// Back to the system clock.
    void UseSystemClock();
    /// From now on `start` plus the unscaled time `clock` has run (the clock must outlive this).
    void FollowGameTime(TimePoint start, const engine::Clock& clock);

  private:
    TimePoint Current() const;  // with the lock held

    mutable std::mutex mutex_;
    std::optional<TimePoint> fixed_;
    std::optional<TimePoint> gameStart_;
    const engine::Clock* gameClock_ = nullptr;
};

}  // namespace NLX::Ultilities
