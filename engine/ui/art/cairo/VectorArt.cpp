/*
 * Shape functions put a path on the cairo context and fill functions paint it, so a recipe calls a
 * shape first and then fill() or fillOutlined(). roundRect, circle and ellipse add a sub-path to
 * the pending path, while star, heart and bolt drop the pending path before they begin.
 * verticalGradient() paints nothing: it installs a source for a plain cairo_fill, and a later
 * fill() would replace it with its own colour.
 */
#include "engine/ui/art/cairo/VectorArt.h"

#include <algorithm>
#include <cmath>

namespace engine::art {

void setSource(cairo_t* cr, Rgb c, double alpha) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

void roundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // A radius over half the shorter side would make the corner arcs overlap: a 40 by 10 box asked
    // for 8 gets 5, so its short ends become half circles.
    r = std::min({r, w / 2, h / 2});
    // cairo_arc draws a line from the current point to the arc's start; a fresh sub-path has no
    // such point.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

void circle(cairo_t* cr, double x, double y, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x, y, r, 0, 2 * kPi);
}

void ellipse(cairo_t* cr, double x, double y, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    // A unit circle under a scaled matrix becomes the ellipse. Both radii must be non-zero, as
    // cairo rejects a matrix it cannot invert. Restoring before any stroke keeps the line width
    // even.
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
}

void star(cairo_t* cr, double x, double y, double outer, double inner, int points) {
    cairo_new_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        // Y grows downwards, so minus a quarter turn points up. Five points step by 36 degrees,
        // even steps on the outer radius and odd ones on the inner.
        const double a = -kPi / 2 + i * kPi / points;
        const double r = i % 2 ? inner : outer;
        cairo_line_to(cr, x + r * std::cos(a), y + r * std::sin(a));
    }
    cairo_close_path(cr);
}

void heart(cairo_t* cr, double x, double y, double s) {
    cairo_new_path(cr);
    cairo_move_to(cr, x, y + s * 0.9);
    cairo_curve_to(cr, x - s * 1.3, y + s * 0.1, x - s * 0.9, y - s * 1.0, x, y - s * 0.45);
    cairo_curve_to(cr, x + s * 0.9, y - s * 1.0, x + s * 1.3, y + s * 0.1, x, y + s * 0.9);
    cairo_close_path(cr);
}

void bolt(cairo_t* cr, double x, double y, double s) {
    const double pts[][2] = {{0.15, -1.0}, {-0.55, 0.12}, {-0.05, 0.12}, {-0.25, 1.0},
                             {0.55, -0.2}, {0.05, -0.2},  {0.35, -1.0}};
    cairo_new_path(cr);
    for (const auto& p : pts) cairo_line_to(cr, x + p[0] * s, y + p[1] * s);
    cairo_close_path(cr);
}

void fill(cairo_t* cr, Rgb c, double alpha) {
    setSource(cr, c, alpha);
    cairo_fill(cr);
}

void fillOutlined(cairo_t* cr, Rgb fill, Rgb outline, double line, double alpha) {
    setSource(cr, fill, alpha);
    // The path has to survive the fill for the stroke below. `alpha` fades the fill alone; the
    // outline stays opaque.
    cairo_fill_preserve(cr);
    setSource(cr, outline);
    cairo_set_line_width(cr, line);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

void verticalGradient(cairo_t* cr, double y0, double y1, Rgb top, Rgb bottom) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgb(p, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(p, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, p);
    // The context holds its own reference, so this releases only the local one.
    cairo_pattern_destroy(p);
}

void label(cairo_t* cr, const char* text, double x, double y, double size, Rgb colour, Rgb outlineColour,
           double outline) {
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text, &e);
    // Centres the inked box rather than the pen advance: the bearings are the offset from the pen
    // position to that box.
    cairo_move_to(cr, x - e.width / 2 - e.x_bearing, y - e.height / 2 - e.y_bearing);
    cairo_text_path(cr, text);
    if (outline > 0) {
        setSource(cr, outlineColour);
        cairo_set_line_width(cr, outline);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        // Stroked before the fill, which then covers the inner half of the line, leaving about
        // half of `outline` visible.
        cairo_stroke_preserve(cr);
    }
    fill(cr, colour);
}

}  // namespace engine::art
