// A queue of pointer actions played one frame at a time: press, move, release, drags along a
// line over N frames, waits in frames or seconds, and the back key. Input runs it at the start
// of every frame; the actions become ordinary pointer events, so scripted and real touches
// take the same path through Input and the UI.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

#include "engine/core/Math.h"

namespace engine {

class Input;

class PointerScript {
  public:
    /// Actions without a wait between them happen in the same frame.
    PointerScript& press(const Vector2& screen);
    PointerScript& move(const Vector2& screen);
    PointerScript& release(const Vector2& screen);
    /// Press and release in one frame.
    PointerScript& tap(const Vector2& screen);
    /// Moves from `from` to `to` over `frames` frames (at least 1), one step per frame, starting
    /// with the next frame; does not press or release.
    PointerScript& drag(const Vector2& from, const Vector2& to, int frames);
    /// press(from), drag(from, to, frames), release(to) in the frame of the last step.
    PointerScript& swipe(const Vector2& from, const Vector2& to, int frames);
    /// The actions after this one run `frames` frames later (0 = no wait).
    PointerScript& waitFrames(int frames);
    /// The actions after this one run in the first frame that starts at least `seconds` of
    /// unscaled time after this point was reached.
    PointerScript& waitSeconds(float seconds);
    PointerScript& backKey(bool down);

    /// Nothing left to play.
    bool idle() const { return actions_.empty(); }
    std::size_t pendingActions() const { return actions_.size(); }
    void clear();

    /// Pushes this frame's events into `input`; `now` is unscaled seconds since start.
    void step(Input& input, double now);

  private:
    enum class Kind { Press, Move, Release, WaitFrames, WaitSeconds, BackDown, BackUp };
    struct Action {
        Kind kind;
        Vector2 position{0.0f};
        int frames = 0;
        double seconds = 0.0;
    };

    std::deque<Action> actions_;
    std::uint64_t frame_ = 0;
    bool waiting_ = false;  ///< the front wait has been reached
    std::uint64_t resumeFrame_ = 0;
    double resumeTime_ = 0.0;
};

}  // namespace engine
