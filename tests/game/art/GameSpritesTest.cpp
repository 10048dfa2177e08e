// The game's sprites: every sprite draws at any size, keeps its picture when drawn small (so
// nothing is drawn in fixed pixels), carries its palette, shows its button states apart, falls
// back safely on bad requests, and goes onto one contact sheet (kept where HEXHORDE_ART_SHEET
// points); the game's icon reads from launcher to store sizes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "game/art/sprites/GameSprites.h"
#include "game/art/sprites/cairo/GameSpriteRecipes.h"
#include "tests/TempDir.h"

using namespace engine;
using testing_support::TempDir;

namespace {

// Share of pixels with alpha above 128, from 0 to 1. A fully transparent picture gives exactly
// 0.0, which the bad-request test relies on. The picture needs at least one pixel, since the area
// is the divisor.
double coverage(const art::Image& im) {
    std::size_t opaque = 0;
    for (int y = 0; y < im.height; ++y)
        for (int x = 0; x < im.width; ++x) opaque += im.at(x, y, 3) > 128;
    return static_cast<double>(opaque) / (static_cast<double>(im.width) * im.height);
}

/// Share of clearly visible pixels within `tolerance` of an RGB colour.
double shareOf(const art::Image& im, int r, int g, int b, int tolerance = 40) {
    std::size_t hit = 0, visible = 0;
    for (int y = 0; y < im.height; ++y)
        for (int x = 0; x < im.width; ++x) {
            // Faint and antialiased pixels leave both counts, so the share is of the solid drawing
            // and not of the canvas.
            if (im.at(x, y, 3) < 200) continue;
            ++visible;
            // The three channel distances are summed before the comparison, so the default
            // tolerance of 40 allows a total below 120: a pixel 100 off in red alone still counts,
            // one 40 off in each channel does not.
            hit += std::abs(im.at(x, y, 0) - r) + std::abs(im.at(x, y, 1) - g) + std::abs(im.at(x, y, 2) - b) <
                   tolerance * 3;
        }
    // With nothing visible the share is 0, so a blank picture fails the "greater than" checks
    // instead of dividing by zero.
    return visible ? static_cast<double>(hit) / visible : 0.0;
}

// Mean brightness on a 0..255 scale, weighted by alpha so that transparent surroundings don't
// darken the result. Some pixel must have alpha above zero, or the division has no weight.
double meanLuma(const art::Image& im) {
    double sum = 0.0, n = 0.0;
    for (int y = 0; y < im.height; ++y)
        for (int x = 0; x < im.width; ++x) {
            const double a = im.at(x, y, 3) / 255.0;
            sum += a * (0.3 * im.at(x, y, 0) + 0.59 * im.at(x, y, 1) + 0.11 * im.at(x, y, 2));
            n += a;
        }
    return sum / n;
}

// Mean gap between the strongest and weakest channel over nearly opaque pixels: 0 for grey, 255
// for a pure primary. It is an absolute gap, not a ratio, so dark colours score low too. At least
// one pixel must reach alpha 200.
double meanSaturation(const art::Image& im) {
    double sum = 0.0, n = 0.0;
    for (int y = 0; y < im.height; ++y)
        for (int x = 0; x < im.width; ++x) {
            if (im.at(x, y, 3) < 200) continue;
            const int hi = std::max({im.at(x, y, 0), im.at(x, y, 1), im.at(x, y, 2)});
            const int lo = std::min({im.at(x, y, 0), im.at(x, y, 1), im.at(x, y, 2)});
            sum += hi - lo;
            n += 1;
        }
    return sum / n;
}

/// Box-filters a picture down by a whole factor, alpha-weighted.
art::Image shrink(const art::Image& im, int factor) {
    // Whole division drops leftover columns and rows, so the source sides should be multiples of
    // the factor.
    art::Image out;
    out.width = im.width / factor;
    out.height = im.height / factor;
    out.rgba.assign(static_cast<std::size_t>(out.width) * out.height * 4, 0);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            double acc[4] = {0, 0, 0, 0};
            for (int dy = 0; dy < factor; ++dy)
                for (int dx = 0; dx < factor; ++dx) {
                    const double a = im.at(x * factor + dx, y * factor + dy, 3);
                    // Weighting by alpha keeps the colour stored in transparent pixels out of the
                    // result. With factor 2, one opaque pixel of red 200 beside three clear ones
                    // gives red 200*255/255 = 200, not 50, and alpha 255/4, cut to 63.
                    for (int c = 0; c < 3; ++c) acc[c] += im.at(x * factor + dx, y * factor + dy, c) * a;
                    acc[3] += a;
                }
            std::uint8_t* p = &out.rgba[(static_cast<std::size_t>(y) * out.width + x) * 4];
            // A block with no alpha at all has no colour to average and becomes black instead of
            // dividing by zero.
            for (int c = 0; c < 3; ++c) p[c] = static_cast<std::uint8_t>(acc[3] > 0 ? acc[c] / acc[3] : 0);
            p[3] = static_cast<std::uint8_t>(acc[3] / (factor * factor));
        }
    return out;
}

