/*
 * Splits a boss's fighting in two: the attack state turns it and counts down swings, while damage
 * comes separately through HitTarget, which checks the target before Strike applies effect and
 * damage. Both paths read currentTarget, so a target lost between swings simply takes no blow.
 */
#include "game/units/BossBase.h"

#include "engine/time/Clock.h"
#include "game/units/UnitServices.h"

using engine::Vector3;
using namespace units;

namespace {
constexpr float kPunchEffectSeconds = 0.5f;
}  // namespace

BossBase::BossBase(engine::GameObject& owner) : EnemySide(owner) {}

void BossBase::onEnable() {
    BaseActor::onEnable();
    UpdateAttackSpeedParam();
    if (engine::Transform* model = modelTrans.get()) model->setLocalEulerAngles(Vector3(0.0f, 180.0f, 0.0f));
}

void BossBase::onStart() {
    trans->setLocalRotation(engine::Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
    EnemySide::onStart();
    UpdateHealthText();
    // Level building set the attributes between the enable step and now.
    UpdateAttackSpeedParam();
}

void BossBase::Attack() {
    if (BaseActor* t = currentTarget.get()) LookAtTarget(t->trans->position());
    speedAttack -= clock().deltaTime();
    // Exactly zero still waits: with attackSpeed 1.0 and frames of 0.25 s, the fourth frame
    // reaches 0 and the fifth triggers the check. The reset below then drops the overshoot.
    if (speedAttack >= 0.0f) return;
    if (IsGoneOrDead(currentTarget.get())) {
        currentTarget.reset();
        UpdateState(Constant::FIND_ENEMY_STATE);
    }
    speedAttack = attackSpeed;
}

void BossBase::Die() {
    // EnemyDie may advance the stage when this was its last enemy, so that happens before the boss
    // counter moves.
    EnemyDie();
    Data(world()).ChangeBossLevel();
}

void BossBase::UpdateAttribute() {
    DataManager& data = Data(world());
    const ActorData* entry = data.FindActor(id);
    // The bosses' base attributes live in their own table.
    for (const ActorData& b : data.bosses.actorEvolutionType)
        if (!entry && b.id == id) entry = &b;
    // An id found in neither table leaves the attributes as they were; the rotations below are
    // reset regardless.
    if (entry)
        SetupAttribute(entry->type, entry->health, entry->size, entry->attackRange, entry->id, entry->level,
                       entry->attackSpeed, entry->damage);
    trans->setLocalRotation(engine::Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
    if (engine::Transform* model = modelTrans.get()) model->setLocalEulerAngles(Vector3(0.0f, 180.0f, 0.0f));
}

void BossBase::HitTarget() {
    BaseActor* t = currentTarget.get();
    // Checked again here because the target may have died or gone since the swing began.
    if (IsGoneOrDead(t) || !InReach(*t)) return;
    Strike(*t);
}

bool BossBase::InReach(const BaseActor&) const { return true; }

void BossBase::Strike(BaseActor& target) {
    Pool(world()).ShowEffect(EnumPrefab::Prefab_PunchHitEffect, target.trans->position() + Vector3(0.0f, 1.0f, 0.0f),
                             kPunchEffectSeconds);
    target.TakeDamage(damage);
}
