// The boss that strikes its current target only while it is strictly within reach.
#pragma once

#include "game/units/BossBase.h"

class PellowBoss : public BossBase {
  public:
    explicit PellowBoss(engine::GameObject& owner);

  protected:
    bool InReach(const BaseActor& target) const override;
};
