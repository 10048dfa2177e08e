// A candidate arrangement of a generated player army: three teams, one of any kind, one melee
// and one ranged, and the classes they took (the colour cards draw from them).
#pragma once

#include <vector>

#include "game/levels/PlayerTeam.h"

class PlayerLineUp {
  public:
    /// Fills teams 0..2 and appends their picked classes to possesClasses in team order.
    void SpawnLineUp(engine::World& world);

    std::vector<PlayerTeam> teams;          ///< authored; the first three are used
    std::vector<EnumPrefab> possesClasses;  ///< team 0, 1, 2's classes after SpawnLineUp
};
