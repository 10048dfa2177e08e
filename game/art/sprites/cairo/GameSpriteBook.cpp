// The game's sprite book drawn by the recipes, for whatever links the recipes whole: the tests,
// the benchmarks and the tools. The executable keeps only the names (app/GameSpriteNames.cpp) and
// draws through its window module.
#include "game/art/sprites/GameSprites.h"
#include "game/art/sprites/cairo/GameSpriteRecipes.h"

const engine::art::SpriteBook& gameSprites() {
    // Immutable after it is built, so one book serves every world and thread.
    static const engine::art::SpriteBook book = engine::art::cairoSpriteBook(gameSpriteRecipes());
    return book;
}
