// Baked sprites on a small cairo fixture: the bake survives its files exactly (pictures spread
// over several pages), the book over it resamples to any size close to drawing at that size,
// picks the bake of the right aspect for stretching sprites, falls back with one line for a
// variant it lacks, and a broken manifest gives one line naming the file and field.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/render/Bitmap.h"
#include "engine/ui/art/BakedSprites.h"
#include "engine/ui/art/cairo/VectorArt.h"
#include "engine/ui/stb/StbImage.h"
#include "tests/TempDir.h"

using namespace engine;
using namespace engine::art;
using testing_support::TempDir;

namespace {

// A ringed disc in the variant's colour: curved edges and a thin ring show resampling faults.
void disc(const Canvas& c) {
    circle(c.cr, 50, 50, 44);
    fillOutlined(c.cr, c.main({0.9, 0.3, 0.1}), {0.1, 0.1, 0.15}, 6);
}

// A pill with a stripe: its round ends keep their size in any aspect.
void pill(const Canvas& c) {
    roundRect(c.cr, 2, 2, c.w - 4, c.h - 4, (c.h - 4) / 2);
    fillOutlined(c.cr, c.main({0.2, 0.7, 0.3}), {0.1, 0.1, 0.15}, 3);
    roundRect(c.cr, c.h * 0.3, c.h * 0.2, c.w - c.h * 0.6, c.h * 0.2, c.h * 0.1);
    fill(c.cr, {1, 1, 1}, 0.5);
}

SpriteBook fixture() {
    return cairoSpriteBook({{{"disc", Vector2(100, 100), false}, disc}, {{"pill", Vector2(200, 40), true}, pill}});
}

Bitmap asBitmap(const Image& im) {
    Bitmap b(im.width, im.height);
    b.rgba = im.rgba;
    return b;
}

const Color kBlue(0.1f, 0.3f, 0.9f, 1.0f);

std::vector<BakeRequest> fixtureRequests() {
    return {{"disc", std::nullopt, 120, 120},
            {"disc", kBlue, 120, 120},
            {"pill", std::nullopt, 300, 60},
            {"pill", std::nullopt, 90, 90},
            {"nothing", std::nullopt, 10, 10}};
}

void writeText(const std::string& file, const std::string& text) { std::ofstream(file) << text; }

}  // namespace

