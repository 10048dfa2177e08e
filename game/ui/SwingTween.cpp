#include "game/ui/SwingTween.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

SwingTween::SwingTween(engine::GameObject& owner, float from, float to, float half)
    : engine::Component(owner), fromZ(from), toZ(to), halfPeriod(half > 0.0f ? half : 0.01f) {}

void SwingTween::Apply(float z) {
    angle_ = z;
    // The swing goes on behind a closed screen, where nobody sees or reads the turn: the
    // transform takes it up when the arrow is shown or played again.
    behind_ = !gameObject().activeInHierarchy();
    if (behind_) return;
    engine::Vector3 euler = transform().localEulerAngles();
    euler.z = z;
    transform().setLocalEulerAngles(euler);
}

void SwingTween::CatchUp() {
    if (behind_) Apply(angle_);
}

void SwingTween::onEnable() { CatchUp(); }

void SwingTween::Play() {
    CatchUp();
    if (tween_.isActive()) {
        tween_.play();
        return;
    }
    Apply(fromZ);
    engine::Handle<SwingTween> self(this);
    tween_ = tweens()
                 .tweenFloat(
                     this, [self] { return self ? self->angle_ : 0.0f; },
                     [self](float z) {
                         if (SwingTween* s = self.get()) s->Apply(z);
                     },
                     toZ, halfPeriod)
                 .setEase(ease)
                 .setLoops(-1, engine::LoopType::Yoyo);
}

void SwingTween::Pause() { tween_.pause(); }

void SwingTween::Restart() {
    tween_.kill();
    Play();
}
