/*
 * Answers the events of the potion attack clip by registering its methods under string names,
 * which the clip's events and delayed calls then use. A throw goes on to the actor wearing the
 * model, while the hand's potion hides and comes back.
 */
#include "game/units/RedMonsterAnimEvent.h"

#include "game/units/BaseActor.h"
#include "game/units/ModelSetup.h"
#include "game/units/UnitServices.h"

RedMonsterAnimEvent::RedMonsterAnimEvent(engine::GameObject& owner) : engine::Component(owner) {
    registerOperation("SpawnWeapon", [this] { SpawnWeapon(); });
    registerOperation("EnablePotion", [this] { EnablePotion(); });
    registerOperation("DisablePotion", [this] { DisablePotion(); });
}

void RedMonsterAnimEvent::SpawnWeapon() {
    if (BaseActor* wearer = model ? model->owner.get() : nullptr) wearer->SpawnWeapon();
    SoundManager& sound = units::Sound(world());
    sound.PlaySound(sound.RangerSFX);
}

void RedMonsterAnimEvent::EnablePotion() {
    if (potionObj) potionObj->setActive(true);
}

void RedMonsterAnimEvent::DisablePotion() {
    if (potionObj) potionObj->setActive(false);
    // A fixed delay, not a fraction of the clip: in a 1 s swing the potion goes at 0.4 s and is
    // back at 0.9 s. The string must match the name registered in the constructor.
    invoke("EnablePotion", 0.5f);
}
