/*
 * Turns a power budget into enemies, one team after another. Each team draws a level at random:
 * levels below TOTAL_ENEMY_NUM use a prefab and its table, the others use computed health and
 * damage. The power of either form is the price of one enemy and decides how many markers the team
 * can fill.
 */
#include "game/levels/EnemyLineup.h"

#include <cstdint>
#include <string>

#include "engine/core/Random.h"
#include "engine/log/Log.h"
#include "engine/scene/WorldSystems.h"
#include "game/core/DataManager.h"
#include "game/units/UnitServices.h"

EnumPrefab EnemyLineup::GetEnemyId(int level) {
    return static_cast<EnumPrefab>(static_cast<int>(EnumPrefab::Prefab_Enemy_Type_0) + level);
}

int EnemyLineup::ComputeEnemyHealth(int level) const {
    // An empty table counts as base 0. With a base of 500 and 10 health per level, level 23 gives
    // 500 + 10 * 3 = 530.
    const std::int64_t base = maxLvEnemy.actorEvolutionType.empty() ? 0 : maxLvEnemy.actorEvolutionType[0].health;
    return units::Saturate(base + std::int64_t{Constant::ENEMY_HEALTH_EVO} *
                                      (std::int64_t{level} - Constant::TOTAL_ENEMY_NUM));
}

int EnemyLineup::ComputeEnemyDamage(int level) const {
    const std::int64_t base = maxLvEnemy.actorEvolutionType.empty() ? 0 : maxLvEnemy.actorEvolutionType[0].damage;
    return units::Saturate(base + std::int64_t{Constant::ENEMY_DAMAGE_EVO} *
                                      (std::int64_t{level} - Constant::TOTAL_ENEMY_NUM));
}

int EnemyLineup::ComputeEnemyPower(engine::World& world, int level) {
    if (level > Constant::TOTAL_ENEMY_NUM) return -1;
    const DataManager* data = DataManager::Instance(world);
    // Maps the enemy level to its slot in the actors table. A slot outside the table, or one
    // without tiers, answers -1, which SpawnLineUp reports before it skips the team.
    const int index = level + Constant::ENEMY_ORDER_START - 1;
    if (index < 0 || index >= static_cast<int>(data->actors.size()) ||
        data->actors[static_cast<std::size_t>(index)].actorEvolutionType.empty())
        return -1;
    const ActorData& tier = data->actors[static_cast<std::size_t>(index)].actorEvolutionType[0];
    return ComputeEnemyPower(tier.health, tier.damage);
}

int EnemyLineup::SpawnLineUp(engine::World& world, std::span<const int> enemyLevelList, int powerBag, int stage) {
    if (enemyLevelList.empty()) return powerBag;
    for (EnemyTeam& team : teams) {
        const int level = enemyLevelList[static_cast<std::size_t>(
            engine::randomOf(world).range(0, static_cast<int>(enemyLevelList.size())))];
        // A level equal to TOTAL_ENEMY_NUM already takes the attribute form, with the base values
        // unchanged.
        const bool byModel = level < Constant::TOTAL_ENEMY_NUM;
        const int health = byModel ? 0 : ComputeEnemyHealth(level);
        const int damage = byModel ? 0 : ComputeEnemyDamage(level);
        const int power = byModel ? ComputeEnemyPower(world, level) : ComputeEnemyPower(health, damage);
        if (power < 1) {
            // The budget is divided by the power: a kind without any leaves its team empty.
            engine::logOf(world).error("lineups.json: enemy level " + std::to_string(level) + " has power " +
                                       std::to_string(power) + " (needs >= 1); its team stays empty.");
            continue;
        }
        const int size = static_cast<int>(team.enemyPos.size());
        // 64-bit so that a large budget or power cannot wrap.
        const std::int64_t remaining = std::int64_t{powerBag} - std::int64_t{size} * power;
        // A budget of 100 against 5 markers at power 15 fills the team and leaves 25. If the next
        // team has 5 markers at power 10, it gets 25 / 10 = 2 enemies, the odd 5 is dropped and
        // later teams get none.
        int number = 0;
        if (remaining > 0) {
            number = size;
            powerBag = static_cast<int>(remaining);
        } else {
            number = powerBag / power;
            powerBag = 0;
        }
        if (byModel)
            team.GenerateTeam(world, GetEnemyId(level), number, stage);
        else
            team.GenerateTeam(world, health, damage, number, stage);
    }
    return powerBag;
}
