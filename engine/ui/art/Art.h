// The game's sprite art: vector drawings (cards, buttons, icons, boss portraits, marks, the
// tutorial hand, panels, bars, rings) rasterised with cairo into plain RGBA buffers at any
// pixel size, so they stay crisp on every screen. No device is touched: tests and tools draw
// them headless. The renderer turns an engine::Sprite (by name, with an optional variant
// colour) into a texture with render().
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Math.h"

namespace engine::art {

/// Straight (not premultiplied) RGBA, 8 bits a channel, rows from the top.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  ///< width × height × 4 bytes
    std::string error;               ///< why the picture is a fallback; empty when all went well

    bool ok() const { return error.empty(); }
    /// Channel c (0 = red … 3 = alpha) of pixel (x, y). [x < width, y < height]
    std::uint8_t at(int x, int y, int c) const {
        return rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4 +
                    static_cast<std::size_t>(c)];
    }
};

struct SpriteInfo {
    std::string name;
    Vector2 nativeSize;  ///< canvas units (1080-wide reference canvas)
    bool stretches;      ///< lays itself out in any aspect (panels, buttons, bars); else keeps its shape, centred
};

/// Every sprite there is, in a stable order.
const std::vector<SpriteInfo>& sprites();
/// The sprite of that name; none when unknown.
std::optional<SpriteInfo> find(const std::string& name);

constexpr int kMaxSide = 4096;  ///< largest width or height render() draws

/// Draws the sprite at `widthPx` × `heightPx`. `variant` recolours the drawing's main colour
/// (button face, card background, bar fill). An unknown name or a size outside 1..kMaxSide gives
/// a transparent (clamped) image with `error` set, never a crash.
Image render(const std::string& spriteName, int widthPx, int heightPx, std::optional<Color> variant = std::nullopt);

/// Every sprite on one labelled grid, `cellPx` square each, over a checker that shows alpha.
Image contactSheet(int cellPx = 160);

/// Writes a PNG; false with `error` ("file: problem") when it cannot.
bool writePng(const Image& image, const std::string& file, std::string& error);

}  // namespace engine::art
