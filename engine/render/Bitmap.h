// A plain RGBA8 image (rows top to bottom): screenshots, sprite and text rasters, reference
// pictures. PNG reading and writing live with the window backend (engine/render/sdl/Png.h).
#pragma once

#include <cstdint>
#include <vector>

namespace engine {

struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  ///< width * height * 4 bytes, not premultiplied

    Bitmap() = default;
    Bitmap(int w, int h) : width(w), height(h), rgba(static_cast<std::size_t>(w) * h * 4, 0) {}
    bool empty() const { return width <= 0 || height <= 0; }
    std::uint8_t* pixel(int x, int y) { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
    const std::uint8_t* pixel(int x, int y) const { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
};

/// Draws `top` over `bottom` with its top-left corner at (`ox`, `oy`), straight alpha; what falls
/// outside `bottom` is dropped.
void compositeOver(Bitmap& bottom, const Bitmap& top, int ox, int oy);

/// Box-filtered copy at another size (reference pictures are small). [Limit: w, h >= 1]
Bitmap resizeBitmap(const Bitmap& src, int width, int height);

struct BitmapDifference {
    double meanAbsolute = 0.0;     ///< mean over all channels, 0..255
    double worstPixelShare = 0.0;  ///< share of pixels with a channel off by more than the threshold
};
/// Compares two images of the same size; a size mismatch reports the worst difference.
BitmapDifference compareBitmaps(const Bitmap& a, const Bitmap& b, int pixelThreshold = 40);

}  // namespace engine
