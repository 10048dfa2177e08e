/*
 * Rasterises UTF-8 text into RGBA bitmaps through SDL_ttf. rasterText() takes a font from a cache
 * by size and weight, renders the text, copies the surface into a Bitmap and, when asked, stamps
 * an outline beneath it. A missing font or a failed render gives an empty bitmap instead of an
 * error. The factory without arguments looks for the DejaVu files in the usual Linux folders.
 */
#include "engine/ui/sdl/TtfTextRaster.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <utility>

namespace engine {

namespace {

// The caller keeps ownership of `surface`; only the converted copy is freed here.
Bitmap fromSurface(SDL_Surface* surface) {
    Bitmap out;
    if (!surface) return out;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ABGR8888, 0);  // bytes R, G, B, A
    if (!rgba) return out;
    out = Bitmap(rgba->w, rgba->h);
    // Copied row by row, because a surface's pitch can be larger than its width times 4.
    for (int y = 0; y < rgba->h; ++y)
        std::copy_n(static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch, rgba->w * 4, out.pixel(0, y));
    SDL_FreeSurface(rgba);
    return out;
}

SDL_Color sdlColour(const Color& c) {
    // Clamped first, since a value above 1 would wrap around in a byte; 0.5 rounds to 128.
    auto b = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return {b(c.r), b(c.g), b(c.b), 255};
}

class TtfTextRaster final : public TextRaster {
  public:
    TtfTextRaster(std::string regular, std::string bold) : regular_(std::move(regular)), bold_(std::move(bold)) {
        // An SDL_ttf that is already running is used as it is, without raising its initialisation
        // count.
        ready_ = TTF_WasInit() > 0 || TTF_Init() == 0;
    }
    // Closes the cached fonts, which has to happen before the library is shut down. Entries may be
    // null.
    ~TtfTextRaster() override {
        for (auto& [key, f] : fonts_)
            if (f) TTF_CloseFont(f);
    }
    TtfTextRaster(const TtfTextRaster&) = delete;
    TtfTextRaster& operator=(const TtfTextRaster&) = delete;

    bool ready() const override { return ready_; }

    Bitmap rasterText(const std::string& text, int pixelSize, bool bold, const Color& colour,
                      std::optional<Color> outline, int outlinePixels, int wrapWidth) override {
        TTF_Font* f = font(pixelSize, bold);
        if (!f || text.empty()) return {};
        auto render = [&](const Color& c) {
            SDL_Surface* s = wrapWidth > 0 ? TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), sdlColour(c),
                                                                            static_cast<Uint32>(wrapWidth))
                                           : TTF_RenderUTF8_Blended(f, text.c_str(), sdlColour(c));
            Bitmap b = fromSurface(s);
            SDL_FreeSurface(s);
            return b;
        };
        Bitmap fill = render(colour);
        if (!outline || outlinePixels <= 0 || fill.empty()) return fill;
        // The outline: the fill's shape stamped around a ring in the outline colour, then the fill.
        const Bitmap ring = render(*outline);
        const int o = outlinePixels;
        // Room for the outline on each side: a 100 by 20 text with o = 2 gives 104 by 24.
        Bitmap out(fill.width + 2 * o, fill.height + 2 * o);
        // Stamps the shape at the offsets of a disc. The extra o rounds it out: with o = 2 the
        // limit is 6, so (1, 2) counts and the corner (2, 2) does not.
        for (int dy = -o; dy <= o; ++dy)
            for (int dx = -o; dx <= o; ++dx)
                if (dx * dx + dy * dy <= o * o + o) compositeOver(out, ring, o + dx, o + dy);
        compositeOver(out, fill, o, o);
        return out;
    }

  private:
    TTF_Font* font(int pixelSize, bool bold) {
        if (!ready_) return nullptr;
        // Clamped before the lookup, so sizes 2 and 4 share one entry.
        pixelSize = std::clamp(pixelSize, 4, 400);
        auto it = fonts_.find({pixelSize, bold});
        if (it != fonts_.end()) return it->second;
        const std::string& path = bold ? bold_ : regular_;
        TTF_Font* f = path.empty() ? nullptr : TTF_OpenFont(path.c_str(), pixelSize);
        // Failures are stored too, as null, so a missing file is not opened again for each text.
        fonts_[{pixelSize, bold}] = f;
        return f;
    }

    std::string regular_, bold_;
    bool ready_ = false;
    std::map<std::pair<int, bool>, TTF_Font*> fonts_;
};

}  // namespace

// The first folder that has the file wins. An empty result makes font() return null for that
// weight.
std::string dejaVuPath(bool bold) {
    const char* name = bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
    for (const char* dir :
         {"/usr/share/fonts/truetype/dejavu/", "/usr/share/fonts/dejavu/", "/usr/local/share/fonts/"}) {
        std::string path = std::string(dir) + name;
        if (std::filesystem::exists(path)) return path;
    }
    return {};
}

std::unique_ptr<TextRaster> createTtfTextRaster(const std::string& regularTtf, const std::string& boldTtf) {
    return std::make_unique<TtfTextRaster>(regularTtf, boldTtf);
}

std::unique_ptr<TextRaster> createTtfTextRaster() { return createTtfTextRaster(dejaVuPath(false), dejaVuPath(true)); }

}  // namespace engine
