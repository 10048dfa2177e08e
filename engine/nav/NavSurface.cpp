/*
 * Describes a box of walkable ground and tells Navigation when it is switched on, switched off or
 * changed; buildNavMesh reads worldBounds and uses only the top face.
 */
#include "engine/nav/NavSurface.h"

#include <cmath>

#include "engine/nav/Navigation.h"
#include "engine/scene/GameObject.h"

namespace engine {

NavSurface::NavSurface(GameObject& owner, const Vector3& center, const Vector3& size)
    : Component(owner), center_(center), size_(size) {}

void NavSurface::setCenter(const Vector3& c) {
    center_ = c;
    // onEnable reports the surface itself, so a change before that needs no call.
    if (enableDelivered()) navigation().surfaceChanged();
}

void NavSurface::setSize(const Vector3& s) {
    size_ = s;
    if (enableDelivered()) navigation().surfaceChanged();
}

Bounds NavSurface::worldBounds() const {
    // Corners of the local box through the object's matrix; the mesh wants an axis-aligned top.
    const Matrix4& m = transform().localToWorldMatrix();
    const Vector3 h = glm::abs(size_) * 0.5f;
    Bounds b{Vector3(m * Vector4(center_, 1.0f)), Vector3(0.0f)};
    // The bits of i pick a side per axis: i = 5 gives +x, -y, +z.
    for (int i = 0; i < 8; ++i) {
        const Vector3 corner = center_ + Vector3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
        b.encapsulate(Vector3(m * Vector4(corner, 1.0f)));
    }
    return b;
}

void NavSurface::onEnable() { navigation().surfaceChanged(); }
void NavSurface::onDisable() { navigation().surfaceChanged(); }

}  // namespace engine
