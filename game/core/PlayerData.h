// The persisted player record: stored as one compact JSON object under "gamedata", keys in
// field order, e.g. {"level":0,"gold":0,"incomeLevel":0,"powerLevel":0,"bossLevel":0,
// "powerBag":3000,"currentTheme":30}. Missing keys keep the defaults below when read.
// The JSON binding is in PlayerDataJson.h, for the code that reads or writes the record.
#pragma once

#include <cstdint>

#include "game/core/Catalogue.h"

struct PlayerData {
    std::int32_t level = 0;                        ///< zero-based level to play next; >= TOTAL_LEVEL is generated
    std::int32_t gold = 0;                         ///< balance; saturates instead of overflowing
    std::int32_t incomeLevel = 0;                  ///< income upgrades bought
    std::int32_t powerLevel = 0;                   ///< power upgrades bought
    std::int32_t bossLevel = 0;                    ///< bosses beaten, modulo TOTAL_BOSS (0..2)
    std::int32_t powerBag = Constant::POWER_BASE;  ///< enemy budget of generated levels
    EnumPrefab currentTheme = EnumPrefab::Prefab_Theme_Forest;  ///< stored as its number

    friend bool operator==(const PlayerData&, const PlayerData&) = default;
};
