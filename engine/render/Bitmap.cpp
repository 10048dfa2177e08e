/*
 * Pixel work on RGBA8 images held in memory: a box resize, a difference measure and an alpha
 * blend. Each function walks pixels by row and column or by flat index, and none keeps state
 * between calls. The resize returns a new image, the comparison only reads, and the blend writes
 * into its bottom image.
 */
#include "engine/render/Bitmap.h"

#include <algorithm>
#include <cstdlib>

namespace engine {

Bitmap resizeBitmap(const Bitmap& src, int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    Bitmap out(width, height);
    if (src.empty()) return out;
    for (int y = 0; y < height; ++y) {
        // Source rows y0 up to but excluding y1 feed this output row: 5 rows shrunk to 2 split
        // into 0-1 and 2-4. When enlarging, the two quotients can be equal, so the max keeps one
        // row in the box and n above zero.
        const int y0 = y * src.height / height, y1 = std::max(y0 + 1, (y + 1) * src.height / height);
        for (int x = 0; x < width; ++x) {
            const int x0 = x * src.width / width, x1 = std::max(x0 + 1, (x + 1) * src.width / width);
            unsigned sum[4] = {0, 0, 0, 0};
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx) {
                    const std::uint8_t* p = src.pixel(sx, sy);
                    for (int c = 0; c < 4; ++c) sum[c] += p[c];
                }
            const unsigned n = static_cast<unsigned>((y1 - y0) * (x1 - x0));
            std::uint8_t* d = out.pixel(x, y);
            // Adding n / 2 rounds to nearest: a sum of 7 over 4 pixels gives 2, not 1.
            for (int c = 0; c < 4; ++c) d[c] = static_cast<std::uint8_t>((sum[c] + n / 2) / n);
        }
    }
    return out;
}

BitmapDifference compareBitmaps(const Bitmap& a, const Bitmap& b, int threshold) {
    // Two empty images also get the worst result, which keeps the divisions below away from zero
    // pixels.
    if (a.width != b.width || a.height != b.height || a.empty()) return {255.0, 1.0};
    double total = 0.0;
    std::size_t bad = 0;
    const std::size_t pixels = static_cast<std::size_t>(a.width) * a.height;
    for (std::size_t i = 0; i < pixels; ++i) {
        int worst = 0;
        for (int c = 0; c < 4; ++c) {
            const int d = std::abs(static_cast<int>(a.rgba[i * 4 + c]) - static_cast<int>(b.rgba[i * 4 + c]));
            total += d;
            worst = std::max(worst, d);
        }
        // A pixel counts once, by its worst channel, and a difference equal to the threshold still
        // passes.
        if (worst > threshold) ++bad;
    }
    return {total / static_cast<double>(pixels * 4), static_cast<double>(bad) / static_cast<double>(pixels)};
}

void compositeOver(Bitmap& bottom, const Bitmap& top, int ox, int oy) {
    for (int y = 0; y < top.height; ++y)
        for (int x = 0; x < top.width; ++x) {
            const int bx = x + ox, by = y + oy;
            if (bx < 0 || by < 0 || bx >= bottom.width || by >= bottom.height) continue;
            const std::uint8_t* s = top.pixel(x, y);
            std::uint8_t* d = bottom.pixel(bx, by);
            const float sa = s[3] / 255.0f, da = d[3] / 255.0f;
            const float oa = sa + da * (1.0f - sa);
            for (int c = 0; c < 3; ++c) {
                // Colours are stored unmultiplied, so the weighted sum is divided by the resulting
                // alpha; where both pixels are fully transparent that alpha is 0 and the colour
                // becomes black.
                const float v = oa > 0.0f ? (s[c] * sa + d[c] * da * (1.0f - sa)) / oa : 0.0f;
                d[c] = static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f));
            }
            d[3] = static_cast<std::uint8_t>(std::clamp(oa * 255.0f, 0.0f, 255.0f));
        }
}

}  // namespace engine
