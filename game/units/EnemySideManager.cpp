/*
 * Applies health bar, despawn and state changes to the stage groups and skips handles whose enemy
 * no longer exists. Each death comes in through RemoveFromEnemyList, which also decides whether
 * the match moves on.
 */
#include "game/units/EnemySideManager.h"

#include <algorithm>

#include "game/units/EnemySide.h"
#include "game/units/UnitServices.h"

using namespace units;

EnemySideManager::EnemySideManager(engine::GameObject& owner) : engine::Component(owner) {}

void EnemySideManager::ActiveEnemyHealthBar(bool active) {
    for (auto& group : enemyByState)
        for (auto& h : group)
            if (EnemySide* e = h.get()) e->ActiveHealthBar(active);
}

void EnemySideManager::RemoveFromEnemyList(EnemySide* enemy) {
    // Every group is searched, so the caller need not know the enemy's stage.
    for (auto& group : enemyByState) group.remove(enemy);
    MatchManager& match = Match(world());
    // Only 0 advances the match; the -1 for a stage without a group does not. With three groups,
    // stage 2 is valid and stage 3 gives -1.
    if (CheckEnemyCount(match.currentStage) == 0) match.NextStage();
}

void EnemySideManager::DespawnEnemyList() {
    PoolingSystem& pool = Pool(world());
    for (auto& group : enemyByState)
        for (auto& h : group)
            if (EnemySide* e = h.get()) pool.RemoveObject(&e->gameObject());
}

int EnemySideManager::CheckEnemyCount(int stage) const {
    if (stage < 0 || stage >= static_cast<int>(enemyByState.size())) return -1;
    return static_cast<int>(enemyByState[static_cast<std::size_t>(stage)].size());
}

void EnemySideManager::UpdateStateStage(const std::string& state, int stage) {
    if (stage < 0 || stage >= static_cast<int>(enemyByState.size())) return;
    // Iterates a copy, so a state change that alters the group cannot disturb this loop.
    const Group snapshot = enemyByState[static_cast<std::size_t>(stage)];
    for (auto& h : snapshot)
        if (EnemySide* e = h.get()) e->UpdateState(state);
}
