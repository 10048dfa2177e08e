// A unit of the player's army: fights the current stage's enemies, shrinks the army when it
// dies (an empty army loses), dances only at the last stage, and storms the castle gate.
#pragma once

#include "game/units/BaseActor.h"

class PlayerSideManager;

class PlayerSide : public BaseActor {
  public:
    explicit PlayerSide(engine::GameObject& owner);

    void onEnable() override;
    void onStart() override;
    void onTriggerEnter(engine::Collider& other) override;

    void Attack() override;
    void RangerAttack() override;
    void Die() override;
    void Dance() override;
    BaseActor* FindEnemy() override;

    /// Resets model and shell local rotation, runs, and tweens the container-relative position.
    void MoveToLocalPos(engine::Vector3 targetPos, std::function<void()> action, float time);

    engine::Vector3 lastHexPos{0.0f};  ///< container-relative place recorded at the attack move

  private:
    PlayerSideManager* Manager();
    void CastleRun();

    float speedAttack = 0.0f;
};
