// stb_truetype behind the TextRaster interface: UTF-8 decoding, whole-pixel advances, a greedy word wrap, glyph
// coverage into an alpha mask tinted with the colour, and the outline stamped as the UI painter
// does (the mask in the outline colour around a disc, the fill on top).
#include "engine/ui/stb/StbTextRaster.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

namespace engine {

namespace {

std::vector<char32_t> decodeUtf8(const std::string& text) {
    std::vector<char32_t> out;
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        const unsigned char c = s[i];
        const int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        if (extra < 0 || (extra > 0 && i + static_cast<std::size_t>(extra) >= n)) {
            out.push_back(0xFFFD);  // a stray or cut-off byte
            ++i;
            continue;
        }
        char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        bool good = true;
        for (int k = 1; k <= extra; ++k) {
            const unsigned char cc = s[i + static_cast<std::size_t>(k)];
            if ((cc & 0xC0) != 0x80) good = false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        out.push_back(good ? cp : 0xFFFD);
        i += good ? static_cast<std::size_t>(extra) + 1 : 1;
    }
    return out;
}

/// stb_truetype trusts its input: check the table directory lies inside the file first.
bool looksLikeFont(const std::vector<unsigned char>& d) {
    const auto u16 = [&d](std::size_t at) { return static_cast<std::uint32_t>(d[at] << 8 | d[at + 1]); };
    const auto u32 = [&](std::size_t at) { return u16(at) << 16 | u16(at + 2); };
    if (d.size() < 12) return false;
    const std::uint32_t tag = u32(0);
    if (tag != 0x00010000u && tag != 0x74727565u /* true */) return false;
    const std::size_t tables = u16(4);
    if (tables == 0 || 12 + tables * 16 > d.size()) return false;
    for (std::size_t t = 0; t < tables; ++t) {
        const std::uint64_t offset = u32(12 + t * 16 + 8), length = u32(12 + t * 16 + 12);
        if (offset + length > d.size()) return false;
    }
    return true;
}

struct Face {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
};

/// One font at one pixel size: the metrics SDL2_ttf derives from the same tables.
struct Sized {
    const stbtt_fontinfo* info;
    float scale;
    int ascent, height, lineSkip;

    int advance(char32_t cp) const {
        int adv = 0, lsb = 0;
        stbtt_GetCodepointHMetrics(info, static_cast<int>(cp), &adv, &lsb);
        return static_cast<int>(std::lround(adv * scale));  // hinted advances are whole pixels
    }
};

struct Placed {
    char32_t cp;
    int x;  ///< pen position on the line
};

struct Line {
    std::vector<Placed> glyphs;
    int minX = 0, maxX = 0;  ///< ink and advance extent
};

Line layOut(const Sized& f, const std::vector<char32_t>& cps, std::size_t from, std::size_t to) {
    Line line;
    // Advances alone, no kerning pairs: the desktop's SDL2_ttf lays DejaVu out that way (its
    // "AVAWAY" at 77 px is 336 px wide, 312 with the font's pairs), and the two builds must
    // break lines at the same words.
    int pen = 0;
    for (std::size_t i = from; i < to; ++i) {
        const char32_t cp = cps[i];
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetCodepointBitmapBox(f.info, static_cast<int>(cp), f.scale, f.scale, &x0, &y0, &x1, &y1);
        if (x1 > x0) {
            line.minX = std::min(line.minX, pen + x0);
            line.maxX = std::max(line.maxX, pen + x1);
        }
        line.glyphs.push_back({cp, pen});
        pen += f.advance(cp);
        line.maxX = std::max(line.maxX, pen);
    }
    return line;
}

int widthOf(const Line& line) { return line.maxX - line.minX; }

/// Greedy: as many words as fit in `wrap` pixels; a word wider than a line breaks where it must.
std::vector<Line> wrapLines(const Sized& f, const std::vector<char32_t>& cps, int wrap) {
    std::vector<Line> lines;
    std::size_t start = 0;
    while (start <= cps.size()) {
        std::size_t end = start;
        while (end < cps.size() && cps[end] != U'\n') ++end;
        // [start, end) is one hard line: break it at spaces.
        std::size_t from = start;
        while (true) {
            std::size_t fit = from, lastSpace = std::string::npos;
            while (fit < end) {
                if (widthOf(layOut(f, cps, from, fit + 1)) > wrap) break;
                if (cps[fit] == U' ') lastSpace = fit;
                ++fit;
            }
            if (fit >= end) {
                lines.push_back(layOut(f, cps, from, end));
                break;
            }
            std::size_t cut = lastSpace != std::string::npos && lastSpace > from ? lastSpace : std::max(fit, from + 1);
            lines.push_back(layOut(f, cps, from, cut));
            from = cut;
            while (from < end && cps[from] == U' ') ++from;
            if (from >= end) break;
        }
        if (end >= cps.size()) break;
        start = end + 1;
    }
    return lines;
}

class StbTextRaster final : public TextRaster {
  public:
    StbTextRaster(const std::string& regular, const std::string& bold) {
        ready_ = load(regular, faces_[0]) && load(bold, faces_[1]);
    }

    bool ready() const override { return ready_; }

