/*
 * Turns pooled shells into fighting units. A spawn takes a shell under its side's container,
 * places it, has it put on a model and its numbers, and then enemies are filed in the group of
 * their stage, while table-built player units report their position to the player manager. Shell
 * and model both come from the pool, so the same objects serve again after a match. Either side's
 * manager may be unset, and calls for that side then do nothing. The zoom effect stands apart and
 * needs only a transform.
 */
#include "game/units/ActorSpawner.h"

#include <algorithm>

#include "engine/log/Log.h"
#include "engine/tween/Tweens.h"
#include "game/units/EnemySide.h"
#include "game/units/EnemySideManager.h"
#include "game/units/PlayerSide.h"
#include "game/units/PlayerSideManager.h"
#include "game/units/UnitServices.h"

using engine::Vector3;
using namespace units;

ActorSpawner::ActorSpawner(engine::GameObject& owner) : Singleton<ActorSpawner>(owner) {}

void ActorSpawner::SpawnPlayerSideActor(BaseActor* actor, int number, Vector3 centerPos) {
    if (!actor || !playerSideManager) return;
    PoolingSystem& pool = Pool(world());
    // Fullness is asked again before every copy, so a list that fills up part way ends the loop. A
    // zero or negative `number` makes none.
    for (int made = 0; made < number && !playerSideManager->CheckFullList(); ++made) {
        engine::GameObject* shell = pool.SpawnOnParent(actor->sideId, playerSideManager->playerContainer);
        BaseActor* clone = shell ? shell->getComponent<BaseActor>() : nullptr;
        // A shell that can't be had ends the whole batch; copies already made stay.
        if (!clone) return;
        // BaseActor's version copies initHealth, not health, so a wounded original still yields
        // copies at full health.
        clone->Transformation(actor->id, actor);
        clone->trans->setPosition(centerPos);
        const Vector3 place = playerSideManager->FindEmptyPos(centerPos);
        clone->MoveToPos(place, 0.3f, nullptr, true);
        clone->ActiveHealthBar(true);
    }
}

void ActorSpawner::SpawnPlayerSideActor(EnumPrefab enumPrefab, Vector3 position) {
    if (!playerSideManager) return;
    engine::GameObject* shell =
        Pool(world()).SpawnOnParent(EnumPrefab::Prefab_PlayerSideActor, playerSideManager->playerContainer);
    PlayerSide* unit = shell ? shell->getComponent<PlayerSide>() : nullptr;
    if (!unit) return;
    unit->trans->setLocalPosition(position);
    unit->trans->setLocalRotation(engine::Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
    unit->Transformation(enumPrefab, nullptr);
    // Takes the world position read back from the transform, because `position` is relative to the
    // container.
    playerSideManager->InitPos(unit->trans->position());
}

// A non-null result also proves that enemySideManager is set, which AppendToStage relies on
// without checking.
EnemySide* ActorSpawner::TakeEnemyShell() {
    if (!enemySideManager) return nullptr;
    engine::GameObject* shell =
        Pool(world()).SpawnOnParent(EnumPrefab::Prefab_EnemySideActor, enemySideManager->enemyContainer);
    return shell ? shell->getComponent<EnemySide>() : nullptr;
}

bool ActorSpawner::AppendToStage(EnemySide* enemy, int stage, bool unlessListed) {
    auto& groups = enemySideManager->enemyByState;
    // The check is made on the signed value: cast first, a stage of -1 would become a huge index.
    // With three groups, stages 0 to 2 pass and 3 is refused.
    if (stage < 0 || stage >= static_cast<int>(groups.size())) {
        // Level building creates every stage's group first; an enemy outside one would never fight.
        log().error("ActorSpawner: no enemy group for stage " + std::to_string(stage));
        return false;
    }
    auto& group = groups[static_cast<std::size_t>(stage)];
    // The list is searched only when asked; otherwise the enemy is added without looking for a
    // duplicate.
    if (!unlessListed || std::find(group.begin(), group.end(), enemy) == group.end()) group.emplace_back(enemy);
    return true;
}

void ActorSpawner::SpawnEnemySideActor(EnumPrefab enumPrefab, Vector3 position, int stage, bool isLocal) {
    EnemySide* enemy = TakeEnemyShell();
    if (!enemy) return;
    if (isLocal)
        enemy->trans->setPosition(position);
    else
        enemy->trans->setLocalPosition(position);
    enemy->trans->setLocalRotation(engine::Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
    enemy->Transformation(enumPrefab, nullptr);
    AppendToStage(enemy, stage, false);
}

void ActorSpawner::SpawnEnemySideActor(int health, int damage, Vector3 position, int stage) {
    EnemySide* enemy = TakeEnemyShell();
    if (!enemy) return;
    enemy->trans->setPosition(position);
    enemy->trans->setLocalRotation(engine::Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
    enemy->CustomTransformation(health, damage);
    AppendToStage(enemy, stage, false);
}

void ActorSpawner::SpawnEnemySideActor(EnumPrefab enumPrefab, Vector3 position, int stage, int health,
                                       float attackSpeed, float attackRange, int damage) {
    EnemySide* enemy = TakeEnemyShell();
    if (!enemy) return;
    enemy->trans->setLocalPosition(position);
    enemy->trans->setLocalRotation(engine::Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
    // Must come before the lines below: it resets the model's scale to one and loads the table's
    // numbers, which would overwrite the ones given here.
    enemy->Transformation(enumPrefab, nullptr);
    // A strong enemy wears its kind's model a size up, so the player can tell it from the rest.
    if (engine::Transform* model = enemy->modelTrans.get()) model->setLocalScale(Vector3(kStrongEnemyScale));
    // Both get the same value so that the health bar starts full.
    enemy->health = enemy->initHealth = health;
    enemy->damage = damage;
    enemy->attackSpeed = attackSpeed;
    enemy->attackRange = attackRange;
    // The fields were written directly, so the text and bar must be refreshed by hand.
    enemy->UpdateHealthText();
    AppendToStage(enemy, stage, true);
}

void ActorSpawner::DespawnAllMatch() {
    if (playerSideManager) playerSideManager->DespawnPlayerList();
    if (enemySideManager) enemySideManager->DespawnEnemyList();
}

void ActorSpawner::ActiveAllHealthBar(bool active) {
    if (playerSideManager) playerSideManager->ActivePlayerHealthBar(active);
    if (enemySideManager) enemySideManager->ActiveEnemyHealthBar(active);
}

void ActorSpawner::ShowZoomEffect(engine::Transform* trans, float time, float addedSize) {
    if (!trans) return;
    engine::Tweens& tweens = this->tweens();
    engine::Handle<engine::Transform> target(trans);
    // Only a handle is kept, since the transform may be gone when the first tween ends. The way
    // back starts from the scale found then: 1.0 with 0.2 added grows to 1.2 and returns to 1.0.
    tweens.scale(*trans, trans->localScale() + Vector3(addedSize), time).onComplete([target, time, addedSize] {
        engine::Transform* t = target.get();
        if (!t) return;
        t->tweens().scale(*t, t->localScale() - Vector3(addedSize), time);
    });
}