/// Mean difference of premultiplied channels, 0..255.
double difference(const art::Image& a, const art::Image& b) {
    // The loops take their bounds from the first picture and read the second at the same
    // coordinates, so both must have the same size.
    double sum = 0.0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            for (int c = 0; c < 4; ++c) {
                // Colours are scaled by their own alpha and alpha is compared as it is, so two
                // clear pixels with different stored colours count as equal.
                const double wa = c == 3 ? 1.0 : a.at(x, y, 3) / 255.0, wb = c == 3 ? 1.0 : b.at(x, y, 3) / 255.0;
                sum += std::abs(a.at(x, y, c) * wa - b.at(x, y, c) * wb);
            }
    return sum / (static_cast<double>(a.width) * a.height * 4);
}

}  // namespace

TEST(GameSprites, EverySpriteDrawsAtItsNativeSizeAndWhenSmall) {
    // The loop below would pass on an empty book, so a minimum count comes first.
    ASSERT_GE(gameSprites().sprites().size(), 60u);
    for (const art::SpriteInfo& s : gameSprites().sprites()) {
        SCOPED_TRACE(s.name);
        ASSERT_TRUE(gameSprites().find(s.name));
        const int w = static_cast<int>(s.nativeSize.x), h = static_cast<int>(s.nativeSize.y);
        const art::Image native = gameSprites().render(s.name, w, h);
        EXPECT_TRUE(native.ok()) << native.error;
        EXPECT_EQ(native.width, w);
        EXPECT_EQ(native.height, h);
        EXPECT_GT(coverage(native), 0.04);
        // The floors keep small sprites drawable: a 40x30 sprite is asked for at 8x6, not 6x5.
        const art::Image small = gameSprites().render(s.name, std::max(8, w / 6), std::max(6, h / 6));
        EXPECT_GT(coverage(small), 0.03);
    }
}

TEST(GameSprites, DrawingSmallGivesTheSamePictureAsDrawingLargeAndShrinking) {
    // A line or offset written in pixels instead of canvas units would tell the two apart.
    for (const art::SpriteInfo& s : gameSprites().sprites()) {
        SCOPED_TRACE(s.name);
        // The direct drawing is half the native size and the large one twice it. For a 200x280
        // sprite that is 100x140 against 400x560 shrunk by 4, so the sizes match as the comparison
        // needs.
        const int w = static_cast<int>(s.nativeSize.x / 2), h = static_cast<int>(s.nativeSize.y / 2);
        const art::Image direct = gameSprites().render(s.name, w, h);
        const art::Image shrunk = shrink(gameSprites().render(s.name, w * 4, h * 4), 4);
        EXPECT_LT(difference(direct, shrunk), 4.0);
    }
}

TEST(GameSprites, CardsCarryTheirKindsColours) {
    const struct {
        const char* sprite;
        int r, g, b;
    } cases[] = {{"card_color_blue", 0x3B, 0x82, 0xF6},   {"card_color_green", 0x22, 0xC5, 0x5E},
                 {"card_color_orange", 0xF9, 0x73, 0x16}, {"card_color_purple", 0xA8, 0x55, 0xF7},
                 {"card_color_red", 0xEF, 0x44, 0x44},    {"card_multiply", 0xF5, 0x9E, 0x0B},
                 {"card_add", 0x06, 0xB6, 0xD4},          {"card_upgrade", 0xEC, 0x48, 0x99},
                 {"card_transform", 0x84, 0xCC, 0x16},    {"card_action", 0x1E, 0x3A, 0x8A},
                 {"card_bg_red", 0xEF, 0x44, 0x44},       {"card_bg_action", 0x1E, 0x3A, 0x8A}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sprite);
        const art::Image im = gameSprites().render(c.sprite, 200, 280);
        EXPECT_GT(shareOf(im, c.r, c.g, c.b), 0.2);
    }
    // A colour card shows its monster in that colour on the medallion, not just the frame.
    const art::Image green = gameSprites().render("card_color_green", 200, 280);
    // Copies the 80x80 window at columns 60..139 and rows 90..169, centred across the 200-pixel
    // card. Pushing four channels per pixel, row by row, gives the layout the pixel reader
    // expects.
    art::Image medallion;
    medallion.width = 80;
    medallion.height = 80;
    for (int y = 90; y < 170; ++y)
        for (int x = 60; x < 140; ++x)
            for (int c = 0; c < 4; ++c) medallion.rgba.push_back(green.at(x, y, c));
    EXPECT_GT(shareOf(medallion, 0x22, 0xC5, 0x5E), 0.2);
}

