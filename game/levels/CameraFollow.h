// The scripted camera: tweens between the stage view (28 further per stage), the attack view,
// the castle view and the win view. Scene singleton.
#pragma once

#include <functional>

#include "engine/core/Math.h"
#include "game/framework/Singleton.h"

class CameraFollow : public Singleton<CameraFollow> {
  public:
    explicit CameraFollow(engine::GameObject& owner);

    void onCreate() override;  ///< finds the main camera when none was authored

    void MoveToNextStage(int stage);
    void SwitchAttackView(std::function<void()> action);
    void SwitchCastleView(float time, std::function<void()> action);
    void SwitchWinView(float time);

    engine::Transform* mainCamera = nullptr;
    bool CanMove = false;
    engine::Vector3 initPos{0.0f, 13.3f, -15.3f};
    engine::Vector3 initRot{43.5f, 0.0f, 0.0f};
    engine::Vector3 attackView{0.0f, 8.75f, -10.3f};
    engine::Vector3 attackRot{35.0f, 0.0f, 0.0f};
    engine::Vector3 castleView{0.0f, 40.0f, 31.0f};
    engine::Vector3 castleRot{50.0f, 0.0f, 0.0f};
    engine::Vector3 initOffset{0.0f, 13.0f, -12.3f};
    engine::Vector3 winPos{0.0f, 7.0f, 18.2f};
};
