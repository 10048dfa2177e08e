// The boss that strikes its current target at each hit event, wherever it stands.
#pragma once

#include "game/units/EnemySide.h"

class VeskBoss : public EnemySide {
  public:
    explicit VeskBoss(engine::GameObject& owner);

    void onEnable() override;
    void onStart() override;
    void Attack() override;
    void Die() override;
    using BaseActor::UpdateAttribute;
    /// Attributes from the unit table entry of its own id; nothing in the game calls it.
    void UpdateAttribute();
    void HitTarget();
};
