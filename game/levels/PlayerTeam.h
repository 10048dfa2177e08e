// One team of a generated player army: marker places inside the player container and the unit
// models it may take (melee kinds first, ranged kinds from the fourth entry on).
#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "game/core/Catalogue.h"

namespace engine {
class World;
}

class PlayerTeam {
  public:
    /// Any kind: index drawn in [0, count).
    void GenerateTeam(engine::World& world);
    /// Melee kinds: index drawn in [0, count - 2).
    void GenerateMeleeTeam(engine::World& world);
    /// Ranged kinds: index drawn in [3, count).
    void GenerateRangerTeam(engine::World& world);

    std::vector<engine::Vector3> playerPos;                     ///< one unit each, relative to the player container
    std::vector<EnumPrefab> availableClass;                     ///< tier-1 models, ActorType order
    EnumPrefab pickedClass = EnumPrefab::Prefab_BlueMonster_1;  ///< model of the last generation

  private:
    /// Picks availableClass[random in [lo, hi)] and puts one unit of it on every marker; an
    /// empty range is an authoring error (one line) and spawns nothing.
    void Generate(engine::World& world, int lo, int hi);
};
