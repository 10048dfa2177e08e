// Turns a line (or a wrapped block) of UTF-8 text into an RGBA bitmap for the UI painter and for
// world-space texts. The desktop rasterises with SDL2_ttf; the browser build, which has no
// SDL2_ttf, with stb_truetype. Both read the DejaVu Sans fonts.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/core/Color.h"
#include "engine/render/Bitmap.h"

namespace engine {

class TextRaster {
  public:
    virtual ~TextRaster() = default;
    /// False when the fonts could not be read: every text then rasterises empty.
    virtual bool ready() const = 0;
    /// One line, or a block wrapped at `wrapWidth` pixels when it is above 0, `pixelSize` pixels
    /// high, in `colour`, with an outline of `outlinePixels` in `outline` when one is given.
    /// Empty when the fonts are missing or the text is empty.
    virtual Bitmap rasterText(const std::string& text, int pixelSize, bool bold, const Color& colour,
                              std::optional<Color> outline, int outlinePixels, int wrapWidth) = 0;
};

}  // namespace engine
