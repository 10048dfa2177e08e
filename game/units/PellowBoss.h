// The boss that strikes its current target only while it is strictly within reach.
#pragma once

#include "game/units/EnemySide.h"

class PellowBoss : public EnemySide {
  public:
    explicit PellowBoss(engine::GameObject& owner);

    void onEnable() override;
    void onStart() override;
    void Attack() override;
    void Die() override;
    using BaseActor::UpdateAttribute;
    /// Attributes from the unit table entry of its own id; nothing in the game calls it.
    void UpdateAttribute();
    void HitTarget();
};
