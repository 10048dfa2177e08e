// Sprite recipes drawn with cairo (desktop only): a recipe draws in its sprite's canvas units and
// the book built from recipes rasterises them at the asked pixels into straight RGBA. Also the
// contact sheet of a set of recipes and PNG writing through cairo.
#pragma once

#include <cairo.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/ui/art/SpriteBook.h"

namespace engine::art {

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

/// The book whose pictures are the recipes drawn at the asked size; the first recipe of a name wins.
SpriteBook cairoSpriteBook(std::vector<SpriteRecipe> recipes);

/// Every recipe on one labelled grid, `cellPx` square each (clamped to 32..512), over a checker
/// that shows alpha.
Image contactSheet(const std::vector<SpriteRecipe>& recipes, int cellPx = 160);

/// Writes a PNG; false with `error` ("file: problem") when it cannot.
bool writePng(const Image& image, const std::string& file, std::string& error);

}  // namespace engine::art
