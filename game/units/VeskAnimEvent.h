// Receives the hit event of the Vesk boss model's attack animation.
#pragma once

#include "engine/scene/Component.h"

class VeskBoss;

class VeskAnimEvent : public engine::Component {
  public:
    explicit VeskAnimEvent(engine::GameObject& owner);

    /// The melee hit sound, then the boss's blow.
    void AttackHit();

    VeskBoss* veskBoss = nullptr;  ///< authored
};
