#include "game/units/BrontleBoss.h"

#include <algorithm>

#include "engine/log/Log.h"
#include "engine/time/Clock.h"
#include "game/units/UnitServices.h"

using namespace units;

BrontleBoss::BrontleBoss(engine::GameObject& owner) : BossBase(owner) {}

void BrontleBoss::onStart() {
    targets.clear();
    BossBase::onStart();
}

// Unless its current target is the only unit in its zone, each swing sends it back to searching,
// which picks the nearest living player unit again on the next frame.
void BrontleBoss::Attack() {
    if (BaseActor* t = currentTarget.get()) LookAtTarget(t->trans->position());
    if (targets.empty()) {
        currentTarget.reset();
        UpdateState(Constant::FIND_ENEMY_STATE);
    }
    speedAttack -= clock().deltaTime();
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
    const auto snapshot = targets;  // a blow may kill, and the zone may drop the dead
    for (const auto& h : snapshot)
        if (BaseActor* u = h.get(); !IsGoneOrDead(u)) Strike(*u);
}

void BrontleBoss::UpdateAttribute() {
    BossBase::UpdateAttribute();
    log().info("Brontle attack speed: " + std::to_string(attackSpeed));
}
