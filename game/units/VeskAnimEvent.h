// Receives the hit event of the Vesk boss model's attack animation.
#pragma once

#include "game/units/BossAnimEvent.h"

class VeskBoss;

class VeskAnimEvent : public BossAnimEvent {
  public:
    explicit VeskAnimEvent(engine::GameObject& owner);

    VeskBoss* veskBoss = nullptr;  ///< authored

  protected:
    BossBase* Boss() const override;
};
