// An authored card asset: the card's object template and its description record.
#pragma once

#include "game/cards/CardData.h"

struct CardBaseData {
    EnumPrefab card = EnumPrefab::Prefab_Multiple_Card;  ///< the BaseCard object template
    CardData cardData;
};
