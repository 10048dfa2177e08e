/*
 * Keeps a queue of scripted pointer and key actions and plays it into Input's event queue. The
 * builder calls only append and return the script, so they can be chained; nothing happens until
 * step() runs, once per frame. Each step carries out actions from the front until a wait holds it
 * up or the queue is empty, so actions with no wait between them land in the same frame.
 */
#include "engine/input/PointerScript.h"

#include <algorithm>

#include "engine/input/Input.h"

namespace engine {

PointerScript& PointerScript::press(const Vector2& screen) {
    actions_.push_back({Kind::Press, screen});
    return *this;
}
PointerScript& PointerScript::move(const Vector2& screen) {
    actions_.push_back({Kind::Move, screen});
    return *this;
}
PointerScript& PointerScript::release(const Vector2& screen) {
    actions_.push_back({Kind::Release, screen});
    return *this;
}
PointerScript& PointerScript::tap(const Vector2& screen) { return press(screen).release(screen); }

// Sends moves only, so the press and release are up to the caller, as in swipe(). Each move
// follows a one-frame wait: from x = 0 to x = 10 in 2 frames moves to 5, then to 10.
PointerScript& PointerScript::drag(const Vector2& from, const Vector2& to, int frames) {
    frames = std::max(frames, 1);
    for (int i = 1; i <= frames; ++i) {
        waitFrames(1);
        const float t = static_cast<float>(i) / static_cast<float>(frames);
        move(from + (to - from) * t);
    }
    return *this;
}

PointerScript& PointerScript::swipe(const Vector2& from, const Vector2& to, int frames) {
    return press(from).drag(from, to, frames).release(to);
}

PointerScript& PointerScript::waitFrames(int frames) {
    if (frames > 0) actions_.push_back({Kind::WaitFrames, Vector2(0.0f), frames});
    return *this;
}

PointerScript& PointerScript::waitSeconds(float seconds) {
    if (seconds > 0.0f) actions_.push_back({Kind::WaitSeconds, Vector2(0.0f), 0, seconds});
    return *this;
}

PointerScript& PointerScript::backKey(bool down) {
    actions_.push_back({down ? Kind::BackDown : Kind::BackUp});
    return *this;
}

void PointerScript::clear() {
    actions_.clear();
    // Left set, this would make the next script's first wait use the old resume point instead of
    // setting its own.
    waiting_ = false;
}

void PointerScript::step(Input& input, double now) {
    ++frame_;
    // Sums of frame times drift by a few ulps; a wait of exactly N frames' time must not slip.
    constexpr double kTimeSlack = 1e-6;
    while (!actions_.empty()) {
        Action& a = actions_.front();
        switch (a.kind) {
            case Kind::Press:
                input.pointerDown(a.position);
                break;
            case Kind::Move:
                input.pointerMove(a.position);
                break;
            case Kind::Release:
                input.pointerUp(a.position);
                break;
            case Kind::BackDown:
                input.backKey(true);
                break;
            case Kind::BackUp:
                input.backKey(false);
                break;
            case Kind::WaitFrames:
                // A wait is armed when it first reaches the front and stays there until due. One
                // frame armed in frame 7 resumes in frame 8, and the actions behind it run in that
                // same step.
                if (!waiting_) {
                    waiting_ = true;
                    resumeFrame_ = frame_ + static_cast<std::uint64_t>(a.frames);
                    return;
                }
                if (frame_ < resumeFrame_) return;
                waiting_ = false;
                break;
            case Kind::WaitSeconds:
                if (!waiting_) {
                    waiting_ = true;
                    resumeTime_ = now + a.seconds;
                    return;
                }
                if (now + kTimeSlack < resumeTime_) return;
                waiting_ = false;
                break;
        }
        // Reached only by an action carried out or a wait that is over; `a` refers to the front
        // element and is dead after this.
        actions_.pop_front();
    }
}

}  // namespace engine
