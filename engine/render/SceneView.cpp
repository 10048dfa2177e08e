#include "engine/render/SceneView.h"

#include "engine/render/Camera.h"
#include "engine/scene/Transform.h"

namespace engine {

std::optional<CameraView> mainCameraView(const World& world, int width, int height) {
    // The same look-up the game uses, so the window frame pays for finding the camera once.
    const Camera* camera = Camera::main(world);
    if (!camera) return std::nullopt;
    const Transform& t = camera->transform();
    return makeCameraView(t.position(), t.rotation(), camera->fieldOfView(), camera->nearClipPlane(),
                          camera->farClipPlane(), width, height);
}

}  // namespace engine
