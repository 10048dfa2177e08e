// Drawing tools for sprite recipes: colours, the common path shapes and fills on a cairo
// context. Paths start a new sub-path, so shapes can be combined before one fill.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <numbers>

#include "engine/ui/art/cairo/CairoSprites.h"

namespace engine::art {

constexpr double kPi = std::numbers::pi;

constexpr Rgb hex(std::uint32_t v) {
    return {((v >> 16) & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0, (v & 0xFF) / 255.0};
}
inline Rgb mix(Rgb a, Rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
inline Rgb lighter(Rgb c, double t) { return mix(c, {1, 1, 1}, t); }
inline Rgb darker(Rgb c, double t) { return mix(c, {0, 0, 0}, t); }

void setSource(cairo_t* cr, Rgb c, double alpha = 1.0);

void roundRect(cairo_t* cr, double x, double y, double w, double h, double r);
void circle(cairo_t* cr, double x, double y, double r);
void ellipse(cairo_t* cr, double x, double y, double rx, double ry);
/// A star of `points` tips around (x, y), the first pointing up.
void star(cairo_t* cr, double x, double y, double outer, double inner, int points);
/// A heart of about 2.6 `s` wide around (x, y).
void heart(cairo_t* cr, double x, double y, double s);
/// A lightning bolt 2 `s` tall around (x, y).
void bolt(cairo_t* cr, double x, double y, double s);

void fill(cairo_t* cr, Rgb c, double alpha = 1.0);
/// Fills the current path, then strokes it with a round-joined outline.
void fillOutlined(cairo_t* cr, Rgb fill, Rgb outline, double line, double alpha = 1.0);
/// Sets a top-to-bottom gradient as the source.
void verticalGradient(cairo_t* cr, double y0, double y1, Rgb top, Rgb bottom);
/// Bold text centred on (x, y), outlined when `outline` > 0.
void label(cairo_t* cr, const char* text, double x, double y, double size, Rgb colour, Rgb outlineColour,
           double outline);

}  // namespace engine::art
