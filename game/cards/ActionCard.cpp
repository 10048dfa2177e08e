/*
 * Strikes the selected units with lightning in two beats. AffectOnActor shows the bolt and unmarks
 * the units at once, then queues the thunder, the explosion and the damage on CounterHelper for
 * 0.5 s later. The queued steps hold copies and handles rather than the card or raw unit pointers,
 * so they do not depend on either still being there.
 */
#include "game/cards/ActionCard.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/cards/CardManager.h"
#include "game/cards/RangeController.h"
#include "game/cards/UsedCard.h"
#include "game/core/CounterHelper.h"
#include "game/core/PoolingSystem.h"
#include "game/ui/SoundManager.h"
#include "game/units/ActorSpawner.h"
#include "game/units/BaseActor.h"

ActionCard::ActionCard(engine::GameObject& owner) : BaseCard(owner) {}

void ActionCard::onCreate() {
    BaseCard::onCreate();
    type = CardType::Action;
    // BaseCard::OnClickedMove scales the targeting circle by this when the card is lifted.
    effectRange = 2.5f;
    hasEffectOn = HasEffectOn::Unit;
    singleTarget = false;
}

// The number given to this kind is its damage, replacing the 9999 default; `number` stays
// untouched.
void ActionCard::InitCard(int n) { damage = n; }

void ActionCard::AffectOnActor(std::vector<BaseActor*> actorList) {
    engine::World& w = world();
    // The finger's ground point, not the circle's centre, which stands 2 further on +z.
    const engine::Vector3 finger = RangeController::Instance(w)->worldPosition;
    const engine::Vector3 explosionPos(finger.x, 1.0f, finger.z);
    PoolingSystem::Instance(w)->ShowEffect(EnumPrefab::Prefab_LightningEffect, explosionPos, 1.75f);
    CounterHelper* counter = CounterHelper::Instance(w);
    // Captures the point by value, so the explosion lands where the bolt did even if the finger
    // has moved on.
    counter->QueueAction(
        0.5f,
        [&w, explosionPos]() {
            SoundManager* sound = SoundManager::Instance(w);
            sound->PlaySound(sound->ThunderSFX);
            PoolingSystem::Instance(w)->ShowEffect(EnumPrefab::Prefab_ExplosionEffect, explosionPos, 1.75f);
        },
        1);
    // Copied so that the queued hits do not read the card, whose damage may be set anew by then.
    const int dmg = damage;
    for (BaseActor* actor : actorList) {
        if (!actor) continue;
        Release(*actor);
        // A unit may be gone before the half second is over; the handle then yields null and the
        // hit is dropped.
        engine::Handle<BaseActor> target(actor);
        counter->QueueAction(
            0.5f,
            [target, dmg]() {
                if (BaseActor* a = target.get()) a->TakeDamage(dmg);
            },
            1);
    }
}

void ActionCard::SetupUseCard(UsedCard& usedCard) { usedCard.SetupCard("", img, ""); }
