#include "engine/render/SceneView.h"

#include "engine/render/Camera.h"
#include "engine/scene/FindObjects.h"
#include "engine/scene/GameObject.h"

namespace engine {

std::optional<CameraView> mainCameraView(const World& world, int width, int height) {
    for (Camera* camera : findObjectsOfType<Camera>(world)) {
        if (!camera->enabled() || !camera->gameObject().compareTag("MainCamera")) continue;
        const Transform& t = camera->transform();
        return makeCameraView(t.position(), t.rotation(), camera->fieldOfView(), camera->nearClipPlane(),
                              camera->farClipPlane(), width, height);
    }
    return std::nullopt;
}

}  // namespace engine
