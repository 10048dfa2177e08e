/*
 * Supplies the authored Brontle boss, possibly null, to the shared hit handler.
 */
#include "game/units/BrontleAnimEvent.h"

#include "game/units/BrontleBoss.h"

BrontleAnimEvent::BrontleAnimEvent(engine::GameObject& owner) : BossAnimEvent(owner) {}

BossBase* BrontleAnimEvent::Boss() const { return brontleBoss; }
