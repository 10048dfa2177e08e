// An enemy unit: hunts the nearest player unit; its death pays gold, removes it from its stage's
// group and may end the stage. The three bosses derive from it through BossBase.
#pragma once

#include "game/units/BaseActor.h"

class EnemySideManager;

class EnemySide : public BaseActor {
  public:
    explicit EnemySide(engine::GameObject& owner);

    void onStart() override;

    void Attack() override;
    /// Ranged enemies shoot only from their model's animation events.
    void RangerAttack() override;
    void Die() override;
    BaseActor* FindEnemy() override;

    /// A generated enemy: the strongest kind's model, with the given health and damage.
    void CustomTransformation(int health, int damage);

    float speedAttack = 0.0f;  ///< melee countdown, seconds

  protected:
    EnemySideManager* Manager();
    /// What every enemy death does (gold, removal); bosses add to it.
    void EnemyDie();
};
