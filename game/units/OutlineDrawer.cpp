#include "game/units/OutlineDrawer.h"

#include "engine/render/Renderers.h"
#include "engine/scene/GameObject.h"

OutlineDrawer::OutlineDrawer(engine::GameObject& owner) : engine::Component(owner) {}

// The renderer is fetched each time: a model part may get (or lose) its mesh after the drawer.
void OutlineDrawer::onEnable() {
    if (auto* renderer = gameObject().getComponent<engine::MeshRenderer>()) renderer->outline = true;
}

void OutlineDrawer::onDisable() {
    if (auto* renderer = gameObject().getComponent<engine::MeshRenderer>()) renderer->outline = false;
}
