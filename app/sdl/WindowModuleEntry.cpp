// The entry points of hexhorde-window.so, the module that holds the window backend, the sprite
// recipes and the device and drawing libraries they link (see app/WindowModule.h).
#include <string>
#include <type_traits>

#include "app/WindowModule.h"
#include "engine/ui/art/cairo/CairoSprites.h"
#include "game/art/sprites/cairo/GameSpriteRecipes.h"

namespace {

const SpriteArt& Art() {
    // Immutable after it is built, so one book serves every window and thread.
    static const engine::art::SpriteBook book = engine::art::cairoSpriteBook(gameSpriteRecipes());
    static const SpriteArt art{&book, engine::art::writePng};
    return art;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) engine::RuntimeBackend* hexhorde_open_window(
    engine::World& world, const engine::WindowOptions& options, std::string& error) {
    engine::WindowOptions drawn = options;
    if (!drawn.sprites) drawn.sprites = Art().book;
    return engine::createWindowBackend(world, drawn, error).release();
}

extern "C" __attribute__((visibility("default"))) const SpriteArt* hexhorde_sprite_art() { return &Art(); }

static_assert(std::is_same_v<decltype(&hexhorde_open_window), OpenWindowEntry>);
static_assert(std::is_same_v<decltype(&hexhorde_sprite_art), SpriteArtEntry>);
