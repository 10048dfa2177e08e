// Walking the canvases (screen-space ones: their corners are screen pixels) and the world-space
// sprite renderers for the sprites they name.
#include "engine/ui/art/SpriteUses.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Renderers.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"

namespace engine::art {

namespace {

void add(std::vector<SpriteUse>& out, SpriteUse use) {
    if (std::find(out.begin(), out.end(), use) == out.end()) out.push_back(std::move(use));
}

void walk(GameObject& object, const SpriteBook& book, std::vector<SpriteUse>& out) {
    if (const RectTransform* rt = object.getComponent<RectTransform>()) {
        const auto px = rt->worldCorners();
        // The painter's own measure: the rectangle's sides on the target, whole pixels.
        const int w = std::clamp(static_cast<int>(std::lround(glm::length(Vector2(px[3] - px[0])))), 1, 2048);
        const int h = std::clamp(static_cast<int>(std::lround(glm::length(Vector2(px[1] - px[0])))), 1, 2048);
        const bool isButton = object.getComponent<Button>() != nullptr;
        for (const auto& component : object.components()) {
            const auto* image = dynamic_cast<const engine::Image*>(component.get());
            if (!image || !image->sprite().valid()) continue;
            const Sprite& s = image->sprite();
            add(out, {s.name, s.variant, w, h});
            if (!isButton) continue;
            for (const char* state : {"_pressed", "_disabled"})
                if (book.find(s.name + state)) add(out, {s.name + state, s.variant, w, h});
        }
    }
    for (Transform* child : object.transform().children()) walk(child->gameObject(), book, out);
}

}  // namespace

void collectSpriteUses(const World& world, const SpriteBook& book, std::vector<SpriteUse>& out) {
    for (Canvas* canvas : world.findObjectsOfType<Canvas>(true)) {
        if (canvas->renderMode() != CanvasRenderMode::ScreenSpace) continue;
        walk(canvas->gameObject(), book, out);
    }
    for (SpriteRenderer* sprite : world.findObjectsOfType<SpriteRenderer>(true))
        if (!sprite->sprite.empty()) add(out, {sprite->sprite, std::nullopt, 0, 0});
}

}  // namespace engine::art
