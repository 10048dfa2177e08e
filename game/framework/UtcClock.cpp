#include "game/framework/UtcClock.h"

#include "engine/scene/World.h"

namespace NLX::Ultilities {

namespace {
struct UtcClockSlot {
    std::shared_ptr<UtcClock> clock = std::make_shared<UtcClock>();
};
}  // namespace

std::shared_ptr<UtcClock> UtcClock::Of(engine::World& world) { return world.state<UtcClockSlot>().clock; }

UtcClock::TimePoint UtcClock::Now() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return fixed_ ? *fixed_ : std::chrono::system_clock::now();
}

void UtcClock::Set(TimePoint t) {
    std::lock_guard<std::mutex> lock(mutex_);
    fixed_ = t;
}

void UtcClock::Advance(std::chrono::system_clock::duration by) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!fixed_) fixed_ = std::chrono::system_clock::now();
    *fixed_ += by;
}

void UtcClock::UseSystemClock() {
    std::lock_guard<std::mutex> lock(mutex_);
    fixed_.reset();
}

}  // namespace NLX::Ultilities
