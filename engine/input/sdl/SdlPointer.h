// Mouse and touch as the one primary pointer, Escape as the back key. Window coordinates
// (top-left origin, points) become render-target pixels with the origin at the bottom-left,
// through the letterboxed rectangle the picture is shown in.
#pragma once

#include <SDL.h>

#include <array>

#include "engine/core/Math.h"
#include "engine/input/TouchPointer.h"

namespace engine {

class Input;

class SdlPointer {
  public:
    /// Where the render target (`targetWidth` × `targetHeight` pixels) is shown, in drawable
    /// pixels of a window whose drawable is `drawableScale` times its size in points.
    void setMapping(const std::array<int, 4>& shownRect, int drawableHeight, float drawableScale, int targetWidth,
                    int targetHeight);
    /// Feeds one SDL event; returns true when it was a pointer or back-key event.
    /// With multi-touch off only the first finger counts; with it on, a new finger takes over.
    bool handle(const SDL_Event& event, Input& input, bool multiTouch);
    Vector2 toTarget(float windowX, float windowY) const { return pointer_.toTarget(windowX, windowY); }

  private:
    TouchPointer pointer_;  ///< the one-pointer rules, shared with the browser's backend
    int windowWidthPoints_ = 1, windowHeightPoints_ = 1;
};

}  // namespace engine
