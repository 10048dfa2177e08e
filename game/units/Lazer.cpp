/*
 * Draws a beam once per activation from values stored beforehand, so both setters must run before
 * the object is activated. Activated without a target, the object switches itself off again with
 * no sound or beam.
 */
#include "game/units/Lazer.h"

#include "engine/render/Renderers.h"
#include "game/units/UnitServices.h"

Lazer::Lazer(engine::GameObject& owner) : engine::Component(owner) {}

void Lazer::SetTarget(engine::Transform* target_) { target = target_; }

void Lazer::SetTargetPoint(engine::Vector3 targetPoint_) { targetPoint = targetPoint_; }

void Lazer::onEnable() {
    if (!target) {
        gameObject().setActive(false);
        return;
    }
    SoundManager& sound = units::Sound(world());
    sound.PlaySound(sound.LazerSFX);
    if (lr) lr->setPositions(transform().position(), targetPoint);
    if (hitEffect) hitEffect->transform().setPosition(targetPoint);
}
