/*
 * Moves the main camera between set views with linear tweens of its position and, except for the
 * win view, its rotation. The camera is looked up at creation unless it was already set. Without
 * one the moves do nothing, but a callback passed in still runs at once, so the caller's sequence
 * goes on.
 */
#include "game/levels/CameraFollow.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweens.h"

CameraFollow::CameraFollow(engine::GameObject& owner) : Singleton<CameraFollow>(owner) {}

void CameraFollow::onCreate() {
    if (mainCamera) return;
    // Only root objects are looked at, and the first one with the tag wins.
    for (engine::GameObject* root : world().rootObjects(gameObject().scene()))
        if (root->compareTag("MainCamera")) {
            mainCamera = &root->transform();
            return;
        }
}

void CameraFollow::MoveToNextStage(int stage) {
    if (!mainCamera) return;
    engine::Tweens& tweens = world().tweens();
    // Counted from initPos, not from where the camera stands: stage 2 gives z = -15.3 + 56 = 40.7.
    const engine::Vector3 to{initPos.x, initPos.y, initPos.z + 28.0f * static_cast<float>(stage)};
    tweens.move(*mainCamera, to, 3.0f).setEase(engine::Ease::Linear);
    tweens.rotate(*mainCamera, initRot, 3.0f).setEase(engine::Ease::Linear);
}

void CameraFollow::SwitchAttackView(std::function<void()> action) {
    if (!mainCamera) {
        if (action) action();
        return;
    }
    engine::Tweens& tweens = world().tweens();
    const engine::Vector3 to{attackView.x, attackView.y, mainCamera->position().z + 3.0f};
    tweens.move(*mainCamera, to, 1.0f).setEase(engine::Ease::Linear);
    tweens.rotate(*mainCamera, attackRot, 1.0f)
        .setEase(engine::Ease::Linear)
        .onComplete([action = std::move(action)]() {
            if (action) action();
        });
}

void CameraFollow::SwitchCastleView(float time, std::function<void()> action) {
    if (!mainCamera) {
        if (action) action();
        return;
    }
    engine::Tweens& tweens = world().tweens();
    // Ends tweens still running on the camera, such as a stage move, which would otherwise pull
    // against the new ones.
    tweens.kill(*mainCamera);
    tweens.move(*mainCamera, castleView, time).setEase(engine::Ease::Linear);
    tweens.rotate(*mainCamera, castleRot, time)
        .setEase(engine::Ease::Linear)
        .onComplete([action = std::move(action)]() {
            if (action) action();
        });
}

void CameraFollow::SwitchWinView(float time) {
    if (!mainCamera) return;
    engine::Tweens& tweens = world().tweens();
    tweens.kill(*mainCamera);
    const engine::Vector3 to{winPos.x, winPos.y, mainCamera->position().z + 3.5f};
    tweens.move(*mainCamera, to, time).setEase(engine::Ease::Linear);
}