TEST(BakedSprites, WrittenAndReadBackThePicturesAreExactlyTheDrawings) {
    const SpriteBook book = fixture();
    const SpriteBake bake = bakeSprites(book, fixtureRequests(), 160, 160);  // small pages: one picture each
    ASSERT_EQ(bake.pictures.size(), 4u);                                     // the unknown name is left out
    ASSERT_EQ(bake.sprites.size(), 2u);
    EXPECT_GE(bake.pages.size(), 3u);
    // Both page writers keep every byte: stb's, and cairo's for what cairo drew.
    TempDir viaCairo;
    std::string error;
    ASSERT_TRUE(writeSpriteBake(bake, viaCairo.str(), error, writePng)) << error;
    const std::optional<SpriteBake> fromCairo = readSpriteBake(viaCairo.file("sprites.json"), error);
    ASSERT_TRUE(fromCairo) << error;
    for (std::size_t i = 0; i < bake.pages.size(); ++i) EXPECT_EQ(fromCairo->pages[i].rgba, bake.pages[i].rgba) << i;
    TempDir dir;
    ASSERT_TRUE(writeSpriteBake(bake, dir.str(), error)) << error;
    EXPECT_TRUE(std::filesystem::exists(dir.file("sprites.png")));
    EXPECT_TRUE(std::filesystem::exists(dir.file("sprites-1.png")));
    const std::optional<SpriteBake> back = readSpriteBake(dir.file("sprites.json"), error);
    ASSERT_TRUE(back) << error;
    // A smaller bake into the same folder leaves none of the old pages behind.
    ASSERT_TRUE(writeSpriteBake(bakeSprites(book, fixtureRequests()), dir.str(), error)) << error;
    EXPECT_TRUE(std::filesystem::exists(dir.file("sprites.png")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("sprites-1.png")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("sprites-2.png")));
    ASSERT_EQ(back->pages.size(), bake.pages.size());
    for (std::size_t i = 0; i < bake.pages.size(); ++i) EXPECT_EQ(back->pages[i].rgba, bake.pages[i].rgba) << i;
    ASSERT_EQ(back->sprites.size(), 2u);
    EXPECT_EQ(back->sprites[1].name, "pill");
    EXPECT_EQ(back->sprites[1].nativeSize, Vector2(200, 40));
    EXPECT_TRUE(back->sprites[1].stretches);
    for (std::size_t i = 0; i < back->pictures.size(); ++i) {
        const BakedPicture& p = back->pictures[i];
        SCOPED_TRACE(p.sprite + " " + p.variant.value_or("-"));
        EXPECT_EQ(p.variant.has_value(), bake.pictures[i].variant.has_value());
        const Image& page = back->pages[static_cast<std::size_t>(p.page)];
        ASSERT_LE(p.x + p.width, page.width);
        ASSERT_LE(p.y + p.height, page.height);
        // The picture on its page is the drawing at its baked size, pixel for pixel.
        const Image drawn =
            book.render(p.sprite, p.width, p.height, p.variant ? std::optional<Color>(kBlue) : std::nullopt);
        int off = 0;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x)
                for (int c = 0; c < 4; ++c) off += page.at(p.x + x, p.y + y, c) != drawn.at(x, y, c);
        EXPECT_EQ(off, 0);
    }
    EXPECT_EQ(back->pictures[0].variant.value_or(""), bake.pictures[0].variant.value_or(""));
}

TEST(BakedSprites, ResampledPicturesLookLikeTheDrawingAtTheAskedSize) {
    const SpriteBook drawn = fixture();
    const SpriteBook baked =
        bakedSpriteBook(bakeSprites(drawn, fixtureRequests()), [](const std::string& line) { ADD_FAILURE() << line; });
    // Mean channel error allowed (0..255): area averaging stays well under a unit when it
    // shrinks; enlarging blurs a little.
    const struct {
        const char* sprite;
        int w, h;
        double mean;
    } cases[] = {
        {"disc", 120, 120, 0.1},  // as baked
        {"disc", 60, 60, 0.4},    // half
        {"disc", 47, 47, 0.85},   // an odd share
        {"disc", 90, 40, 0.4},    // a wide box: centred in its shape
        {"disc", 150, 150, 1.6},  // larger than the bake
        {"pill", 250, 50, 0.8},   // the wide bake, smaller
        {"pill", 70, 70, 1.6},    // the square bake, not the wide one squeezed
        {"pill", 60, 60, 1.5},    // the same, though the wide bake is as tall as asked
        {"pill", 600, 120, 3.0},  // larger than the wide bake
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.sprite) + " " + std::to_string(c.w) + "x" + std::to_string(c.h));
        const Image from = baked.render(c.sprite, c.w, c.h);
        ASSERT_TRUE(from.ok()) << from.error;
        ASSERT_EQ(from.width, c.w);
        ASSERT_EQ(from.height, c.h);
        const BitmapDifference d = compareBitmaps(asBitmap(from), asBitmap(drawn.render(c.sprite, c.w, c.h)), 64);
        EXPECT_LT(d.meanAbsolute, c.mean);
        EXPECT_LT(d.worstPixelShare, 0.03);
    }
    // The variant's own bake, not a recoloured plain one.
    const Image blue = baked.render("disc", 60, 60, kBlue);
    EXPECT_GT(blue.at(30, 30, 2), 200);
    EXPECT_LT(blue.at(30, 30, 0), 60);
}

