// The enemy army, grouped by stage: wakes a stage's group when its fight starts and tells the
// match flow when the current stage's group is empty. Reached through
// ActorSpawner::enemySideManager.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "game/units/ActorList.h"

class EnemySide;

class EnemySideManager : public engine::Component {
  public:
    using Group = ActorList<EnemySide>;

    explicit EnemySideManager(engine::GameObject& owner);

    void ActiveEnemyHealthBar(bool active);
    void RemoveFromEnemyList(EnemySide* enemy);
    void DespawnEnemyList();
    /// Enemies left in the group of `stage`; -1 when there is no such group.
    int CheckEnemyCount(int stage) const;
    void UpdateStateStage(const std::string& state, int stage);

    std::vector<engine::Handle<EnemySide>> enemySides;  ///< kept empty
    std::vector<Group> enemyByState;                    ///< entry s: the group of stage s
    engine::Transform* enemyContainer = nullptr;        ///< parent of enemy shells and bosses
};
