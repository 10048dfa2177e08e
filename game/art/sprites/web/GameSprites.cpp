// The game's sprites in the browser: the bake the desktop drew from the recipes
// (`hexhorde bake-sprites`), preloaded with the content, resampled to each asked size.
#include "game/art/sprites/GameSprites.h"

#include <cstdio>

#include "engine/ui/art/BakedSprites.h"

namespace {

// Where the page's preloaded data puts the bake (beside the content at /content).
constexpr const char* kBakeManifest = "/content/baked/sprites.json";

void errorLine(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

engine::art::SpriteBook loadBook() {
    std::string error;
    std::optional<engine::art::SpriteBake> bake = engine::art::readSpriteBake(kBakeManifest, error);
    if (!bake) {
        // An empty book: the content check then names every picture it misses and the game stops.
        errorLine(error);
        return engine::art::SpriteBook({}, nullptr);
    }
    return engine::art::bakedSpriteBook(*bake, errorLine);  // the pages go with `bake`
}

}  // namespace

const engine::art::SpriteBook& gameSprites() {
    // Read once, immutable after (the missing-variant lines it tells are guarded inside).
    static const engine::art::SpriteBook book = loadBook();
    return book;
}
