#include "game/units/VeskBoss.h"

VeskBoss::VeskBoss(engine::GameObject& owner) : BossBase(owner) {}
