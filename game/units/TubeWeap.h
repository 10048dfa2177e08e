// The test-tube projectile thrown by red units.
#pragma once

#include "game/units/BaseWeapon.h"

class TubeWeap : public BaseWeapon {
  public:
    using BaseWeapon::BaseWeapon;
};
