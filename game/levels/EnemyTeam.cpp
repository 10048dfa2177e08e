/*
 * Places a team's enemies on its markers through the ActorSpawner, by model or by health and
 * damage.
 */
#include "game/levels/EnemyTeam.h"

#include "engine/core/Random.h"
#include "engine/scene/WorldSystems.h"
#include "game/units/ActorSpawner.h"

void EnemyTeam::GenerateTeam(engine::World& world, EnumPrefab enumPrefab, int number, int stage) {
    ActorSpawner* spawner = ActorSpawner::Instance(world);
    if (number >= static_cast<int>(enemyPos.size())) {
        for (const engine::Vector3& p : enemyPos) spawner->SpawnEnemySideActor(enumPrefab, p, stage, true);
        return;
    }
    // Each marker used is erased from this copy, so no two enemies share one and enemyPos stays
    // whole. Here number is below the marker count, so the copy cannot run out.
    std::vector<engine::Vector3> free = enemyPos;
    for (int i = 0; i < number; ++i) {
        const auto k = static_cast<std::size_t>(engine::randomOf(world).range(0, static_cast<int>(free.size())));
        spawner->SpawnEnemySideActor(enumPrefab, free[k], stage, true);
        free.erase(free.begin() + static_cast<std::ptrdiff_t>(k));
    }
}

void EnemyTeam::GenerateTeam(engine::World& world, int health, int damage, int number, int stage) {
    ActorSpawner* spawner = ActorSpawner::Instance(world);
    // A negative number has to become 0 before the cast, which would turn it into a huge count.
    const std::size_t n = number <= 0 ? 0 : std::min(enemyPos.size(), static_cast<std::size_t>(number));
    for (std::size_t i = 0; i < n; ++i) spawner->SpawnEnemySideActor(health, damage, enemyPos[i], stage);
}
