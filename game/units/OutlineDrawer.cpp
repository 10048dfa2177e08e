#include "game/units/OutlineDrawer.h"

#include <typeinfo>

#include "engine/render/Renderers.h"
#include "engine/scene/GameObject.h"

OutlineDrawer::OutlineDrawer(engine::GameObject& owner) : engine::Component(owner) {}

namespace {

// The renderers are fetched each time: a part may get (or lose) its meshes after the drawer, and
// a built model spreads them over its limbs below the part.
// A plain walk rather than a collected list: every model swap turns this on and off. The mesh
// renderer type is final, so the exact type check finds the same components a cast would.
void SetOutline(engine::Transform& part, bool on) {
    for (const auto& owned : part.gameObject().components()) {
        engine::Component& c = *owned;
        if (typeid(c) == typeid(engine::MeshRenderer)) static_cast<engine::MeshRenderer&>(c).outline = on;
    }
    for (engine::Transform* child : part.children()) SetOutline(*child, on);
}

}  // namespace

void OutlineDrawer::onEnable() { SetOutline(transform(), true); }

void OutlineDrawer::onDisable() { SetOutline(transform(), false); }
