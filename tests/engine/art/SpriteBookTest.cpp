// The sprite book on a two-recipe fixture: lookup by name (first recipe wins), how a sprite is
// fitted into the requested pixels (stretching or centred in its shape), the variant colour,
// straight alpha out of cairo, and the sheet's grid.
#include <gtest/gtest.h>

#include "engine/ui/art/SpriteBook.h"
#include "engine/ui/art/cairo/VectorArt.h"

using namespace engine;
using namespace engine::art;

namespace {

// A square of half-transparent red filling its canvas, in the variant's colour when given.
void halfRedSquare(const Canvas& c) {
    cairo_rectangle(c.cr, 0, 0, c.w, c.h);
    fill(c.cr, c.main({1, 0, 0}), 0.5);
}

// A bar that fills whatever box it is given.
void greenBar(const Canvas& c) {
    cairo_rectangle(c.cr, 0, 0, c.w, c.h);
    fill(c.cr, {0, 1, 0});
}

std::vector<SpriteRecipe> recipes() {
    return {{{"square", Vector2(100, 100), false}, halfRedSquare},
            {{"bar", Vector2(100, 20), true}, greenBar},
            {{"square", Vector2(5, 5), true}, greenBar}};
}

SpriteBook fixture() { return cairoSpriteBook(recipes()); }

}  // namespace

TEST(SpriteBook, FindsByNameAndTheFirstRecipeOfANameWins) {
    const SpriteBook book = fixture();
    ASSERT_EQ(book.sprites().size(), 3u);
    EXPECT_EQ(book.sprites()[1].name, "bar");
    const auto square = book.find("square");
    ASSERT_TRUE(square);
    EXPECT_EQ(square->nativeSize, Vector2(100, 100));
    EXPECT_FALSE(square->stretches);
    EXPECT_FALSE(book.find("Square"));
    EXPECT_FALSE(book.find(""));
}

TEST(SpriteBook, KeepsTheShapeCentredOrStretchesToTheBox) {
    const SpriteBook book = fixture();
    // 200 x 100: the square keeps its shape, 100 pixels wide in the middle.
    const Image square = book.render("square", 200, 100);
    ASSERT_TRUE(square.ok()) << square.error;
    EXPECT_EQ(square.at(10, 50, 3), 0);
    EXPECT_EQ(square.at(189, 50, 3), 0);
    EXPECT_NEAR(square.at(100, 50, 3), 128, 2);
    // Unpremultiplied: half-covered red still reads as full red.
    EXPECT_EQ(square.at(100, 50, 0), 255);
    EXPECT_EQ(square.at(100, 50, 1), 0);
    // The bar lays itself out in any aspect: it covers the whole of a tall box.
    const Image bar = book.render("bar", 30, 90);
    for (const auto& [x, y] : {std::pair{0, 0}, {29, 89}, {15, 45}}) {
        EXPECT_EQ(bar.at(x, y, 3), 255) << x << "," << y;
        EXPECT_EQ(bar.at(x, y, 1), 255) << x << "," << y;
    }
}

TEST(SpriteBook, VariantRecoloursTheMainColourClamped) {
    const SpriteBook book = fixture();
    const Image blue = book.render("square", 50, 50, Color(0.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_EQ(blue.at(25, 25, 0), 0);
    EXPECT_EQ(blue.at(25, 25, 2), 255);
    const Image over = book.render("square", 50, 50, Color(2.0f, -1.0f, 0.0f, 1.0f));
    EXPECT_EQ(over.at(25, 25, 0), 255);
    EXPECT_EQ(over.at(25, 25, 1), 0);
}

TEST(SpriteBook, BadRequestsGiveAFallbackPictureWithOneReason) {
    const SpriteBook book = fixture();
    const struct {
        const char* name;
        int w, h;
        int wantW, wantH;
        const char* error;
        bool drawn;
    } cases[] = {
        {"nothing", 12, 8, 12, 8, "sprite \"nothing\": unknown name", false},
        {"square", 0, 5000, 1, kMaxSide, "sprite \"square\": size 0x5000 outside 1..4096", true},
        {"bar", -3, 7, 1, 7, "sprite \"bar\": size -3x7 outside 1..4096", true},
        {"bar", 9000, 20, kMaxSide, 20, "sprite \"bar\": size 9000x20 outside 1..4096", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        const Image im = book.render(c.name, c.w, c.h);
        EXPECT_EQ(im.error, c.error);
        EXPECT_EQ(im.width, c.wantW);
        EXPECT_EQ(im.height, c.wantH);
        ASSERT_EQ(im.rgba.size(), static_cast<std::size_t>(im.width) * im.height * 4);
        // A known sprite still draws at the clamped size, so the request shows something.
        EXPECT_EQ(im.at(im.width / 2, im.height / 2, 3) > 0, c.drawn);
    }
}

TEST(SpriteBook, ContactSheetIsAGridOfTenColumnsWithLabels) {
    const Image sheet = contactSheet(recipes(), 64);
    EXPECT_EQ(sheet.width, 640);
    EXPECT_EQ(sheet.height, 64 + 14);
    // The checker behind the sprites is opaque everywhere, so the cells show alpha.
    EXPECT_EQ(sheet.at(639, 0, 3), 255);
    // The first cell holds the red square, centred.
    EXPECT_GT(sheet.at(32, 32, 0), sheet.at(32, 32, 1) + 40);
    // Cell sizes are clamped to 32..512.
    EXPECT_EQ(contactSheet(recipes(), 1).width, 320);
    EXPECT_EQ(contactSheet({}, 64).height, 0);
}
