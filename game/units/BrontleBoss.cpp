#include "game/units/BrontleBoss.h"

#include <algorithm>

#include "engine/log/Log.h"
#include "engine/time/Clock.h"
#include "game/units/UnitServices.h"

using engine::Vector3;
using namespace units;

BrontleBoss::BrontleBoss(engine::GameObject& owner) : EnemySide(owner) {}

void BrontleBoss::onEnable() {
    BaseActor::onEnable();
    UpdateAttackSpeedParam();
    if (engine::Transform* model = modelTrans.get()) model->setLocalEulerAngles(Vector3(0.0f, 180.0f, 0.0f));
}

void BrontleBoss::onStart() {
    targets.clear();
    trans->setLocalRotation(engine::Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
    EnemySide::onStart();
    UpdateHealthText();
    UpdateAttackSpeedParam();
}

void BrontleBoss::Attack() {
    if (BaseActor* t = currentTarget.get()) LookAtTarget(t->trans->position());
    if (targets.empty()) {
        currentTarget.reset();
        UpdateState(Constant::FIND_ENEMY_STATE);
    }
    speedAttack -= world().clock().deltaTime();
    if (speedAttack >= 0.0f) return;
    const auto snapshot = targets;
    for (const auto& h : snapshot) {
        BaseActor* u = h.get();
        if (u != currentTarget.get()) {
            currentTarget.reset();
            UpdateState(Constant::FIND_ENEMY_STATE);
        }
        if (IsGoneOrDead(u)) {
            targets.erase(std::remove(targets.begin(), targets.end(), h), targets.end());
            if (targets.empty() || u == currentTarget.get()) {
                currentTarget.reset();
                UpdateState(Constant::FIND_ENEMY_STATE);
            }
        }
    }
    speedAttack = attackSpeed;
}

void BrontleBoss::HitTarget() {
    PoolingSystem& pool = Pool(world());
    const auto snapshot = targets;
    for (const auto& h : snapshot) {
        BaseActor* u = h.get();
        if (IsGoneOrDead(u)) continue;
        pool.ShowEffect(EnumPrefab::Prefab_PunchHitEffect, u->trans->position() + Vector3(0.0f, 1.0f, 0.0f), 0.5f);
        u->TakeDamage(damage);
    }
}

void BrontleBoss::Die() {
    EnemyDie();
    Data(world()).ChangeBossLevel();
}

void BrontleBoss::UpdateAttribute() {
    ReloadBossAttributes();
    world().log().info("Brontle attack speed: " + std::to_string(attackSpeed));
}
