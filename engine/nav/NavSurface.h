// Marks walkable ground for the navigation mesh: a box area (centre and size in the object's
// local space, usually a flat slab at y = 0). The mesh is rebuilt from every enabled surface
// after a scene has been built, or on demand when agents need it first.
#pragma once

#include "engine/core/Math.h"
#include "engine/physics/Bounds.h"
#include "engine/scene/Component.h"

namespace engine {

class NavSurface final : public Component {
  public:
    /// Default: the battlefield, x in [-8, 8], z in [-12, 60], ground at y = 0.
    explicit NavSurface(GameObject& owner, const Vector3& center = Vector3(0.0f, 0.0f, 24.0f),
                        const Vector3& size = Vector3(16.0f, 0.0f, 72.0f));

    Vector3 center() const { return center_; }  ///< local units
    void setCenter(const Vector3& center);
    Vector3 size() const { return size_; }  ///< local units; y is the slab's thickness (0 = flat)
    void setSize(const Vector3& size);
    /// The walkable top of the area in world space (rotation about y is honoured, tilt is not).
    Bounds worldBounds() const;

    void onEnable() override;
    void onDisable() override;

  private:
    Vector3 center_;
    Vector3 size_;
};

}  // namespace engine
