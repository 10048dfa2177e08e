#include "game/units/PellowBoss.h"

#include "engine/time/Clock.h"
#include "game/units/UnitServices.h"

using engine::Vector3;
using namespace units;

PellowBoss::PellowBoss(engine::GameObject& owner) : EnemySide(owner) {}

void PellowBoss::onEnable() {
    BaseActor::onEnable();
    UpdateAttackSpeedParam();
    if (engine::Transform* model = modelTrans.get()) model->setLocalEulerAngles(Vector3(0.0f, 180.0f, 0.0f));
}

void PellowBoss::Attack() { BossSwing(); }

void PellowBoss::Die() {
    EnemyDie();
    Data(world()).ChangeBossLevel();
}

void PellowBoss::UpdateAttribute() { ReloadBossAttributes(); }

void PellowBoss::onStart() {
    trans->setLocalRotation(engine::Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
    EnemySide::onStart();
    UpdateHealthText();
    UpdateAttackSpeedParam();
}

void PellowBoss::HitTarget() {
    BaseActor* t = currentTarget.get();
    if (IsGoneOrDead(t)) return;
    // Strictly inside: a target exactly at the edge of the reach is swung at but not hit.
    if (!(engine::sqrDistance(trans->position(), t->trans->position()) < attackRange)) return;
    Pool(world()).ShowEffect(EnumPrefab::Prefab_PunchHitEffect, t->trans->position() + Vector3(0.0f, 1.0f, 0.0f), 0.5f);
    t->TakeDamage(damage);
}
