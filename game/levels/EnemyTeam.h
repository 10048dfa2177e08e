// One group of a generated enemy stage: world marker positions, one enemy at most per marker.
#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "game/core/Catalogue.h"

namespace engine {
class World;
}

class EnemyTeam {
  public:
    /// `number` enemies of a model: every marker when it covers them all, else on distinct
    /// markers chosen at random.
    void GenerateTeam(engine::World& world, EnumPrefab enumPrefab, int number, int stage);
    /// `number` enemies of the strongest model with these attributes, on the first markers.
    void GenerateTeam(engine::World& world, int health, int damage, int number, int stage);

    std::vector<engine::Vector3> enemyPos;  ///< world positions
};
