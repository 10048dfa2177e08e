/*
 * Copies the main camera's rotation in the late step; without a main camera the widget keeps its
 * last rotation.
 */
#include "game/units/FaceCamera.h"

#include "engine/render/Camera.h"
#include "engine/scene/Transform.h"
#include "engine/scene/WorldConfig.h"

void FaceCamera::onCreate() {
    if (config().headless) dropSteps(kLateStep);
}

void FaceCamera::onLateUpdate() {
    if (const engine::Camera* camera = engine::Camera::main(world()))
        transform().setRotation(camera->transform().rotation());
}
