/*
 * Binds the operation name "AttackHit" to a handler that plays the sound even without a boss, then
 * passes the blow to the boss its subclass supplies.
 */
#include "game/units/BossAnimEvent.h"

#include "game/units/BossBase.h"
#include "game/units/UnitServices.h"

BossAnimEvent::BossAnimEvent(engine::GameObject& owner) : engine::Component(owner) {
    registerOperation("AttackHit", [this] { AttackHit(); });
}

void BossAnimEvent::AttackHit() {
    SoundManager& sound = units::Sound(world());
    sound.PlaySound(sound.MeleeAtkSFX);
    if (BossBase* boss = Boss()) boss->HitTarget();
}
