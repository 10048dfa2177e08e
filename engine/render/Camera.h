// The perspective camera: vertical field of view 60° by default, near 0.3, far 1000, aspect
// from the screen. It looks along its transform's +z with +y up and +x right (left-handed world),
// and converts between world, viewport (0..1 from the bottom-left) and screen (pixels from the
// bottom-left) without any graphics device, so rays and projections work headless.
#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class World;

class Camera : public Component {
  public:
    explicit Camera(GameObject& owner);

    float fieldOfView() const { return fieldOfView_; }  ///< vertical, degrees, (0, 180)
    void setFieldOfView(float degrees);
    float nearClipPlane() const { return near_; }  ///< world units, > 0
    float farClipPlane() const { return far_; }    ///< world units, > near
    void setClipPlanes(float nearPlane, float farPlane);

    int pixelWidth() const;   ///< the screen's width in pixels
    int pixelHeight() const;  ///< the screen's height in pixels
    float aspect() const;     ///< width / height

    /// World → view space: x right, y up, z forward (depth), left-handed like the world.
    Matrix4 viewMatrix() const;
    /// View space → clip space; depth near..far maps to NDC z −1..1 and w = view z. A right-handed
    /// renderer flips z itself.
    Matrix4 projectionMatrix() const;

    /// x, y in 0..1 from the bottom-left of the screen; z = depth along the view (world units).
    Vector3 worldToViewportPoint(const Vector3& world) const;
    /// z of `viewport` is the depth along the view.
    Vector3 viewportToWorldPoint(const Vector3& viewport) const;
    /// x, y in pixels from the bottom-left; z = depth along the view.
    Vector3 worldToScreenPoint(const Vector3& world) const;
    Vector3 screenToWorldPoint(const Vector3& screen) const;
    Vector3 viewportToScreenPoint(const Vector3& viewport) const;
    Vector3 screenToViewportPoint(const Vector3& screen) const;
    /// Ray from the near plane through a screen point (pixels, bottom-left origin).
    Ray screenPointToRay(const Vector2& screen) const;
    Ray viewportPointToRay(const Vector2& viewport) const;

    /// The first active, enabled camera (in creation order) whose object is tagged "MainCamera";
    /// null when there is none.
    static Camera* main(const World& world);

  private:
    float fieldOfView_ = 60.0f;
    float near_ = 0.3f;
    float far_ = 1000.0f;
};

}  // namespace engine
