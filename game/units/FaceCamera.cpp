#include "game/units/FaceCamera.h"

#include "engine/render/Camera.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

void FaceCamera::onLateUpdate() {
    engine::World& w = world();
    if (w.config().headless) return;
    if (const engine::Camera* camera = engine::Camera::main(w)) transform().setRotation(camera->transform().rotation());
}
