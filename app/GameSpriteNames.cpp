// The executable's sprite book: the game's sprites by name and size, for its screens and the
// content check. The pictures are drawn by the window module (app/WindowModule.h), which a
// window or a drawing command loads; the headless game asks for none.
#include "game/art/sprites/GameSprites.h"

const engine::art::SpriteBook& gameSprites() {
    static const engine::art::SpriteBook book(
        gameSpriteInfos(),
        [](const engine::art::SpriteInfo& sprite, std::optional<engine::Color>, engine::art::Image& out) {
            out.error = sprite.name + ": this book has no pictures; the window module draws them";
        });
    return book;
}
