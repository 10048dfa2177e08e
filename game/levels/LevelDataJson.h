// The JSON binding of the level records (points as [x, y, z]), for the level loaders, the
// validator and their tests only.
#pragma once

#include "engine/json/Json.h"
#include "game/core/JsonVector.h"
#include "game/levels/LevelData.h"

HEXHORDE_JSON_RECORD(ObjectMapData, enumPrefab, position)
HEXHORDE_JSON_RECORD(EnemyMapData, enumPrefab, position, health, attackSpeed, attackRange, damage)
HEXHORDE_JSON_RECORD(CardMapData, enumPrefab, number)
HEXHORDE_JSON_RECORD(LevelBaseData, playerSides, enemySides, boss, cards, decoratedObj)
HEXHORDE_JSON_RECORD(LevelData, stages, destroyCastle, hasUnlockCard, cardToUnlock, hasOfferCard, offerCardType,
                     offerCardInt, bonusCardType, bonusCardInt)
