/*
 * Gives the shared hit-event handling its boss, null while none is authored.
 */
#include "game/units/VeskAnimEvent.h"

#include "game/units/VeskBoss.h"

VeskAnimEvent::VeskAnimEvent(engine::GameObject& owner) : BossAnimEvent(owner) {}

BossBase* VeskAnimEvent::Boss() const { return veskBoss; }
