#include "engine/nav/NavSurface.h"

namespace engine {

NavSurface::NavSurface(GameObject& owner, const Vector3& center, const Vector3& size)
    : Component(owner), center_(center), size_(size) {}
void NavSurface::setCenter(const Vector3& c) { center_ = c; }
void NavSurface::setSize(const Vector3& s) { size_ = s; }
Bounds NavSurface::worldBounds() const { return {}; }
void NavSurface::onEnable() {}
void NavSurface::onDisable() {}

}  // namespace engine
