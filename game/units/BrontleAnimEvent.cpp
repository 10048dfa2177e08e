#include "game/units/BrontleAnimEvent.h"

#include "game/units/BrontleBoss.h"
#include "game/units/UnitServices.h"

BrontleAnimEvent::BrontleAnimEvent(engine::GameObject& owner) : engine::Component(owner) {
    registerOperation("AttackHit", [this] { AttackHit(); });
}

void BrontleAnimEvent::AttackHit() {
    SoundManager& sound = units::Sound(world());
    sound.PlaySound(sound.MeleeAtkSFX);
    if (brontleBoss) brontleBoss->HitTarget();
}
