// Receives the hit event of the Pellow boss model's attack animation.
#pragma once

#include "engine/scene/Component.h"

class PellowBoss;

class PellowAnimEvent : public engine::Component {
  public:
    explicit PellowAnimEvent(engine::GameObject& owner);

    /// The melee hit sound, then the boss's blow.
    void AttackHit();

    PellowBoss* pellowBoss = nullptr;  ///< authored
};
