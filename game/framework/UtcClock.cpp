/*
 * Keeps one clock in each World's state and answers from the first source that is set: a frozen
 * time, then a start date plus game time, then the system clock. The setters choose the source by
 * filling or clearing those fields under the mutex that Now() also takes.
 */
#include "game/framework/UtcClock.h"

#include "engine/scene/World.h"
#include "engine/time/Clock.h"

namespace NLX::Ultilities {

namespace {
struct UtcClockSlot {
    std::shared_ptr<UtcClock> clock;
};
}  // namespace

std::shared_ptr<UtcClock> UtcClock::Of(engine::World& world) {
    UtcClockSlot& slot = world.state<UtcClockSlot>();
    if (!slot.clock) {
        slot.clock = std::make_shared<UtcClock>();
        if (const std::optional<std::int64_t> start = engine::fixedUtcStart(world.config()))
            slot.clock->FollowGameTime(TimePoint(std::chrono::seconds(*start)), world.clock());
    }
    return slot.clock;
}

UtcClock::TimePoint UtcClock::Current() const {
    if (fixed_) return *fixed_;
    if (gameStart_ && gameClock_)
        return *gameStart_ + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                                 std::chrono::duration<double>(gameClock_->realtimeSinceStartup()));
    return std::chrono::system_clock::now();
}

UtcClock::TimePoint UtcClock::Now() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return Current();
}

void UtcClock::FollowGameTime(TimePoint start, const engine::Clock& clock) {
    std::lock_guard<std::mutex> lock(mutex_);
    // A frozen time outranks game time in Current(), so it must be cleared for the new start to
    // show.
    fixed_.reset();
    gameStart_ = start;
    gameClock_ = &clock;
}

void UtcClock::Set(TimePoint t) {
    std::lock_guard<std::mutex> lock(mutex_);
    fixed_ = t;
}

void UtcClock::Advance(std::chrono::system_clock::duration by) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Calls Current(), not Now(): the mutex is already held and is not recursive. Game time counts
    // as running too, so it is frozen at its present value first.
    if (!fixed_) fixed_ = Current();
    *fixed_ += by;
}

void UtcClock::UseSystemClock() {
    std::lock_guard<std::mutex> lock(mutex_);
    fixed_.reset();
    gameStart_.reset();
    gameClock_ = nullptr;
}

}  // namespace NLX::Ultilities
