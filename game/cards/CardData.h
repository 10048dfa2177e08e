// Authored description records of cards. Nothing in play reads them: a card's behaviour comes
// from the fields of its own object.
#pragma once

#include <string>

#include "game/core/Catalogue.h"

struct CardData {
    EnumPrefab enumPrefab = EnumPrefab::Prefab_Multiple_Card;
    CardType type = CardType::Multiple;
    std::string img;  ///< sprite name
    bool singleTarget = false;
    bool canAffectEnemy = false;
    int effectRange = 1;
    HasEffectOn hasEffectOn = HasEffectOn::HumanUnit;
    int number = 0;
    int levelUnlock = 0;  ///< player level at which the card unlocks
    bool isLock = true;
};
