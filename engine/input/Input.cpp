#include "engine/input/Input.h"

#include "engine/app/Replay.h"
#include "engine/scene/WorldSystems.h"
#include "engine/time/Clock.h"

namespace engine {

Input::Input(World& world) : world_(world) {}
Input::~Input() = default;

void Input::pointerDown(const Vector2& screen) { queue_.push_back({Kind::Down, screen}); }
void Input::pointerMove(const Vector2& screen) { queue_.push_back({Kind::Move, screen}); }
void Input::pointerUp(const Vector2& screen) { queue_.push_back({Kind::Up, screen}); }
void Input::backKey(bool down) { queue_.push_back({down ? Kind::BackDown : Kind::BackUp, Vector2(0.0f)}); }

void Input::discardPendingFrom(std::size_t count) {
    if (count < queue_.size()) queue_.resize(count);
}

void Input::beginFrame() {
    ReplaySession& replay = replayOf(world_);
    // Script actions come after the events pushed since the last frame: they happen at its start.
    script_.step(*this, clockOf(world_).realtimeSinceStartup());
    replay.pointerFrame(world_, queue_);

    pressed_ = released_ = releasedFirst_ = backPressed_ = false;
    previousPosition_ = position_;
    for (const PointerEvent& e : queue_) {
        switch (e.kind) {
            case Kind::Down:
                // A second down without an up (a lost event) starts a fresh press.
                if (released_) releasedFirst_ = true;
                held_ = true;
                pressed_ = true;
                position_ = pressPosition_ = e.position;
                break;
            case Kind::Move:
                position_ = e.position;
                break;
            case Kind::Up:
                if (!held_) break;  // an up without a down carries no press to end
                held_ = false;
                released_ = true;
                position_ = e.position;
                break;
            case Kind::BackDown:
                if (!backHeld_) backPressed_ = true;
                backHeld_ = true;
                break;
            case Kind::BackUp:
                backHeld_ = false;
                break;
        }
    }
    queue_.clear();
}

}  // namespace engine
