#include "game/units/OutlineDrawer.h"

OutlineDrawer::OutlineDrawer(engine::GameObject& owner) : engine::Component(owner) {}

void OutlineDrawer::onDisable() {}
