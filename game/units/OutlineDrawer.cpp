#include "game/units/OutlineDrawer.h"

#include "engine/render/Renderers.h"
#include "engine/scene/GameObject.h"

OutlineDrawer::OutlineDrawer(engine::GameObject& owner) : engine::Component(owner) {}

namespace {

// The renderers are fetched each time: a part may get (or lose) its meshes after the drawer, and
// a built model spreads them over its limbs below the part.
void SetOutline(engine::GameObject& part, bool on) {
    for (auto* renderer : part.getComponentsInChildren<engine::MeshRenderer>(true)) renderer->outline = on;
}

}  // namespace

void OutlineDrawer::onEnable() { SetOutline(gameObject(), true); }

void OutlineDrawer::onDisable() { SetOutline(gameObject(), false); }
