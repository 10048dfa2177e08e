// Rasterising sprite recipes with cairo into straight RGBA, one at a time for the book or all on
// a contact sheet, and PNG files through cairo.
#include "engine/ui/art/cairo/CairoSprites.h"

#include <algorithm>
#include <memory>
#include <unordered_map>

namespace engine::art {

namespace {

// --- rasterising ---------------------------------------------------------------------------------

/// cairo keeps premultiplied native-endian ARGB words; the renderer wants straight RGBA bytes.
void unpremultiply(cairo_surface_t* surface, Image& image) {
    // Drawing still pending in cairo must reach the pixel memory before it is read directly.
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < image.height; ++y) {
        // Rows lie stride bytes apart, which may be more than width * 4, so each row start is
        // computed from the stride.
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < image.width; ++x) {
            const std::uint32_t p = row[x];
            const std::uint32_t a = p >> 24;
            std::uint8_t* out = &image.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                                             static_cast<std::size_t>(x)) *
                                            4];
            // Divides the alpha back out, rounding to nearest: c = 64 at a = 128 gives (16320 +
            // 64) / 128 = 128. Alpha 0 has no colour to recover and would divide by zero, so it
            // gives 0; the cap keeps a channel larger than its alpha from wrapping in the byte.
            const auto un = [a](std::uint32_t c) {
                return static_cast<std::uint8_t>(a == 0 ? 0 : std::min<std::uint32_t>(255, (c * 255 + a / 2) / a));
            };
            out[0] = un((p >> 16) & 0xFF);
            out[1] = un((p >> 8) & 0xFF);
            out[2] = un(p & 0xFF);
            out[3] = static_cast<std::uint8_t>(a);
        }
    }
}

// Draws one recipe into a widthPx by heightPx box at the current origin. The recipe always works
// in its own canvas units, and the scale set here maps them to pixels; save and restore keep that
// scale from reaching the caller's next drawing.
void drawInto(cairo_t* cr, const SpriteRecipe& recipe, double widthPx, double heightPx, std::optional<Rgb> variant) {
    const double nw = recipe.info.nativeSize.x, nh = recipe.info.nativeSize.y;
    cairo_save(cr);
    if (recipe.info.stretches) {
        // Lay out in the requested aspect at the scale the shorter side gives.
        const double k = std::min(widthPx / nw, heightPx / nh);
        cairo_scale(cr, k, k);
        recipe.draw({cr, widthPx / k, heightPx / k, variant});
    } else {
        // The same 100x50 sprite in a 300x100 box also gets k = 2 but stays 200x100 pixels, moved
        // right by 50 to sit centred. The translation comes before the scale so that it is
        // measured in pixels.
        const double k = std::min(widthPx / nw, heightPx / nh);
        cairo_translate(cr, (widthPx - nw * k) / 2, (heightPx - nh * k) / 2);
        cairo_scale(cr, k, k);
        recipe.draw({cr, nw, nh, variant});
    }
    cairo_restore(cr);
}

}  // namespace

// The picture function shares ownership of the recipe map, so the recipes live as long as any copy
// of the book. Each info has an entry under its name, which is why the at() lookup below finds
// one.
SpriteBook cairoSpriteBook(std::vector<SpriteRecipe> recipes) {
    std::vector<SpriteInfo> infos;
    auto byName = std::make_shared<std::unordered_map<std::string, SpriteRecipe>>();
    for (SpriteRecipe& r : recipes) {
        // Copied before the next line moves the recipe away.
        infos.push_back(r.info);
        byName->emplace(r.info.name, std::move(r));  // the first of a name stays
    }
    return SpriteBook(std::move(infos), [byName](const SpriteInfo& sprite, std::optional<Color> variant, Image& out) {
        const SpriteRecipe& recipe = byName->at(sprite.name);
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, out.width, out.height);
        cairo_t* cr = cairo_create(surface);
        std::optional<Rgb> tint;
        if (variant) tint = Rgb{variant->r, variant->g, variant->b};
        drawInto(cr, recipe, out.width, out.height, tint);
        // The context goes first, then the pixels are read, and the surface is released last
        // because it owns the memory being read.
        cairo_destroy(cr);
        unpremultiply(surface, out);
        cairo_surface_destroy(surface);
    });
}

