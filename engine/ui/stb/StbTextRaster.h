// Text rasterised with stb_truetype, laid out the way the desktop's SDL2_ttf blended rendering
// lays it out: line height, ascent, whole-pixel advances without kerning pairs (SDL2_ttf applies
// none to DejaVu here), word wrap at the wrap width, a wrapped block as wide as the wrap. So a
// text takes the same pixels in the browser as on the desktop. Portable.
#pragma once

#include <memory>
#include <string>

#include "engine/ui/TextRaster.h"

namespace engine {

/// Reads both font files at once; when either cannot be read or parsed, ready() is false, one
/// error line ("file: problem") goes to stderr and every text rasterises empty.
std::unique_ptr<TextRaster> createStbTextRaster(const std::string& regularTtf, const std::string& boldTtf);

}  // namespace engine
