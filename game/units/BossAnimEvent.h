// Receives the hit event of a boss model's attack animation: the melee hit sound, then the blow of
// the boss the model belongs to. Each boss kind's event names its own boss field.
#pragma once

#include "engine/scene/Component.h"

class BossBase;

class BossAnimEvent : public engine::Component {
  public:
    /// The melee hit sound, then the boss's blow.
    void AttackHit();

  protected:
    explicit BossAnimEvent(engine::GameObject& owner);
    /// The authored boss, or null.
    virtual BossBase* Boss() const = 0;
};