Image contactSheet(const std::vector<SpriteRecipe>& recipes, int cellPx) {
    cellPx = std::clamp(cellPx, 32, 512);
    const int columns = 10;
    const int count = static_cast<int>(recipes.size());
    // Rounds up so a partly filled last row still gets space: 23 recipes need (23 + 9) / 10 = 3
    // rows.
    const int rows = (count + columns - 1) / columns;
    const int labelPx = std::max(14, cellPx / 8);
    Image image;
    image.width = columns * cellPx;
    image.height = rows * (cellPx + labelPx);
    image.rgba.assign(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4, 0);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.width, image.height);
    cairo_t* cr = cairo_create(surface);
    const int check = std::max(8, cellPx / 10);
    // An opaque checkerboard goes under everything, so the transparent parts of a sprite can be
    // told from its light or dark ones.
    for (int y = 0; y < image.height; y += check)
        for (int x = 0; x < image.width; x += check) {
            const double v = ((x / check + y / check) % 2) ? 0.62 : 0.74;
            cairo_set_source_rgb(cr, v, v, v);
            cairo_rectangle(cr, x, y, check, check);
            cairo_fill(cr);
        }
    for (int i = 0; i < count; ++i) {
        const SpriteRecipe& r = recipes[static_cast<std::size_t>(i)];
        const double x = (i % columns) * cellPx, y = (i / columns) * (cellPx + labelPx);
        const double pad = cellPx * 0.06;
        double w = cellPx - 2 * pad, h = cellPx - 2 * pad;
        // Shrinks one side so the box has the sprite's native aspect: a 100 pixel cell leaves 88
        // after padding, and a 2:1 sprite gets 88x44. Stretching sprites thus appear in their
        // native shape too.
        const double aspect = r.info.nativeSize.x / r.info.nativeSize.y;
        if (aspect > 1)
            h = w / aspect;
        else
            w = h * aspect;
        cairo_save(cr);
        cairo_translate(cr, x + (cellPx - w) / 2, y + (cellPx - h) / 2);
        drawInto(cr, r, w, h, std::nullopt);
        cairo_restore(cr);
        cairo_set_source_rgb(cr, 0.1, 0.1, 0.12);
        cairo_rectangle(cr, x, y + cellPx, cellPx, labelPx);
        cairo_fill(cr);
        cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr, labelPx * 0.7);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_move_to(cr, x + 4, y + cellPx + labelPx * 0.75);
        cairo_show_text(cr, r.info.name.c_str());
    }
    cairo_destroy(cr);
    unpremultiply(surface, image);
    cairo_surface_destroy(surface);
    return image;
}

bool writePng(const Image& image, const std::string& file, std::string& error) {
    // The buffer must match the stated size exactly, since the loop below reads it through at(),
    // which checks no bounds.
    if (image.width < 1 || image.height < 1 ||
        image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
        error = file + ": image has no pixels";
        return false;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.width, image.height);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    cairo_surface_flush(surface);
    for (int y = 0; y < image.height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < image.width; ++x) {
            const std::uint32_t a = image.at(x, y, 3);
            // Multiplies by alpha with rounding, as cairo's format needs: 128 at alpha 128 gives
            // 16511 / 255 = 64, which unpremultiply turns back into 128. At low alpha several
            // colours fall on one value, so the round trip is not exact there.
            const auto pre = [a](std::uint32_t c) { return (c * a + 127) / 255; };
            row[x] =
                (a << 24) | (pre(image.at(x, y, 0)) << 16) | (pre(image.at(x, y, 1)) << 8) | pre(image.at(x, y, 2));
        }
    }
    // Tells cairo that the pixels were changed behind its back, so that the write uses them and
    // not anything it had cached.
    cairo_surface_mark_dirty(surface);
    const cairo_status_t status = cairo_surface_write_to_png(surface, file.c_str());
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        error = file + ": cannot write PNG (" + cairo_status_to_string(status) + ")";
        return false;
    }
    return true;
}

}  // namespace engine::art
