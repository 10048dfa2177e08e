// The player record's rules as pure functions: the ranges the game needs its fields in, and
// reading a stored text field by field, so that one bad field costs that field only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "game/core/PlayerData.h"

/// The fields outside the ranges the game relies on, one "field: problem" each; empty when the
/// record is sound. level, incomeLevel, powerLevel >= 0 (a negative upgrade count makes kills
/// cost gold); bossLevel 0..TOTAL_BOSS-1; powerBag >= POWER_BASE (a smaller budget buys
/// generated levels nobody can win); currentTheme one of the three themes; gold any value.
std::vector<std::string> PlayerDataRangeProblems(const PlayerData& record);

/// What reading a stored text gave.
struct PlayerDataReading {
    PlayerData record;  ///< every readable field in range, the others at their defaults or put in range
    /// One "field: problem; using X" line per field not taken as stored. `wrong` lines are faults
    /// (wrong type, out of range); the others are fields the text lacks.
    struct Fix {
        std::string line;
        bool wrong = true;
    };
    std::vector<Fix> fixes;
    /// The text is not whole JSON: the record holds the fields read before the damage (damaged)
    /// or, when there were none, the defaults (unreadable). Either way the text must be kept.
    bool damaged = false;
    bool unreadable = false;
    std::string error;  ///< what is wrong with the text as a whole, when damaged or unreadable
};

/// Reads a stored record. Never throws: any text gives a record the game can play.
PlayerDataReading ReadPlayerData(std::string_view text);
