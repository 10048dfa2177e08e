/*
 * Finds the main camera on enable and copies its orientation each frame.
 */
#include "game/levels/UILookAtCamera.h"

#include "engine/core/Math.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

void UILookAtCamera::onEnable() {
    // Cleared first, so a failed search leaves no camera from an earlier enable. Only active root
    // objects are considered; a camera nested under another object is not found.
    mainCam = nullptr;
    for (engine::GameObject* root : world().rootObjects(world().scenes().activeScene()))
        if (root->compareTag("MainCamera") && root->activeInHierarchy()) {
            mainCam = &root->transform();
            return;
        }
}

void UILookAtCamera::onStart() { trans = &transform(); }

// After the per-frame updates, so it follows this frame's camera and unit moves.
void UILookAtCamera::onLateUpdate() {
    if (!mainCam || !trans) return;
    trans->setRotation(engine::lookRotation(mainCam->forward(), mainCam->up()));
}
