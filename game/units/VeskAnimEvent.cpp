#include "game/units/VeskAnimEvent.h"

#include "game/units/UnitServices.h"
#include "game/units/VeskBoss.h"

VeskAnimEvent::VeskAnimEvent(engine::GameObject& owner) : engine::Component(owner) {
    registerOperation("AttackHit", [this] { AttackHit(); });
}

void VeskAnimEvent::AttackHit() {
    SoundManager& sound = units::Sound(world());
    sound.PlaySound(sound.MeleeAtkSFX);
    if (veskBoss) veskBoss->HitTarget();
}
