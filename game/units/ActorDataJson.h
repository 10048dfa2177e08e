// The JSON binding of the unit tables, for their loaders, the validator and their tests only.
#pragma once

#include "engine/json/Json.h"
#include "game/units/ActorData.h"

HEXHORDE_JSON_RECORD(ActorData, id, type, level, objPrefab, health, size, moveSpeed, attackSpeed, attackRange, damage)
HEXHORDE_JSON_RECORD(MaxEvolutionData, id, health, size, moveSpeed, attackSpeed, attackRange, damage)
HEXHORDE_JSON_RECORD(ActorTypeData, actorEvolutionType, maxEvolutionData)
