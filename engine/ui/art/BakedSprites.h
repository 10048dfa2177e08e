// Baked sprites: pictures drawn once (by the desktop's recipes) into atlas pages, listed in a
// JSON manifest beside them, and a sprite book that serves any asked size by resampling the
// nearest larger bake. The browser, which has no vector drawing, draws its sprites this way.
// Portable: the bake is written and read by the same code on both builds.
//
// Manifest (sprites.json): {"pages": ["sprites.png", …], "sprites": [{"name", "size": [w, h],
// "stretches"}, …], "pictures": [{"sprite", "variant": "#RRGGBB" (absent = own colours),
// "page", "rect": [x, y, w, h]}, …]}; a picture's baked size is its rect's size.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/ui/art/SpriteBook.h"

namespace engine::art {

struct BakedPicture {
    std::string sprite;
    std::optional<std::string> variant;       ///< "#RRGGBB" (variantKey); none = the sprite's own colours
    int page = 0;                             ///< index into SpriteBake::pages
    int x = 0, y = 0, width = 0, height = 0;  ///< pixels on the page; width, height >= 1
};

struct SpriteBake {
    std::vector<SpriteInfo> sprites;     ///< every sprite of the book that was baked, in its order
    std::vector<BakedPicture> pictures;  ///< a (sprite, variant) may have several sizes
    std::vector<Image> pages;
    std::vector<std::string> pageFiles;  ///< file names beside the manifest, one per page
};

/// One picture to draw into the bake.
struct BakeRequest {
    std::string sprite;
    std::optional<Color> variant;
    int width = 0;  ///< pixels [1, kMaxSide]
    int height = 0;
};

/// Draws every request from `book` and packs the pictures onto pages of at most `pageWidth` ×
/// `pageHeight` pixels (more pages when one is full; a picture larger than a page is drawn at
/// the page's size). Requests for names the book lacks are left out.
SpriteBake bakeSprites(const SpriteBook& book, const std::vector<BakeRequest>& requests, int pageWidth = 2048,
                       int pageHeight = 4096);

/// Writes an RGBA PNG file; false with `error` ("file: problem") when it cannot.
using PngWriter = std::function<bool(const Image& image, const std::string& file, std::string& error)>;

/// Writes `OUT_DIR/sprites.json` and the pages (`sprites.png`, then `sprites-1.png`, …; further
/// pages an earlier bake left there are removed) through
/// `writePage` (stb_image_write when none; the desktop passes cairo's, which compresses about a
/// quarter smaller and is exact for pictures cairo drew); false with `error` ("file: problem").
bool writeSpriteBake(const SpriteBake& bake, const std::string& outDir, std::string& error,
                     const PngWriter& writePage = nullptr);

/// Reads a manifest and its pages (found beside it); none with one `error` line
/// ("file: field: problem") when the manifest or a page is missing or malformed.
std::optional<SpriteBake> readSpriteBake(const std::string& manifestFile, std::string& error);

/// The book over a bake: its infos, and pictures resampled from the bake that fits the asked
/// size best (the same aspect for stretching sprites, then the smallest not smaller than asked).
/// A (sprite, variant) the bake lacks draws in the sprite's own colours and `onMissing` gets one
/// line naming it, once per pair; a sprite with no picture at all stays transparent with an error.
/// The book copies what it needs: `bake` may go once it is built.
SpriteBook bakedSpriteBook(const SpriteBake& bake, std::function<void(const std::string&)> onMissing);

/// Area-averaged resampling (premultiplied, so edges keep their colour): the rectangle
/// `from` (x, y, w, h in `src` pixels, fractional) is drawn over the rectangle `to` of `dst`.
/// Footprints narrower than a pixel widen to one, which makes enlarging bilinear-like.
void resampleInto(const Image& src, const std::array<double, 4>& from, Image& dst, const std::array<double, 4>& to);

}  // namespace engine::art
