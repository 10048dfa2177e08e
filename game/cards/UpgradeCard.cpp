/*
 * Raises the health and damage of each unit it is given, with the health amount taken from the
 * card's value and the damage amount fixed.
 */
#include "game/cards/UpgradeCard.h"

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

UpgradeCard::UpgradeCard(engine::GameObject& owner) : BaseCard(owner) {}

void UpgradeCard::onCreate() {
    BaseCard::onCreate();
    type = CardType::Upgrade;
    effectRange = 3.0f;
    // Animals can be upgraded too, while RangeController leaves bosses out for this setting.
    hasEffectOn = HasEffectOn::Unit;
    singleTarget = false;
}

// The value goes to `addHealth`, not `number`; FaceText reads the same field, so 80 shows as
// "+80".
void UpgradeCard::InitCard(int n) { addHealth = n; }

void UpgradeCard::AffectOnActor(std::vector<BaseActor*> actorList) {
    PlaySfx(&SoundManager::Upgrade_SFX);
    for (BaseActor* actor : actorList) {
        if (!actor) continue;
        Release(*actor);
        // A card of 80 passes 80 health and 5 damage; the 5 does not grow with the card's value.
        actor->Upgrade(addHealth, 5);
        ShowAffected(*actor);
    }
}

void UpgradeCard::SetupUseCard(UsedCard& usedCard) {
    usedCard.SetupCard("", img, "");
    // The label shows this picture at half scale, set after SetupCard has been given the picture.
    usedCard.SetPictureScale(0.5f);
}
