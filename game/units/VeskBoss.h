// The boss that strikes its current target at each hit event, wherever it stands.
#pragma once

#include "game/units/BossBase.h"

class VeskBoss : public BossBase {
  public:
    explicit VeskBoss(engine::GameObject& owner);
};
