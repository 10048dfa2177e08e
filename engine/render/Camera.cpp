/*
 * Converts points between world, viewport and screen space and builds picking rays from the
 * owner's transform, the lens settings and the current screen size. Nothing is cached, so every
 * call follows the latest transform and window. Viewport space is the hub: the screen conversions
 * only scale x and y by the pixel size, then hand over to the viewport versions. Depth along the
 * view passes through unchanged, which lets a point be converted there and back.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/app/App.h"
#include "engine/scene/FindObjects.h"
#include "engine/scene/GameObject.h"

namespace engine {

Camera::Camera(GameObject& owner) : Component(owner) {}

void Camera::setFieldOfView(float degrees) { fieldOfView_ = std::clamp(degrees, 0.01f, 179.0f); }

// Near is settled first because far's lower bound depends on it: planes (5, 2) become 5 and 5.001.
void Camera::setClipPlanes(float nearPlane, float farPlane) {
    near_ = std::max(nearPlane, 1e-4f);
    far_ = std::max(farPlane, near_ + 1e-3f);
}

// The floor of 1 keeps the aspect ratio and the screen-to-viewport divisions defined when the
// screen reports zero size.
int Camera::pixelWidth() const { return std::max(app().screenWidth(), 1); }
int Camera::pixelHeight() const { return std::max(app().screenHeight(), 1); }
float Camera::aspect() const { return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight()); }

Matrix4 Camera::viewMatrix() const {
    const Transform& t = transform();
    // Inverse of the camera's pose: move the camera to the origin, then undo its rotation, the
    // conjugate being the inverse of a unit quaternion. Scale is left out, so a scaled object does
    // not distort the view.
    return glm::mat4_cast(glm::conjugate(t.rotation())) * glm::translate(Matrix4(1.0f), -t.position());
}

Matrix4 Camera::projectionMatrix() const {
    return glm::perspectiveLH_NO(glm::radians(fieldOfView_), aspect(), near_, far_);
}

Vector3 Camera::worldToViewportPoint(const Vector3& world) const {
    const Vector4 view = viewMatrix() * Vector4(world, 1.0f);
    const Vector4 clip = projectionMatrix() * view;
    float w = clip.w;
    if (std::fabs(w) < 1e-6f) w = w < 0.0f ? -1e-6f : 1e-6f;  // a point in the camera's own plane
    // Returns view depth rather than NDC depth, as viewportToWorldPoint expects. Behind the camera
    // z is negative and x and y come out mirrored, so check z before using them.
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, view.z};
}

Vector3 Camera::viewportToWorldPoint(const Vector3& viewport) const {
    const float tanHalf = std::tan(glm::radians(fieldOfView_) * 0.5f);
    const float z = viewport.z;
    // At depth z the view's half height is tanHalf * z. With a 90° field of view and aspect 2,
    // viewport (1, 0.5, 10) gives local (20, 0, 10).
    const Vector3 local{(viewport.x * 2.0f - 1.0f) * tanHalf * aspect() * z, (viewport.y * 2.0f - 1.0f) * tanHalf * z,
                        z};
    const Transform& t = transform();
    return t.position() + t.rotation() * local;
}

Vector3 Camera::viewportToScreenPoint(const Vector3& v) const {
    return {v.x * static_cast<float>(pixelWidth()), v.y * static_cast<float>(pixelHeight()), v.z};
}

Vector3 Camera::screenToViewportPoint(const Vector3& s) const {
    return {s.x / static_cast<float>(pixelWidth()), s.y / static_cast<float>(pixelHeight()), s.z};
}

Vector3 Camera::worldToScreenPoint(const Vector3& world) const {
    return viewportToScreenPoint(worldToViewportPoint(world));
}

Vector3 Camera::screenToWorldPoint(const Vector3& screen) const {
    return viewportToWorldPoint(screenToViewportPoint(screen));
}

Ray Camera::viewportPointToRay(const Vector2& viewport) const {
    const Vector3 onNear = viewportToWorldPoint(Vector3(viewport, near_));
    // The near plane is kept above zero, so this difference has a length to normalize. Hit
    // distances count from the near plane, not from the camera.
    return Ray{onNear, glm::normalize(onNear - transform().position())};
}

Ray Camera::screenPointToRay(const Vector2& screen) const {
    // The zero depth is a placeholder; viewportPointToRay puts in the near distance.
    const Vector3 v = screenToViewportPoint(Vector3(screen, 0.0f));
    return viewportPointToRay(Vector2(v.x, v.y));
}

Camera* Camera::main(const World& world) {
    // The world's list of cameras: a handful, so no search beyond them.
    for (Component* c : find_detail::componentsOfType(world, typeid(Camera), &find_detail::isA<Camera>))
        if (c->enabled() && c->gameObject().compareTag("MainCamera") && c->gameObject().activeInHierarchy())
            return static_cast<Camera*>(c);
    return nullptr;
}

}  // namespace engine
