// Sprites: named pictures handed out as plain RGBA buffers at any pixel size. The book holds
// each sprite's info (native size, whether it stretches) and one picture function that makes the
// pixels: cairo recipes on the desktop (engine/ui/art/cairo/), a resampled bake in the browser
// (BakedSprites.h). No device is touched: tests and tools draw them headless. The engine has no
// pictures of its own; whoever owns the pictures builds the book and hands it to whatever draws.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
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

/// Fills `out` (already `width` × `height`, transparent) with the sprite's picture, recoloured by
/// `variant` when given; may set `out.error`.
using SpritePicture = std::function<void(const SpriteInfo& sprite, std::optional<Color> variant, Image& out)>;

constexpr int kMaxSide = 4096;  ///< largest width or height render() draws

class SpriteBook {
  public:
    /// The first info of a name wins a lookup.
    SpriteBook(std::vector<SpriteInfo> sprites, SpritePicture picture);

    /// Every sprite in the book, in the order given.
    const std::vector<SpriteInfo>& sprites() const { return infos_; }
    /// The sprite of that name; none when unknown.
    std::optional<SpriteInfo> find(const std::string& name) const;

    /// The sprite at `widthPx` × `heightPx`. `variant` recolours the drawing's main colour
    /// (button face, card background, bar fill). An unknown name gives a transparent image, a size
    /// outside 1..kMaxSide draws at the clamped size; either way `error` says why, never a crash.
    Image render(const std::string& spriteName, int widthPx, int heightPx,
                 std::optional<Color> variant = std::nullopt) const;

  private:
    std::vector<SpriteInfo> infos_;
    std::unordered_map<std::string, std::size_t> index_;
    SpritePicture picture_;
};

/// "#RRGGBB" of a variant colour, channels clamped to 0..1: how bakes name a variant.
std::string variantKey(const Color& variant);

}  // namespace engine::art