TEST(GameSprites, ButtonStatesAndVariantsLookApart) {
    const art::Image normal = gameSprites().render("button_blue", 400, 160);
    const art::Image pressed = gameSprites().render("button_blue_pressed", 400, 160);
    const art::Image disabled = gameSprites().render("button_blue_disabled", 400, 160);
    // The pressed state must be darker by more than 3 of 255 levels, so rounding noise can't pass
    // for a state change.
    EXPECT_LT(meanLuma(pressed), meanLuma(normal) - 3.0);
    EXPECT_LT(meanSaturation(disabled), meanSaturation(normal) * 0.4);
    // The plain button takes the variant's colour; the same colour makes the same picture.
    const art::Image tinted = gameSprites().render("button", 400, 160, Color::fromBytes(0x3B, 0x82, 0xF6));
    EXPECT_LT(difference(tinted, normal), 0.5);
    EXPECT_GT(difference(gameSprites().render("button", 400, 160), normal), 5.0);
    // Stretching keeps the corners round: a wide button is still transparent at its corners.
    const art::Image wide = gameSprites().render("button", 900, 160);
    // One pixel in from two opposite corners must be fully clear, while the centre is solid.
    EXPECT_EQ(wide.at(1, 1, 3), 0);
    EXPECT_EQ(wide.at(898, 158, 3), 0);
    EXPECT_GT(wide.at(450, 80, 3), 200);
    EXPECT_GT(difference(gameSprites().render("progress_done", 64, 64), gameSprites().render("progress_todo", 64, 64)),
              20.0);
}

TEST(GameSprites, BadRequestsFallBackToATransparentPictureWithOneReason) {
    const art::Image unknown = gameSprites().render("card_banana", 50, 70);
    EXPECT_EQ(unknown.error, "sprite \"card_banana\": unknown name");
    EXPECT_EQ(unknown.width, 50);
    EXPECT_EQ(coverage(unknown), 0.0);
    EXPECT_FALSE(gameSprites().find("card_banana"));

    // Each side is clamped on its own, 0 up to 1 and 99999 down to the limit, while the message
    // quotes the size as requested.
    const art::Image huge = gameSprites().render("icon_coin", 0, 99999);
    EXPECT_NE(huge.error.find("size 0x99999 outside 1..4096"), std::string::npos);
    EXPECT_EQ(huge.width, 1);
    EXPECT_EQ(huge.height, art::kMaxSide);
}

TEST(GameSprites, ContactSheetHoldsEverySpriteAndWritesAPng) {
    const art::Image sheet = art::contactSheet(gameSpriteRecipes(), 96);
    // Rounds up to rows of ten: 60 sprites take 6 rows and 61 take 7. Ten cells of 96 make the
    // width of 960, and each row adds 14 pixels to its cell height.
    const int rows = static_cast<int>((gameSprites().sprites().size() + 9) / 10);
    EXPECT_EQ(sheet.width, 960);
    EXPECT_EQ(sheet.height, rows * (96 + 14));
    TempDir dir;
    const char* keep = std::getenv("HEXHORDE_ART_SHEET");
    // A variable that is set but empty counts as unset, so the sheet then goes to the temporary
    // folder.
    const std::string file = keep && *keep ? std::string(keep) : dir.file("sheet.png");
    std::string error;
    // A kept sheet is drawn again with larger 160-pixel cells; the size checks above apply to the
    // 96-pixel one.
    ASSERT_TRUE(art::writePng(keep && *keep ? art::contactSheet(gameSpriteRecipes(), 160) : sheet, file, error))
        << error;
    EXPECT_GT(std::filesystem::file_size(file), 1000u);
    // The subfolder was not created, so the write has to fail and name the path in its error.
    EXPECT_FALSE(art::writePng(sheet, dir.file("missing/sheet.png"), error));
    EXPECT_NE(error.find("missing/sheet.png: cannot write PNG"), std::string::npos);
}

TEST(GameSprites, AppIconIsABlueMonsterOnARoundedSquareAtEverySize) {
    const auto info = gameSprites().find("app_icon");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->nativeSize.x, info->nativeSize.y);
    for (int size : {16, 48, 256, 1024}) {
        SCOPED_TRACE(size);
        const art::Image icon = gameSprites().render("app_icon", size, size);
        ASSERT_TRUE(icon.ok()) << icon.error;
        // Stops here on a wrong width, because the corner check below reads column size - 1.
        ASSERT_EQ(icon.width, size);
        EXPECT_GT(coverage(icon), 0.8);
        // Rounded corners stay see-through; the middle is the monster's blue.
        EXPECT_EQ(icon.at(0, 0, 3), 0);
        EXPECT_EQ(icon.at(size - 1, 0, 3), 0);
        // The 16-pixel icon is checked for coverage and clear corners only, not for its share of
        // blue.
        if (size >= 48) {
            EXPECT_GT(shareOf(icon, 0x3B, 0x82, 0xF6), 0.15);
        }
    }
}
