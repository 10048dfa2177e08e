#include "game/units/ModelSetup.h"

#include "engine/anim/Animator.h"
#include "engine/render/ModelRig.h"
#include "engine/scene/WorldConfig.h"
#include "engine/time/Clock.h"
#include "game/units/BaseActor.h"

ModelSetup::ModelSetup(engine::GameObject& owner) : engine::Component(owner) {
    registerOperation("AttackForRanger", [this] { AttackForRanger(); });
}

void ModelSetup::onCreate() {
    if (config().headless) dropSteps(kLateStep);
}

void ModelSetup::AttackForRanger() {
    if (BaseActor* wearer = owner.get()) wearer->SpawnWeapon();
}

void ModelSetup::onLateUpdate() {
    // Headless worlds never come here (onCreate dropped the step): they keep the rest pose, which
    // leaves the hand where the model was built with it.
    if (!rig) return;
    if (anim && anim->currentState()) {
        rig->apply(anim->stateValue(), anim->timeInState(), anim->normalizedTime());
        return;
    }
    idleTime_ += clock().deltaTime();
    rig->apply(0, idleTime_, 0.0f);
}
