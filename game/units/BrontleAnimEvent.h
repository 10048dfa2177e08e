// Receives the hit event of the Brontle boss model's attack animation.
#pragma once

#include "engine/scene/Component.h"

class BrontleBoss;

class BrontleAnimEvent : public engine::Component {
  public:
    explicit BrontleAnimEvent(engine::GameObject& owner);

    /// The melee hit sound, then the boss's blow.
    void AttackHit();

    BrontleBoss* brontleBoss = nullptr;  ///< authored
};
