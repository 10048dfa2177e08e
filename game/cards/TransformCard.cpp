/*
 * Turns each unit it is given into the form named by `transformation`. RangeController has already
 * cut the selection to the `number` nearest humans, so the effect here applies no limit of its
 * own. Afterwards the unit is marked as an animal, which changes how later cards treat it.
 */
#include "game/cards/TransformCard.h"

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

TransformCard::TransformCard(engine::GameObject& owner) : BaseCard(owner) {}

void TransformCard::onCreate() {
    BaseCard::onCreate();
    type = CardType::Transform;
    effectRange = 2.0f;
    hasEffectOn = HasEffectOn::HumanUnit;
    singleTarget = false;
}

// The count is applied while targeting: with 3 and five humans under the circle, only three reach
// AffectOnActor.
void TransformCard::InitCard(int n) { number = n; }

void TransformCard::AffectOnActor(std::vector<BaseActor*> actorList) {
    engine::World& w = world();
    for (BaseActor* actor : actorList) {
        if (!actor) continue;
        Release(*actor);
        PoolingSystem::Instance(w)->ShowEffect(EnumPrefab::Prefab_TransformEffect, actor->transform().position(), 1.0f);
        // Played inside the loop, once per unit, while the colour and upgrade cards play their
        // sound once per use.
        PlaySfx(&SoundManager::SheepSFX);
        actor->Transformation(transformation, nullptr);
        // From now on cards limited to human units drop this one from their selection.
        actor->isAnimal = true;
        actor->type = sheep;
    }
}

void TransformCard::SetupUseCard(UsedCard& usedCard) { usedCard.SetupCard("", img, ""); }