TEST(BakedSprites, AVariantOrSpriteTheBakeLacksSaysSoOnceAndFallsBack) {
    SpriteBake bake = bakeSprites(fixture(), fixtureRequests());
    bake.sprites.push_back({"ghost", Vector2(10, 10), false});  // listed, never drawn
    std::vector<std::string> lines;
    const SpriteBook baked = bakedSpriteBook(bake, [&lines](const std::string& line) { lines.push_back(line); });
    const Color red(1.0f, 0.0f, 0.0f, 1.0f);
    const Image plain = baked.render("disc", 80, 80);
    const Image first = baked.render("disc", 80, 80, red);
    const Image again = baked.render("disc", 80, 80, red);
    EXPECT_TRUE(first.ok());
    EXPECT_EQ(first.rgba, plain.rgba);  // its own colours
    EXPECT_EQ(again.rgba, plain.rgba);
    const Image ghost = baked.render("ghost", 20, 20);
    EXPECT_EQ(ghost.error, "sprite \"ghost\": not in the bake");
    EXPECT_TRUE(std::all_of(ghost.rgba.begin(), ghost.rgba.end(), [](std::uint8_t v) { return v == 0; }));
    baked.render("ghost", 30, 30);
    EXPECT_EQ(lines,
              (std::vector<std::string>{"sprite \"disc\" variant #FF0000 is not in the bake: drawn in its own colours",
                                        "sprite \"ghost\": not in the bake"}));
    EXPECT_EQ(baked.render("unknown", 5, 5).error, "sprite \"unknown\": unknown name");
}

TEST(BakedSprites, ABrokenManifestGivesOneLineNamingFileAndField) {
    TempDir dir;
    Image page;
    page.width = page.height = 4;
    page.rgba.assign(64, 255);
    std::string error;
    ASSERT_TRUE(writePngFile(page, dir.file("p.png"), error)) << error;
    const std::string m = dir.file("sprites.json");
    const std::string sprite = R"({"name": "a", "size": [10, 10], "stretches": false})";
    const struct {
        const char* what;
        std::string manifest;  // empty: no file
        std::string error;
    } cases[] = {
        {"no file", "", m + ": (file): cannot be read"},
        {"not json", "{pages", m + ": (file): not a JSON object"},
        {"no pictures", R"({"pages": [], "sprites": []})", m + ": pictures: missing or not a list"},
        {"missing page", R"({"pages": ["gone.png"], "sprites": [], "pictures": []})",
         dir.file("gone.png") + ": cannot be read"},
        {"bad size",
         R"({"pages": ["p.png"], "sprites": [{"name": "a", "size": [0, 3], "stretches": true}], "pictures": []})",
         m + ": sprites[0].size: not two sizes above 0"},
        {"outside",
         R"({"pages": ["p.png"], "sprites": [)" + sprite +
             R"(], "pictures": [{"sprite": "a", "page": 0, "rect": [2, 2, 3, 1]}]})",
         m + ": pictures[0].rect: outside its page"},
        {"no such page",
         R"({"pages": ["p.png"], "sprites": [)" + sprite +
             R"(], "pictures": [{"sprite": "a", "page": 1, "rect": [0, 0, 1, 1]}]})",
         m + ": pictures[0].page: not one of the pages"},
        {"bad variant",
         R"({"pages": ["p.png"], "sprites": [)" + sprite +
             R"(], "pictures": [{"sprite": "a", "variant": "red", "page": 0, "rect": [0, 0, 1, 1]}]})",
         m + ": pictures[0].variant: not a #RRGGBB colour"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(m);
        if (!c.manifest.empty()) writeText(m, c.manifest);
        error.clear();
        EXPECT_FALSE(readSpriteBake(m, error));
        EXPECT_EQ(error, c.error);
    }
    writeText(m, R"({"pages": ["p.png"], "sprites": [)" + sprite +
                     R"(], "pictures": [{"sprite": "a", "variant": "#00FF00", "page": 0, "rect": [0, 0, 4, 4]}]})");
    const auto good = readSpriteBake(m, error);
    ASSERT_TRUE(good) << error;
    EXPECT_EQ(good->pictures.at(0).variant, "#00FF00");
}
