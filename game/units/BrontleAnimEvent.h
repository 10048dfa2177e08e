// Receives the hit event of the Brontle boss model's attack animation.
#pragma once

#include "game/units/BossAnimEvent.h"

class BrontleBoss;

class BrontleAnimEvent : public BossAnimEvent {
  public:
    explicit BrontleAnimEvent(engine::GameObject& owner);

    BrontleBoss* brontleBoss = nullptr;  ///< authored

  protected:
    BossBase* Boss() const override;
};
