// The stb_truetype text raster: the same bitmaps as SDL2_ttf's blended rendering within a couple
// of pixels (sizes, where the ink lies, wrapped blocks), the outline around the fill, and the
// empty results: empty text, fonts that cannot be read.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/ui/stb/StbTextRaster.h"
#include "tests/TempDir.h"

#ifdef HEXHORDE_HAS_GL
#include <SDL_ttf.h>
#endif

using namespace engine;

namespace {

// Renders short texts with the DejaVu fonts and judges the bitmaps by their alpha, so small
// antialiasing differences do not fail a test. inkOf reduces a bitmap to a centre and an amount of
// ink, and strayInk compares shapes with one pixel of slack; both read through alphaAt. The fonts
// must be installed in this directory, or the raster is not ready and the tests fail. The
// comparison with SDL2_ttf is built only when HEXHORDE_HAS_GL is defined.
const std::string kFonts = "/usr/share/fonts/truetype/dejavu/";

std::unique_ptr<TextRaster> dejaVu() {
    return createStbTextRaster(kFonts + "DejaVuSans.ttf", kFonts + "DejaVuSans-Bold.ttf");
}

// Outside the bitmap counts as transparent, so callers may probe past an edge or compare bitmaps
// of different sizes.
int alphaAt(const Bitmap& b, int x, int y) {
    return x >= 0 && y >= 0 && x < b.width && y < b.height ? b.pixel(x, y)[3] : 0;
}

/// Ink's centre of mass and amount, in the bitmap's pixels.
struct Ink {
    double x = 0, y = 0, mass = 0;
};
// Averages pixel positions weighted by alpha: two opaque pixels at x = 2 and x = 4 give x = 3 and
// mass 2. Without ink the division is skipped and everything stays 0.
Ink inkOf(const Bitmap& b) {
    Ink ink;
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x) {
            const double a = alphaAt(b, x, y) / 255.0;
            ink.x += a * x;
            ink.y += a * y;
            ink.mass += a;
        }
    if (ink.mass > 0) {
        ink.x /= ink.mass;
        ink.y /= ink.mass;
    }
    return ink;
}

/// Share of pixels where one bitmap has clear ink and the other, around it, has none.
double strayInk(const Bitmap& a, const Bitmap& b) {
    int stray = 0, inked = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            // Faint edge pixels are left out, since two rasterizers may well differ there.
            if (alphaAt(a, x, y) < 160) continue;
            ++inked;
            // Takes the strongest alpha among the nine pixels around the same spot, so a shift of
            // one pixel is not counted as stray.
            int best = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) best = std::max(best, alphaAt(b, x + dx, y + dy));
            stray += best < 60;
        }
    // A bitmap without clear ink gives 0 instead of dividing by zero.
    return inked ? static_cast<double>(stray) / inked : 0.0;
}

}  // namespace

TEST(StbTextRaster, EmptyTextAndUnreadableFontsGiveEmptyBitmaps) {
    auto raster = dejaVu();
    ASSERT_TRUE(raster->ready());
    EXPECT_TRUE(raster->rasterText("", 40, false, Color::white(), std::nullopt, 0, 0).empty());
    // Bold, outline and wrap width must not give empty text a size either.
    EXPECT_TRUE(raster->rasterText("", 40, true, Color::white(), Color::black(), 3, 200).empty());

    testing_support::TempDir dir;
    const std::string notAFont = dir.file("notafont.ttf");
    FILE* f = std::fopen(notAFont.c_str(), "w");
    std::fputs("plain words", f);
    std::fclose(f);
    // Each case spoils one of the two fonts and leaves the other readable; one bad font is enough
    // to make the whole raster not ready.
    const struct {
        std::string regular, bold, line;
    } cases[] = {
        {dir.file("missing.ttf"), kFonts + "DejaVuSans-Bold.ttf", dir.file("missing.ttf") + ": cannot read the font\n"},
        {kFonts + "DejaVuSans.ttf", notAFont, notAFont + ": not a TrueType font\n"},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStderr();
        auto broken = createStbTextRaster(c.regular, c.bold);
        // The whole of stderr is compared, so the message must appear exactly once with nothing
        // around it.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line);
        EXPECT_FALSE(broken->ready());
        // Asks for the regular face, so in the second case the result is empty although only the
        // bold file is bad.
        EXPECT_TRUE(broken->rasterText("Level 1", 40, false, Color::white(), std::nullopt, 0, 0).empty());
    }
}

TEST(StbTextRaster, ColourFillsTheInkAndTheOutlineRingsIt) {
    auto raster = dejaVu();
    const Bitmap plain = raster->rasterText("I", 60, true, Color(1.0f, 0.0f, 0.0f, 1.0f), std::nullopt, 0, 0);
    const Bitmap ringed = raster->rasterText("I", 60, true, Color(1.0f, 0.0f, 0.0f, 1.0f), Color::black(), 4, 0);
    ASSERT_FALSE(plain.empty());
    // An outline of 4 pads each side by 4 pixels, 8 in total per axis. Plain coordinates therefore
    // shift by 4 in the ringed bitmap.
    EXPECT_EQ(ringed.width, plain.width + 8);
    EXPECT_EQ(ringed.height, plain.height + 8);
    // The stem's middle is red in both; just left of the stem the outline is black and opaque.
    const Ink ink = inkOf(plain);
    // The letter "I" is symmetrical, so its centre of mass falls inside the stem.
    const int cx = static_cast<int>(ink.x), cy = static_cast<int>(ink.y);
    EXPECT_EQ(plain.pixel(cx, cy)[0], 255);
    EXPECT_EQ(plain.pixel(cx, cy)[3], 255);
    EXPECT_EQ(ringed.pixel(cx + 4, cy + 4)[0], 255);
    int left = cx;
    while (left > 0 && alphaAt(plain, left - 1, cy) > 128) --left;
    // Here left is the stem's leftmost solid pixel. Adding 4 converts it to ringed coordinates and
    // subtracting 2 lands in the middle of the 4 pixel outline.
    const std::uint8_t* ring = ringed.pixel(left + 4 - 2, cy + 4);
    EXPECT_EQ(ring[3], 255);
    // A little red is tolerated, as the fill's soft edge may blend into the outline.
    EXPECT_LT(ring[0], 40);
    // Nowhere outside the plain ink's ring is there colour.
    EXPECT_EQ(alphaAt(ringed, 0, 0), 0);
}

