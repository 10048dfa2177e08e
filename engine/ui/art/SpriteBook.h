// Vector sprites: named recipes drawn with cairo into plain RGBA buffers at any pixel size, so
// they stay crisp on every screen. No device is touched: tests and tools draw them headless.
// The engine has no pictures of its own; whoever owns the pictures builds a book from its
// recipes and hands it to whatever draws (the window's UI painter turns an engine::Sprite, by
// name with an optional variant colour, into a texture with render()).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Math.h"

// cairo's own opaque context type; recipes that draw include <cairo.h> through VectorArt.h.
typedef struct _cairo cairo_t;  // NOLINT(bugprone-reserved-identifier): the name is cairo's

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

/// A drawing colour, 0..1 a channel.
struct Rgb {
    double r, g, b;
};

/// What a drawing gets: its box in canvas units and the variant colour, if any.
struct Canvas {
    cairo_t* cr;
    double w;
    double h;
    std::optional<Rgb> variant;
    Rgb main(Rgb fallback) const { return variant.value_or(fallback); }
};

struct SpriteRecipe {
    SpriteInfo info;
    std::function<void(const Canvas&)> draw;  ///< works in the sprite's canvas units
};

constexpr int kMaxSide = 4096;  ///< largest width or height render() draws

class SpriteBook {
  public:
    /// The first recipe of a name wins.
    explicit SpriteBook(std::vector<SpriteRecipe> recipes);

    /// Every sprite in the book, in the order of its recipes.
    const std::vector<SpriteInfo>& sprites() const { return infos_; }
    /// The sprite of that name; none when unknown.
    std::optional<SpriteInfo> find(const std::string& name) const;

    /// Draws the sprite at `widthPx` × `heightPx`. `variant` recolours the drawing's main colour
    /// (button face, card background, bar fill). An unknown name gives a transparent image, a size
    /// outside 1..kMaxSide draws at the clamped size; either way `error` says why, never a crash.
    Image render(const std::string& spriteName, int widthPx, int heightPx,
                 std::optional<Color> variant = std::nullopt) const;

    /// Every sprite on one labelled grid, `cellPx` square each, over a checker that shows alpha.
    Image contactSheet(int cellPx = 160) const;

  private:
    const SpriteRecipe* recipeOf(const std::string& name) const;

    std::vector<SpriteRecipe> recipes_;
    std::vector<SpriteInfo> infos_;
    std::unordered_map<std::string, std::size_t> index_;
};

/// Writes a PNG; false with `error` ("file: problem") when it cannot.
bool writePng(const Image& image, const std::string& file, std::string& error);

}  // namespace engine::art