    Bitmap rasterText(const std::string& text, int pixelSize, bool bold, const Color& colour,
                      std::optional<Color> outline, int outlinePixels, int wrapWidth) override {
        if (!ready_ || text.empty()) return {};
        const Bitmap fill = mask(text, std::clamp(pixelSize, 4, 400), bold, wrapWidth);
        if (fill.empty()) return {};
        if (!outline || outlinePixels <= 0) return tinted(fill, colour);
        // The mask stamped over itself around a disc, in one colour: the stamps' alpha combines
        // as 1 - the product of what each lets through, which is what laying them one over the
        // other gives, without compositing every stamp's colour.
        const int o = outlinePixels;
        Bitmap out(fill.width + 2 * o, fill.height + 2 * o);
        std::vector<float> through(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height), 1.0f);
        for (int dy = -o; dy <= o; ++dy)
            for (int dx = -o; dx <= o; ++dx) {
                if (dx * dx + dy * dy > o * o + o) continue;
                for (int y = 0; y < fill.height; ++y) {
                    float* row = &through[static_cast<std::size_t>(y + o + dy) * static_cast<std::size_t>(out.width) +
                                          static_cast<std::size_t>(o + dx)];
                    const std::uint8_t* a = fill.pixel(0, y) + 3;
                    for (int x = 0; x < fill.width; ++x) row[x] *= 1.0f - a[4 * x] / 255.0f;
                }
            }
        out = tinted(out, *outline);
        for (std::size_t i = 0; i < through.size(); ++i)
            out.rgba[i * 4 + 3] = static_cast<std::uint8_t>(std::lround((1.0f - through[i]) * 255.0f));
        compositeOver(out, tinted(fill, colour), o, o);
        return out;
    }

  private:
    bool load(const std::string& file, Face& face) {
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "%s: cannot read the font\n", file.c_str());
            return false;
        }
        face.data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (!looksLikeFont(face.data) || !stbtt_InitFont(&face.info, face.data.data(), 0)) {
            std::fprintf(stderr, "%s: not a TrueType font\n", file.c_str());
            return false;
        }
        return true;
    }

    Sized sized(int pixelSize, bool bold) const {
        const stbtt_fontinfo* info = &faces_[bold ? 1 : 0].info;
        int asc = 0, desc = 0, gap = 0;
        stbtt_GetFontVMetrics(info, &asc, &desc, &gap);
        const float scale = stbtt_ScaleForMappingEmToPixels(info, static_cast<float>(pixelSize));
        return {info, scale, static_cast<int>(std::ceil(asc * scale)),
                static_cast<int>(std::ceil((asc - desc) * scale)),
                static_cast<int>(std::ceil((asc - desc + gap) * scale))};
    }

    /// Coverage in the alpha channel (colour white).
    Bitmap mask(const std::string& text, int pixelSize, bool bold, int wrapWidth) const {
        const Sized f = sized(pixelSize, bold);
        const std::vector<char32_t> cps = decodeUtf8(text);
        std::vector<Line> lines;
        if (wrapWidth > 0)
            lines = wrapLines(f, cps, wrapWidth);
        else
            lines.push_back(layOut(f, cps, 0, cps.size()));
        int width = 0;
        for (const Line& l : lines) width = std::max(width, widthOf(l));
        if (wrapWidth > 0 && lines.size() > 1) width = wrapWidth;  // a wrapped block is as wide as its wrap
        if (width <= 0) return {};
        const int height = lines.size() > 1 ? f.lineSkip * static_cast<int>(lines.size()) : f.height;
        Bitmap out(width, height);
        std::vector<unsigned char> glyph;
        for (std::size_t li = 0; li < lines.size(); ++li) {
            const Line& line = lines[li];
            const int baseline = static_cast<int>(li) * f.lineSkip + f.ascent;
            const int left = lines.size() > 1 ? 0 : -line.minX;
            for (const Placed& g : line.glyphs) {
                int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
                stbtt_GetCodepointBitmapBox(f.info, static_cast<int>(g.cp), f.scale, f.scale, &x0, &y0, &x1, &y1);
                const int gw = x1 - x0, gh = y1 - y0;
                if (gw <= 0 || gh <= 0) continue;
                glyph.assign(static_cast<std::size_t>(gw) * static_cast<std::size_t>(gh), 0);
                stbtt_MakeCodepointBitmap(f.info, glyph.data(), gw, gh, gw, f.scale, f.scale, static_cast<int>(g.cp));
                for (int y = 0; y < gh; ++y)
                    for (int x = 0; x < gw; ++x) {
                        const int px = left + g.x + x0 + x, py = baseline + y0 + y;
                        if (px < 0 || py < 0 || px >= width || py >= height) continue;
                        std::uint8_t* d = out.pixel(px, py);
                        d[3] = std::max(d[3], glyph[static_cast<std::size_t>(y) * static_cast<std::size_t>(gw) +
                                                    static_cast<std::size_t>(x)]);
                    }
            }
        }
        return out;
    }

    static Bitmap tinted(const Bitmap& coverage, const Color& colour) {
        Bitmap out = coverage;
        const auto byte = [](float v) {
            return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
        };
        const std::uint8_t r = byte(colour.r), g = byte(colour.g), b = byte(colour.b);
        for (std::size_t i = 0; i < out.rgba.size(); i += 4) {
            out.rgba[i] = r;
            out.rgba[i + 1] = g;
            out.rgba[i + 2] = b;
        }
        return out;
    }

    Face faces_[2];
    bool ready_ = false;
};

}  // namespace

std::unique_ptr<TextRaster> createStbTextRaster(const std::string& regularTtf, const std::string& boldTtf) {
    return std::make_unique<StbTextRaster>(regularTtf, boldTtf);
}

}  // namespace engine
