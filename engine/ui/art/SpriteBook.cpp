// The sprite book: looking sprites up by name and checking a request before its picture
// function fills the pixels.
#include "engine/ui/art/SpriteBook.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace engine::art {

// Keeps the sprite infos with a name-to-position map and turns a request into a pixel buffer: the
// size is clamped, the pixels start transparent, the name is looked up, and only then does the
// picture function run. The map holds positions, not pointers, so infos_ must keep its order once
// built.
SpriteBook::SpriteBook(std::vector<SpriteInfo> sprites, SpritePicture picture)
    : infos_(std::move(sprites)), picture_(std::move(picture)) {
    for (std::size_t i = 0; i < infos_.size(); ++i) index_.emplace(infos_[i].name, i);
}

std::optional<SpriteInfo> SpriteBook::find(const std::string& name) const {
    const auto it = index_.find(name);
    if (it == index_.end()) return std::nullopt;
    return infos_[it->second];
}

Image SpriteBook::render(const std::string& spriteName, int widthPx, int heightPx, std::optional<Color> variant) const {
    Image image;
    image.width = std::clamp(widthPx, 1, kMaxSide);
    image.height = std::clamp(heightPx, 1, kMaxSide);
    image.rgba.assign(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4, 0);
    const auto it = index_.find(spriteName);
    if (it == index_.end()) {
        image.error = "sprite \"" + spriteName + "\": unknown name";
        return image;
    }
    if (variant)
        variant = Color(std::clamp(variant->r, 0.0f, 1.0f), std::clamp(variant->g, 0.0f, 1.0f),
                        std::clamp(variant->b, 0.0f, 1.0f), 1.0f);
    if (picture_) picture_(infos_[it->second], variant, image);
    // Checked after the picture function has run, so a size message replaces any error it left.
    // Asking for 5000x10 gives a 4096x10 picture plus this message.
    if (widthPx < 1 || heightPx < 1 || widthPx > kMaxSide || heightPx > kMaxSide)
        image.error = "sprite \"" + spriteName + "\": size " + std::to_string(widthPx) + "x" +
                      std::to_string(heightPx) + " outside 1.." + std::to_string(kMaxSide);
    return image;
}

std::string variantKey(const Color& variant) {
    // Rounds to the nearest step, so 0.5 becomes 127.5, then 128, written 80. Nearly equal colours
    // can therefore share a key.
    const auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", byte(variant.r), byte(variant.g), byte(variant.b));
    return text;
}

}  // namespace engine::art
