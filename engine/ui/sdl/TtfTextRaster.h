// Text through SDL2_ttf's blended rendering, with DejaVu Sans from the system's fonts.
#pragma once

#include <memory>
#include <string>

#include "engine/ui/TextRaster.h"

namespace engine {

/// Reads the two font files at the sizes asked for, caching each size; not ready when SDL2_ttf
/// does not start (a missing file only leaves that face's texts empty).
std::unique_ptr<TextRaster> createTtfTextRaster(const std::string& regularTtf, const std::string& boldTtf);
/// The same on the DejaVu fonts wherever fonts-dejavu-core put them.
std::unique_ptr<TextRaster> createTtfTextRaster();

/// Where the DejaVu fonts are (fonts-dejavu-core); empty when missing.
std::string dejaVuPath(bool bold);

}  // namespace engine
