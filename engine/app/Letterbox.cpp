// Portrait letterbox arithmetic.
#include "engine/app/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace engine {

// The view spans the full window height and narrows only when the window is wider than maxAspect
// allows. A 1920 x 1080 window at 0.5625 gives 607.5, rounded to 608, with x = (1920 - 608) / 2 =
// 656.
ViewRect portraitView(int windowWidth, int windowHeight, float maxAspect) {
    const int ww = std::max(windowWidth, 1), wh = std::max(windowHeight, 1);
    ViewRect view{0, 0, ww, wh};
    if (maxAspect <= 0.0f || static_cast<float>(ww) <= static_cast<float>(wh) * maxAspect) return view;
    view.width = std::max(1, static_cast<int>(std::lround(static_cast<float>(wh) * maxAspect)));
    view.x = (ww - view.width) / 2;
    return view;
}

// In a view at x = 656 and 608 wide, pixel 960 on a 720 wide target gives 304 / 608 * 720 = 360.
Vector2 windowToView(const ViewRect& view, Vector2 windowPixel, int targetWidth, int targetHeight) {
    const float w = static_cast<float>(std::max(view.width, 1)), h = static_cast<float>(std::max(view.height, 1));
    return {(windowPixel.x - static_cast<float>(view.x)) / w * static_cast<float>(targetWidth),
            (windowPixel.y - static_cast<float>(view.y)) / h * static_cast<float>(targetHeight)};
}

ViewRect renderSizeFor(const ViewRect& view, int maxHeight) {
    ViewRect out{0, 0, view.width, view.height};
    if (out.height > maxHeight) {
        // The width follows the view's aspect: 1080 x 1920 capped at 1280 becomes 720 x 1280.
        out.width = static_cast<int>(std::nearbyint(static_cast<float>(view.width) / static_cast<float>(view.height) *
                                                    static_cast<float>(maxHeight)));
        out.height = maxHeight;
    }
    out.width = std::max(out.width, 1);
    out.height = std::max(out.height, 1);
    return out;
}

}  // namespace engine
