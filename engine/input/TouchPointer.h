// Touches and a mouse as the one primary pointer, for a backend whose events come as plain
// numbers (the page's touch and mouse events). Positions arrive in the backend's units with a
// top-left origin (CSS pixels on a page) and leave as render-target pixels with the origin at the
// bottom-left, through the letterboxed rectangle the picture is shown in.
#pragma once

#include <optional>

#include "engine/app/Letterbox.h"
#include "engine/core/Math.h"

namespace engine {

class Input;

class TouchPointer {
  public:
    /// The render target (`targetWidth` × `targetHeight` pixels) is shown in `shown`, drawable
    /// pixels with a bottom-left origin, of a drawable `drawableHeight` pixels high that has
    /// `drawableScale` pixels per input unit.
    void setMapping(const ViewRect& shown, int drawableHeight, float drawableScale, int targetWidth, int targetHeight);
    Vector2 toTarget(float x, float y) const;

    /// Each returns whether the event moved the pointer (false when the rules ignore it).
    /// The primary mouse button; ignored while a finger holds the pointer.
    bool mouseDown(float x, float y, Input& input);
    bool mouseMove(float x, float y, Input& input);
    bool mouseUp(float x, float y, Input& input);

    /// With multi-touch off only the first finger counts until it lifts; with it on, a new finger
    /// takes the pointer over. A cancelled touch ends like a lifted one.
    bool touchStart(long id, float x, float y, Input& input, bool multiTouch);
    bool touchMove(long id, float x, float y, Input& input);
    bool touchEnd(long id, float x, float y, Input& input);
    bool fingerDown() const { return finger_.has_value(); }

  private:
    ViewRect shown_{};
    int drawableHeight_ = 1;
    float drawableScale_ = 1.0f;
    int targetWidth_ = 1, targetHeight_ = 1;
    std::optional<long> finger_;
    bool mouseDown_ = false;
};

}  // namespace engine
