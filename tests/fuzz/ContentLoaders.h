// Each content loader as a function of a file's text: the same parse and rules the game runs on
// the file (DataManager::LoadContent, LoadLineUps, the sound bank, the record load), giving its
// problem lines. Shared by the loaders' table tests and the fuzz targets, so a crash the fuzzer
// finds replays as a table case.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/Synth.h"
#include "engine/json/Json.h"
#include "game/core/PlayerDataCheck.h"
#include "game/core/UnitTableFiles.h"
#include "game/levels/LevelDataJson.h"
#include "game/levels/LineUpsJson.h"
#include "game/units/UnitTableRules.h"

namespace content_loaders {

using Lines = std::vector<std::string>;

/// units/actors.json
inline Lines LoadUnitTables(std::string_view text) {
    UnitTablesFile units;
    std::string error;
    if (!engine::fromJson(text, units, error)) return {error};
    return ValidateActorTables(units.actors);
}

/// units/bosses.json
inline Lines LoadBossTable(std::string_view text) {
    BossTableFile file;
    std::string error;
    if (!engine::fromJson(text, file, error)) return {error};
    return ValidateBossTable(file.boss);
}

/// levels/level_NN.json (its rules against the other files are the validator's)
inline Lines LoadLevel(std::string_view text) {
    LevelData level;
    std::string error;
    if (!engine::fromJson(text, level, error)) return {error};
    return {};
}

/// levels/lineups.json
inline Lines LoadLineUps(std::string_view text) {
    LineUps content;
    std::string error;
    if (!engine::fromJson(text, content, error)) return {error};
    return content.Validate();
}

/// sounds/<clip>.json
inline Lines LoadSoundRecipe(std::string_view text) {
    std::string error;
    const std::optional<engine::Json> json = engine::parseJson(text, error);
    if (!json) return {error};
    if (!engine::synth::parseRecipe(*json, "clip", error)) return {error};
    return {};
}

/// The stored player record; its fields must come back in range whatever the text.
inline Lines LoadRecord(std::string_view text) {
    const PlayerDataReading read = ReadPlayerData(text);
    Lines lines;
    if (read.damaged || read.unreadable) lines.push_back("(text): " + read.error);
    for (const PlayerDataReading::Fix& fix : read.fixes)
        if (fix.wrong) lines.push_back(fix.line);  // a missing field is not a fault
    for (const std::string& problem : PlayerDataRangeProblems(read.record))
        lines.push_back("(record): out of range after the load: " + problem);
    return lines;
}

struct Loader {
    const char* name;
    Lines (*load)(std::string_view text);
};

inline constexpr Loader kLoaders[] = {
    {"unit tables", LoadUnitTables}, {"boss table", LoadBossTable},     {"level", LoadLevel},
    {"line-ups", LoadLineUps},       {"sound recipe", LoadSoundRecipe}, {"record", LoadRecord},
};

/// A problem line is one line of "field: problem", both parts non-empty.
inline bool IsOneLine(const std::string& line) {
    const std::size_t cut = line.find(": ");
    return cut != std::string::npos && cut > 0 && cut + 2 < line.size() && line.find('\n') == std::string::npos;
}

}  // namespace content_loaders
