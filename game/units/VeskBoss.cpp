/*
 * Fits the shared enemy and boss steps to one boss. Attack only starts the swing; the blow lands
 * in HitTarget, on whatever the current target is at that moment.
 */
#include "game/units/VeskBoss.h"

#include "engine/time/Clock.h"
#include "game/units/UnitServices.h"

using engine::Vector3;
using namespace units;

VeskBoss::VeskBoss(engine::GameObject& owner) : EnemySide(owner) {}

void VeskBoss::onEnable() {
    BaseActor::onEnable();
    UpdateAttackSpeedParam();
    if (engine::Transform* model = modelTrans.get()) model->setLocalEulerAngles(Vector3(0.0f, 180.0f, 0.0f));
}

void VeskBoss::Attack() { BossSwing(); }

void VeskBoss::Die() {
    EnemyDie();
    Data(world()).ChangeBossLevel();
}

void VeskBoss::UpdateAttribute() { ReloadBossAttributes(); }

void VeskBoss::onStart() {
    trans->setLocalRotation(engine::Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
    EnemySide::onStart();
    UpdateHealthText();
    UpdateAttackSpeedParam();
}

void VeskBoss::HitTarget() {
    BaseActor* t = currentTarget.get();
    // The target can go or die between swing and hit; then neither effect nor damage follows.
    if (IsGoneOrDead(t)) return;
    Pool(world()).ShowEffect(EnumPrefab::Prefab_PunchHitEffect, t->trans->position() + Vector3(0.0f, 1.0f, 0.0f), 0.5f);
    t->TakeDamage(damage);
}
