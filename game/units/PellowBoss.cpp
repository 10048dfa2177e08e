#include "game/units/PellowBoss.h"

PellowBoss::PellowBoss(engine::GameObject& owner) : BossBase(owner) {}

// Strictly inside: a target exactly at the edge of the reach is swung at but not hit.
bool PellowBoss::InReach(const BaseActor& target) const {
    return engine::sqrDistance(trans->position(), target.trans->position()) < attackRange;
}
