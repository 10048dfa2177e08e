#include "game/cards/BaseCard.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweens.h"

BaseCard::BaseCard(engine::GameObject& owner) : engine::Component(owner) {}

void BaseCard::onCreate() { transform().setLocalScale(engine::kVectorOne); }

void BaseCard::onEnable() { canvasGroupAlpha = 1.0f; }

void BaseCard::InitCard(int /*number*/) {}

int BaseCard::ComputeCard(int /*input*/) { return 0; }

void BaseCard::AffectOnActor(std::vector<BaseActor*> /*actorList*/) {}

void BaseCard::ResetMove() {
    engine::Tweens& tweens = world().tweens();
    tweens.localRotate(transform(), initRot, speedMove);
    tweens.localMoveY(transform(), initPos.y, speedMove);
    hasClicked = false;
}

void BaseCard::OnUsedMove(std::function<void()> action) {
    engine::Tweens& tweens = world().tweens();
    tweens.localMoveY(transform(), usedHeight, speedMove);
    engine::Handle<BaseCard> self(this);
    tweens
        .tweenFloat(
            this, [self]() { return self ? self->canvasGroupAlpha : 0.0f; },
            [self](float a) {
                if (BaseCard* c = self.get()) c->canvasGroupAlpha = a;
            },
            0.0f, speedMove)
        .onComplete([action = std::move(action)]() {
            if (action) action();
        });
}

void BaseCard::UpdateInitTrans(engine::Transform& anchor) {
    initPos = anchor.localPosition();
    initRot = anchor.localEulerAngles();
}