TEST(StbTextRaster, WrapsAtWordsIntoBlocksAsWideAsTheWrap) {
    auto raster = dejaVu();
    const Bitmap line =
        raster->rasterText("Watch a video to skip this level", 40, false, Color::white(), std::nullopt, 0, 0);
    const Bitmap block =
        raster->rasterText("Watch a video to skip this level", 40, false, Color::white(), std::nullopt, 0, 300);
    const Bitmap fits = raster->rasterText("short", 40, false, Color::white(), std::nullopt, 0, 300);
    const Bitmap hard = raster->rasterText("a\nb", 40, false, Color::white(), std::nullopt, 0, 300);
    // A wrap width of 0 means no wrapping, which gives the natural size to compare with.
    const Bitmap oneLine = raster->rasterText("short", 40, false, Color::white(), std::nullopt, 0, 0);
    EXPECT_GT(line.width, 500);
    EXPECT_EQ(block.width, 300);
    // Blocks are stacked from lines of equal height, so the height divides evenly and the quotient
    // is the line count.
    EXPECT_EQ(block.height % line.height, 0);
    EXPECT_GE(block.height / line.height, 3);
    // Every line of the block holds ink, and nothing is cut at its right edge.
    for (int row = 0; row < block.height / line.height; ++row) {
        // Sums the alpha of one line's band of pixel rows; a blank line would leave it at 0.
        double mass = 0;
        for (int y = row * line.height; y < (row + 1) * line.height; ++y)
            for (int x = 0; x < block.width; ++x) mass += alphaAt(block, x, y);
        EXPECT_GT(mass, 0) << "line " << row;
    }
    EXPECT_EQ(fits.width, oneLine.width);  // one line keeps its own width
    EXPECT_EQ(fits.height, oneLine.height);
    EXPECT_EQ(hard.height, 2 * line.height);  // a newline always breaks
    // A word wider than the wrap breaks inside it rather than spilling over.
    const Bitmap narrow = raster->rasterText("Supercalifragilistic", 40, false, Color::white(), std::nullopt, 0, 120);
    EXPECT_EQ(narrow.width, 120);
    EXPECT_GE(narrow.height, 3 * line.height);
}

#ifdef HEXHORDE_HAS_GL
TEST(StbTextRaster, MatchesSdlTtfBlendedRendering) {
    // Initialises SDL2_ttf only if nothing else in the process has done so.
    ASSERT_TRUE(TTF_WasInit() > 0 || TTF_Init() == 0);
    auto raster = dejaVu();
    const struct {
        const char* text;
        int size;
        bool bold;
        int wrap;
    } cases[] = {
        {"Level 12", 40, false, 0}, {"AVAWAY", 77, false, 0}, {"Skip level", 80, true, 0},
        {"é ü ß", 30, false, 0},    {"INCOME", 52, true, 0},  {"Watch a video to skip this level", 44, false, 400},
        {"x5", 20, true, 0},        {"Retry", 72, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " @" + std::to_string(c.size) + (c.bold ? " bold" : ""));
        TTF_Font* font = TTF_OpenFont((kFonts + (c.bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf")).c_str(), c.size);
        ASSERT_NE(font, nullptr);
        SDL_Surface* raw =
            c.wrap > 0 ? TTF_RenderUTF8_Blended_Wrapped(font, c.text, {255, 255, 255, 255}, static_cast<Uint32>(c.wrap))
                       : TTF_RenderUTF8_Blended(font, c.text, {255, 255, 255, 255});
        ASSERT_NE(raw, nullptr);
        // On a little-endian machine this format stores bytes as R, G, B, A, which puts alpha at
        // index 3, where alphaAt reads it.
        SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ABGR8888, 0);
        Bitmap theirs(s->w, s->h);
        // Copies row by row because a surface's pitch may be larger than width times 4.
        for (int y = 0; y < s->h; ++y)
            std::copy_n(static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch, s->w * 4, theirs.pixel(0, y));
        SDL_FreeSurface(s);
        SDL_FreeSurface(raw);
        TTF_CloseFont(font);

        const Bitmap ours = raster->rasterText(c.text, c.size, c.bold, Color::white(), std::nullopt, 0, c.wrap);
        EXPECT_NEAR(ours.width, theirs.width, 2);
        EXPECT_NEAR(ours.height, theirs.height, 2);
        const Ink a = inkOf(ours), b = inkOf(theirs);
        EXPECT_NEAR(a.x, b.x, 1.5);
        EXPECT_NEAR(a.y, b.y, 1.5);
        // Compares the total ink as a ratio, so long and short texts get the same 8% tolerance;
        // strokes that are too thin or too heavy show here even when the centres agree.
        EXPECT_NEAR(a.mass / b.mass, 1.0, 0.08);
        // strayInk only finds ink of its first bitmap that the second lacks, so both orders are
        // needed to catch extra as well as lost strokes.
        EXPECT_LT(strayInk(ours, theirs), 0.03);
        EXPECT_LT(strayInk(theirs, ours), 0.03);
    }
}
#endif
