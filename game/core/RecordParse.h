// The player record read from its stored text, brought back into its ranges: a free function of
// text only, so the data manager, the crash checks and the fuzz targets read a record alike.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "game/core/PlayerData.h"

struct ParsedRecord {
    PlayerData record;  ///< the defaults where the text was unreadable
    /// Set when the text was not a record at all; `problems` then holds that one reason.
    bool unreadable = false;
    /// One "field: what was wrong and what is used" text per repaired field, or the reason the
    /// text was unreadable.
    std::vector<std::string> problems;
};

/// Never throws; any text gives a record within its ranges.
ParsedRecord ParseRecord(std::string_view text);
