// Walking the canvases (screen-space ones: their corners are screen pixels), the 3D frame's
// sprite quads and the world-space sprite renderers for the sprites they name.
#include "engine/ui/art/SpriteUses.h"

#include <algorithm>
#include <cmath>

#include "engine/app/App.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/Renderers.h"
#include "engine/render/SceneView.h"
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

void collectSpriteUses(World& world, const SpriteBook& book, std::vector<SpriteUse>& out) {
    for (Canvas* canvas : world.findObjectsOfType<Canvas>(true)) {
        if (canvas->renderMode() != CanvasRenderMode::ScreenSpace) continue;
        walk(canvas->gameObject(), book, out);
    }
    // World-space sprites: the square the GL renderer asks for those in view now (its measure:
    // the quad's height at its depth, in 32-pixel buckets from 32 to 512), and the others by
    // name, their size left to the 3D view.
    if (const auto camera = mainCameraView(world, world.app().screenWidth(), world.app().screenHeight())) {
        const float pixelsPerUnitAtOne = static_cast<float>(camera->height) * 0.5f * camera->projection[1][1];
        for (const QuadDraw& q : collectFrame(world, *camera).quads) {
            if (q.kind != QuadDraw::Kind::Sprite || q.content.empty()) continue;
            const int pixelHeight = std::clamp(
                static_cast<int>(2.0f * glm::length(q.axisY) * pixelsPerUnitAtOne / std::max(q.depth, 0.5f)), 8, 512);
            const int bucket = std::max(32, (pixelHeight + 31) / 32 * 32);
            add(out, {q.content, std::nullopt, bucket, bucket});
        }
    }
    for (SpriteRenderer* sprite : world.findObjectsOfType<SpriteRenderer>(true))
        if (!sprite->sprite.empty()) add(out, {sprite->sprite, std::nullopt, 0, 0});
}

}  // namespace engine::art
