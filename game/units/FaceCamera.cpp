#include "game/units/FaceCamera.h"

#include "engine/render/Camera.h"
#include "engine/scene/Transform.h"
#include "engine/scene/WorldConfig.h"

void FaceCamera::onCreate() {
    if (config().headless) dropSteps(kLateStep);
}

void FaceCamera::onLateUpdate() {
    engine::World& w = world();
    if (config().headless) return;
    if (const engine::Camera* camera = engine::Camera::main(w)) transform().setRotation(camera->transform().rotation());
}
