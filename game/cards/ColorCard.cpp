/*
 * Applies one colour to the units handed over by the targeting circle. InitCard fixes the colour
 * and its picture together, and AffectOnActor compares each unit with that colour to choose
 * between evolving and recolouring. The targeting fields set on creation are read by
 * RangeController while aiming.
 */
#include "game/cards/ColorCard.h"

#include "engine/log/Log.h"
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

ColorCard::ColorCard(engine::GameObject& owner) : BaseCard(owner) {}

void ColorCard::onCreate() {
    BaseCard::onCreate();
    type = CardType::Color;
    effectRange = 2.5f;
    // Makes RangeController drop animals from the selection before the card is used.
    hasEffectOn = HasEffectOn::HumanUnit;
    singleTarget = false;
}

void ColorCard::InitCard(int n) {
    level = static_cast<ActorType>(n);
    GetColor(n);
}

// Touches only `img`. A colour outside `card_sprites` is logged and the earlier picture stays.
void ColorCard::GetColor(int colour) {
    if (colour >= 0 && colour < static_cast<int>(card_sprites.size()))
        img = card_sprites[static_cast<std::size_t>(colour)];
    else
        log().error("ColorCard: colour " + std::to_string(colour) + " has no card picture; picture kept.");
}

void ColorCard::AffectOnActor(std::vector<BaseActor*> actorList) {
    PlaySfx(&SoundManager::Upgrade_SFX);
    for (BaseActor* actor : actorList) {
        if (!actor) continue;
        Release(*actor);
        // With a green card, a green unit takes the first branch and evolves, while a red one
        // takes the second and is passed green as its new colour.
        if (actor->type == level)
            actor->LevelUp(true, ActorType::Blue);
        else
            actor->LevelUp(false, level);
        ShowAffected(*actor);
    }
}

// The picture goes in the third slot, unlike the transform and upgrade cards, which use the
// second.
void ColorCard::SetupUseCard(UsedCard& usedCard) { usedCard.SetupCard("", "", img); }
