#include "game/units/Lazer.h"

#include "game/units/UnitServices.h"

Lazer::Lazer(engine::GameObject& owner) : engine::Component(owner) {}

void Lazer::SetTarget(engine::Transform* target_) { target = target_; }

void Lazer::SetTargetPoint(engine::Vector3 targetPoint_) { targetPoint = targetPoint_; }

void Lazer::onEnable() {
    if (!target.get()) {
        gameObject().setActive(false);
        return;
    }
    SoundManager& sound = units::Sound(world());
    sound.PlaySound(sound.LazerSFX);
    linePoints[0] = transform().position();
    linePoints[1] = targetPoint;
    DrawLine();
    if (hitEffect) hitEffect->transform().setPosition(targetPoint);
}
