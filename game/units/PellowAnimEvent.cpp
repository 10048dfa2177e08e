#include "game/units/PellowAnimEvent.h"

#include "game/units/PellowBoss.h"
#include "game/units/UnitServices.h"

PellowAnimEvent::PellowAnimEvent(engine::GameObject& owner) : engine::Component(owner) {
    registerOperation("AttackHit", [this] { AttackHit(); });
}

void PellowAnimEvent::AttackHit() {
    SoundManager& sound = units::Sound(world());
    sound.PlaySound(sound.MeleeAtkSFX);
    if (pellowBoss) pellowBoss->HitTarget();
}
