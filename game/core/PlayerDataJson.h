// The JSON binding of PlayerData, apart from the record so that only its readers and writers
// see the JSON library.
#pragma once

#include "engine/json/Json.h"
#include "game/core/PlayerData.h"

HEXHORDE_JSON_RECORD(PlayerData, level, gold, incomeLevel, powerLevel, bossLevel, powerBag, currentTheme)
