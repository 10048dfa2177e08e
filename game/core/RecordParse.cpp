// Reading the stored player record: JSON into the record, then each field back into its range.
#include "game/core/RecordParse.h"

#include "engine/json/Json.h"
#include "game/core/PlayerDataJson.h"

namespace {

/// Brings a loaded record back into its ranges, one text per field it changes.
void SanitizeRecord(PlayerData& record, std::vector<std::string>& problems) {
    auto fix = [&problems](const char* field, const std::string& what) {
        problems.push_back(std::string(field) + ": " + what);
    };
    if (record.level < 0) {
        fix("level", std::to_string(record.level) + " is negative; using 0");
        record.level = 0;
    }
    if (record.bossLevel < 0 || record.bossLevel >= Constant::TOTAL_BOSS) {
        fix("bossLevel", std::to_string(record.bossLevel) + " is outside 0..2; using 0");
        record.bossLevel = 0;
    }
    const int theme = static_cast<int>(record.currentTheme);
    if (theme < static_cast<int>(EnumPrefab::Prefab_Theme_Forest) ||
        theme > static_cast<int>(EnumPrefab::Prefab_Theme_Snow)) {
        fix("currentTheme", std::to_string(theme) + " is not a theme; using Prefab_Theme_Forest (30)");
        record.currentTheme = EnumPrefab::Prefab_Theme_Forest;
    }
}

}  // namespace

ParsedRecord ParseRecord(std::string_view text) {
    ParsedRecord out;  // missing keys keep the defaults of a new record
    std::string error;
    if (!engine::fromJson(text, out.record, error)) {
        out.record = PlayerData{};
        out.unreadable = true;
        out.problems.push_back(error);
    }
    SanitizeRecord(out.record, out.problems);
    return out;
}
