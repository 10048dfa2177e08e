/*
 * Fires a purple unit's two beams when the animation calls EnableLazer: the left goes to the
 * owner's target, the right to a second enemy or, failing that, to the same target. The damage is
 * dealt here; the emitters just draw. Both are hidden again 0.2 s later.
 */
#include "game/units/PurpleMonsterAnimEvent.h"

#include "game/units/BaseActor.h"
#include "game/units/Lazer.h"
#include "game/units/ModelSetup.h"
#include "game/units/PurpleFindEnemy.h"
#include "game/units/UnitServices.h"

PurpleMonsterAnimEvent::PurpleMonsterAnimEvent(engine::GameObject& owner) : engine::Component(owner) {
    registerOperation("EnableLazer", [this] { EnableLazer(); });
    registerOperation("DisableLazer", [this] { DisableLazer(); });
}

void PurpleMonsterAnimEvent::onStart() { DisableLazer(); }

// `attackRange` is held against a squared distance, and a target exactly at the edge counts as
// reached.
bool PurpleMonsterAnimEvent::CheckDistance(engine::Transform* target) const {
    BaseActor* owner = modelSetup ? modelSetup->owner.get() : nullptr;
    return owner && target && engine::sqrDistance(owner->trans->position(), target->position()) <= owner->attackRange;
}

namespace {

// Points an emitter at a unit and (re)activates it, so the beam is drawn for this shot.
void Aim(Lazer* lazer, BaseActor& at) {
    if (!lazer) return;
    lazer->SetTarget(at.trans);
    lazer->SetTargetPoint(at.BodyCenter());
    // An emitter draws on activation, so one that is still on must go off first, and its target
    // must already be set.
    lazer->gameObject().setActive(false);
    lazer->gameObject().setActive(true);
}

void Hide(Lazer* lazer) {
    if (lazer) lazer->gameObject().setActive(false);
}

}  // namespace

void PurpleMonsterAnimEvent::EnableLazer() {
    BaseActor* owner = modelSetup ? modelSetup->owner.get() : nullptr;
    if (!owner) return;
    BaseActor* first = owner->currentTarget.get();
    auto inReach = [this](BaseActor* a) { return !BaseActor::IsGoneOrDead(a) && CheckDistance(a->trans); };

    if (inReach(first)) {
        Aim(leftLazer, *first);
        first->TakeDamage(owner->damage);
    } else {
        Hide(leftLazer);
    }

    BaseActor* second = nullptr;
    if (purpleFindEnemy) {
        // Without this refresh FindEnemy would return null after a stage change.
        purpleFindEnemy->currentStage = units::Match(world()).currentStage;
        purpleFindEnemy->target = purpleFindEnemy->FindEnemy();
        second = purpleFindEnemy->target.get();
    }
    if (!second) {
        // Tested again because the damage above may have killed the target. If it lives, the right
        // beam joins the left without a second hit.
        if (inReach(first))
            Aim(rightLazer, *first);
        else
            Hide(leftLazer);  // the shot has just killed the target: no beam stays on it
    } else if (CheckDistance(second->trans)) {
        Aim(rightLazer, *second);
        second->TakeDamage(owner->damage);
    }
    invoke("DisableLazer", 0.2f);
}

void PurpleMonsterAnimEvent::DisableLazer() {
    Hide(leftLazer);
    Hide(rightLazer);
}
