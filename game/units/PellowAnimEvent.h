// Receives the hit event of the Pellow boss model's attack animation.
#pragma once

#include "game/units/BossAnimEvent.h"

class PellowBoss;

class PellowAnimEvent : public BossAnimEvent {
  public:
    explicit PellowAnimEvent(engine::GameObject& owner);

    PellowBoss* pellowBoss = nullptr;  ///< authored

  protected:
    BossBase* Boss() const override;
};
