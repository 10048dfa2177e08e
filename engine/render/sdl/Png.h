// PNG files for screenshots and reference pictures (through cairo's PNG support).
#pragma once

#include <optional>
#include <string>

#include "engine/render/Bitmap.h"

namespace engine {

/// Writes `image`; false (and `error` set to one line) when the file cannot be written.
bool writePng(const std::string& path, const Bitmap& image, std::string& error);
/// Reads a PNG; none (and `error` set) when it is missing or not a PNG.
std::optional<Bitmap> readPng(const std::string& path, std::string& error);

}  // namespace engine
