// The primary pointer, the device back key and the multi-touch switch. Window backends and
// tests push events between frames; `beginFrame()` applies them so that a whole frame sees one
// consistent state. Positions are screen pixels, origin at the BOTTOM-LEFT, y up (backends
// convert from their top-left coordinates). A scripted source feeds the same path for bots.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/PointerScript.h"

namespace engine {

class World;

/// One pointer or back-key event as Input receives it; `position` in screen pixels (none for
/// the back key).
struct PointerEvent {
    enum class Kind { Down, Move, Up, BackDown, BackUp };
    Kind kind;
    Vector2 position{0.0f};
};

class Input {
  public:
    explicit Input(World& world);
    ~Input();

    /// Start of a frame: applies, in order, the events pushed since the last frame and then the
    /// script's actions due now; the result is this frame's state.
    void beginFrame();

    // --- events, applied at the next beginFrame ------------------------------------------------
    void pointerDown(const Vector2& screen);
    void pointerMove(const Vector2& screen);
    void pointerUp(const Vector2& screen);
    void backKey(bool down);
    /// Events pushed since the last frame.
    std::size_t pendingEvents() const { return queue_.size(); }
    /// Drops the pending events after the first `count` (a replay ignores the device).
    void discardPendingFrom(std::size_t count);

    // --- this frame's state ---------------------------------------------------------------------
    bool pointerHeld() const { return held_; }
    /// Went down during this frame (a tap inside one frame reports pressed and released).
    bool pointerPressed() const { return pressed_; }
    bool pointerReleased() const { return released_; }
    /// Both happened this frame and the release came first (lift, then touch again).
    bool releasedBeforePress() const { return releasedFirst_; }
    /// Last known position, pixels from the bottom-left; kept after release.
    Vector2 pointerPosition() const { return position_; }
    /// Where the latest press went down.
    Vector2 pointerPressPosition() const { return pressPosition_; }
    /// Movement since the previous frame, pixels.
    Vector2 pointerDelta() const { return position_ - previousPosition_; }
    bool backKeyHeld() const { return backHeld_; }
    bool backKeyPressed() const { return backPressed_; }

    /// Stored only; the window backend honours it. On by default.
    bool multiTouchEnabled() const { return multiTouch_; }
    void setMultiTouchEnabled(bool enabled) { multiTouch_ = enabled; }

    /// The scripted pointer for tests and bots; it pushes through the same event path.
    PointerScript& script() { return script_; }

  private:
    using Kind = PointerEvent::Kind;

    World& world_;
    std::vector<PointerEvent> queue_;
    PointerScript script_;
    bool held_ = false;
    bool pressed_ = false;
    bool released_ = false;
    bool releasedFirst_ = false;
    Vector2 position_{0.0f};
    Vector2 previousPosition_{0.0f};
    Vector2 pressPosition_{0.0f};
    bool backHeld_ = false;
    bool backPressed_ = false;
    bool multiTouch_ = true;
};

}  // namespace engine
