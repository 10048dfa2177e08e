// The portrait letterbox every window backend shows the game through: the game's view keeps at
// most the portrait reference aspect (1080 : 1920), centred, and bars fill the rest of a wider
// window. A taller window is used whole (the canvas then grows taller, never wider). Pure
// arithmetic, shared by the desktop and web backends; pointer positions map back through it.
#pragma once

#include "engine/core/Math.h"

namespace engine {

/// Width over height of the canvases' reference resolution.
inline constexpr float kPortraitAspect = 1080.0f / 1920.0f;

/// A rectangle in window pixels, origin at the bottom-left.
struct ViewRect {
    int x = 0, y = 0;
    int width = 1, height = 1;  ///< [Limit: >= 1]
    bool operator==(const ViewRect&) const = default;
};

/// Where the game's view sits in a `windowWidth` × `windowHeight` window (sizes below 1 count as 1).
ViewRect portraitView(int windowWidth, int windowHeight, float maxAspect = kPortraitAspect);

/// Tallest picture the window backends render: a taller view is drawn at this height and scaled.
inline constexpr int kMaxRenderHeight = 1280;

/// The size the game renders at for `view`: the view's own, or at most `maxHeight` high with its
/// aspect kept. Both at least 1.
ViewRect renderSizeFor(const ViewRect& view, int maxHeight = kMaxRenderHeight);

/// A window pixel (bottom-left origin) as a pixel of a `targetWidth` × `targetHeight` picture
/// shown in `view`. Points on the bars fall outside 0..target, as they should: no widget is there.
Vector2 windowToView(const ViewRect& view, Vector2 windowPixel, int targetWidth, int targetHeight);

}  // namespace engine
