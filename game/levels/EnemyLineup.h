// A candidate enemy arrangement of one generated stage: groups bought in list order from the
// player's power budget, and the unit table that sets enemies from level 20 on.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "game/levels/EnemyTeam.h"
#include "game/units/ActorData.h"

class EnemyLineup {
  public:
    /// Spends `powerBag` team by team (levels drawn from `enemyLevelList`) and places the
    /// enemies in `stage`'s list. Returns the budget left (0 once a team could not be filled).
    int SpawnLineUp(engine::World& world, std::span<const int> enemyLevelList, int powerBag, int stage);

    /// Prefab_Enemy_Type_0 + level, for levels 0..19.
    static EnumPrefab GetEnemyId(int level);
    /// maxLvEnemy's first tier + 10 health / + 1 damage per level above 20; saturates at the
    /// 32-bit limit.
    int ComputeEnemyHealth(int level) const;
    int ComputeEnemyDamage(int level) const;
    /// Level <= 20: (health + damage) / 2 of the table of enemy kind `level` in
    /// DataManager.actors; above 20: -1 (the attribute form is used).
    static int ComputeEnemyPower(engine::World& world, int level);
    /// In 64 bits, so two large authored numbers cannot overflow. Inline: the content rules use it
    /// without the generator.
    static int ComputeEnemyPower(int health, int damage) {
        return static_cast<int>((std::int64_t{health} + damage) / 2);
    }

    static constexpr int MIN_ENEMY_PER_CLUSTER = 5;

    std::vector<EnemyTeam> teams;  ///< filled in list order
    ActorTypeData maxLvEnemy;      ///< first tier = enemy level 20
};
