/*
 * Gives the base class the authored boss, null until `pellowBoss` is set.
 */
#include "game/units/PellowAnimEvent.h"

#include "game/units/PellowBoss.h"

PellowAnimEvent::PellowAnimEvent(engine::GameObject& owner) : BossAnimEvent(owner) {}

BossBase* PellowAnimEvent::Boss() const { return pellowBoss; }
