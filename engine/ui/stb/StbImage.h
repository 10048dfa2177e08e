// PNG files and bytes through stb_image / stb_image_write: straight RGBA in and out, exactly
// (no premultiplied round trip). Portable: the browser build decodes its baked sprites with it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/ui/art/SpriteBook.h"

namespace engine::art {

/// The picture in a PNG (any channel count, given back as RGBA); none with `error`
/// ("file: problem") when it cannot be read or decoded.
std::optional<Image> readPngFile(const std::string& file, std::string& error);
/// Writes `image` as an RGBA PNG; false with `error` ("file: problem") when it cannot.
bool writePngFile(const Image& image, const std::string& file, std::string& error);

}  // namespace engine::art
