// The one place where units are created and removed: starting armies, card clones, generated
// enemies, the end-of-match return to the pool; also the zoom that marks a touched unit.
#pragma once

#include "engine/core/Math.h"
#include "game/framework/Singleton.h"
#include "game/units/ActorData.h"

class BaseActor;
class PlayerSideManager;
class EnemySideManager;
class EnemySide;

class ActorSpawner : public Singleton<ActorSpawner> {
  public:
    explicit ActorSpawner(engine::GameObject& owner);

    /// Up to `number` copies of `actor` at `centerPos`, each running to its own free place;
    /// stops at MAX_PLAYER_SIDE units.
    void SpawnPlayerSideActor(BaseActor* actor, int number, engine::Vector3 centerPos);
    /// One player unit at `position` relative to the player container.
    void SpawnPlayerSideActor(EnumPrefab enumPrefab, engine::Vector3 position);
    /// `isLocal` true: `position` is a WORLD position; false: relative to the enemy container.
    void SpawnEnemySideActor(EnumPrefab enumPrefab, engine::Vector3 position, int stage, bool isLocal);
    /// A generated enemy at world `position`.
    void SpawnEnemySideActor(int health, int damage, engine::Vector3 position, int stage);
    /// Model scale of a strong enemy (an ordinary kind with its own numbers).
    static constexpr float kStrongEnemyScale = 1.2f;
    void SpawnEnemySideActor(EnumPrefab enumPrefab, engine::Vector3 position, int stage, int health, float attackSpeed,
                             float attackRange, int damage);
    void DespawnAllMatch();
    void ActiveAllHealthBar(bool active);
    /// Scale up by `addedSize` over `time` s, then back down by the same over `time` s.
    void ShowZoomEffect(engine::Transform* trans, float time, float addedSize);

    PlayerSideManager* playerSideManager = nullptr;  ///< authored, same scene
    EnemySideManager* enemySideManager = nullptr;    ///< authored, same scene

  private:
    EnemySide* TakeEnemyShell();
    /// False (one error line) when the stage has no group.
    bool AppendToStage(EnemySide* enemy, int stage, bool unlessListed);
};
