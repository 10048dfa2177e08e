/*
 * Converts between Bitmap, whose pixels are red, green, blue and alpha bytes with the colour not
 * multiplied by alpha, and cairo's image surfaces, through which the PNG files are read and
 * written. Both functions report failure through error and destroy the surface on each path that
 * made one.
 */
#include "engine/render/sdl/Png.h"

#include <cairo.h>

#include <cstring>

namespace engine {

bool writePng(const std::string& path, const Bitmap& image, std::string& error) {
    if (image.empty()) {
        error = path + ": nothing to write (empty image)";
        return false;
    }
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.width, image.height);
    const int stride = cairo_image_surface_get_stride(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    cairo_surface_flush(s);
    // cairo keeps premultiplied native-endian ARGB words.
    for (int y = 0; y < image.height; ++y) {
        // The stride counts bytes and may exceed four times the width, so the offset is added
        // before the cast.
        auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t* p = image.pixel(x, y);
            const unsigned a = p[3];
            // Adding 127 rounds to nearest: 200 at alpha 128 gives 25727 / 255 = 100. readPng
            // turns that 100 back into 199, so translucent colours can shift slightly on a round
            // trip.
            const unsigned r = (p[0] * a + 127) / 255, g = (p[1] * a + 127) / 255, b = (p[2] * a + 127) / 255;
            row[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    cairo_surface_mark_dirty(s);
    const cairo_status_t status = cairo_surface_write_to_png(s, path.c_str());
    cairo_surface_destroy(s);
    if (status != CAIRO_STATUS_SUCCESS) {
        error = path + ": cannot write PNG (" + cairo_status_to_string(status) + ")";
        return false;
    }
    return true;
}

std::optional<Bitmap> readPng(const std::string& path, std::string& error) {
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        error = path + ": cannot read PNG (" + cairo_status_to_string(cairo_surface_status(s)) + ")";
        // Cairo returns an error surface rather than null; it is released only after its status
        // went into the message.
        cairo_surface_destroy(s);
        return std::nullopt;
    }
    cairo_surface_flush(s);
    Bitmap image(cairo_image_surface_get_width(s), cairo_image_surface_get_height(s));
    const int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    const bool alpha = cairo_image_surface_get_format(s) == CAIRO_FORMAT_ARGB32;
    for (int y = 0; y < image.height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        for (int x = 0; x < image.width; ++x) {
            const std::uint32_t w = row[x];
            const unsigned a = alpha ? (w >> 24) & 0xFF : 255;
            auto un = [a](unsigned c) {
                // Alpha 0 would divide by zero, so it gives 0; the cap keeps the result within a
                // byte if a colour exceeds its alpha.
                return a ? static_cast<std::uint8_t>(std::min(255u, (c * 255 + a / 2) / a)) : std::uint8_t{0};
            };
            std::uint8_t* p = image.pixel(x, y);
            p[0] = un((w >> 16) & 0xFF);
            p[1] = un((w >> 8) & 0xFF);
            p[2] = un(w & 0xFF);
            p[3] = static_cast<std::uint8_t>(a);
        }
    }
    cairo_surface_destroy(s);
    return image;
}

}  // namespace engine
