// Field-by-field reading of the stored player record and the ranges of its fields, in one table
// so the check on load and the check offered to other code cannot drift apart.
#include "game/core/PlayerDataCheck.h"

#include <cstdint>
#include <limits>
#include <optional>

#include "engine/json/Json.h"

namespace {

using engine::Json;

constexpr std::int64_t kIntMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kIntMax = std::numeric_limits<std::int32_t>::max();

// How a field out of its range comes back: to the nearest bound, or to the default where only a
// few values mean anything (a boss index, a theme).
enum class OutOfRange { Clamp, Default };

struct Field {
    const char* name;
    std::int64_t min;
    std::int64_t max;
    OutOfRange policy;
    std::int32_t PlayerData::*member;  ///< null for the theme, an enumeration
};

const PlayerData kDefaults{};

constexpr std::int64_t kThemeMin = static_cast<std::int64_t>(EnumPrefab::Prefab_Theme_Forest);
constexpr std::int64_t kThemeMax = static_cast<std::int64_t>(EnumPrefab::Prefab_Theme_Snow);

const Field kFields[] = {
    {"level", 0, kIntMax, OutOfRange::Clamp, &PlayerData::level},
    {"gold", kIntMin, kIntMax, OutOfRange::Clamp, &PlayerData::gold},
    {"incomeLevel", 0, kIntMax, OutOfRange::Clamp, &PlayerData::incomeLevel},
    {"powerLevel", 0, kIntMax, OutOfRange::Clamp, &PlayerData::powerLevel},
    {"bossLevel", 0, Constant::TOTAL_BOSS - 1, OutOfRange::Default, &PlayerData::bossLevel},
    {"powerBag", Constant::POWER_BASE, kIntMax, OutOfRange::Clamp, &PlayerData::powerBag},
    {"currentTheme", kThemeMin, kThemeMax, OutOfRange::Default, nullptr},
};

std::int64_t Get(const PlayerData& record, const Field& f) {
    return f.member ? record.*f.member : static_cast<std::int64_t>(record.currentTheme);
}

void Set(PlayerData& record, const Field& f, std::int64_t value) {
    if (f.member)
        record.*f.member = static_cast<std::int32_t>(value);
    else
        record.currentTheme = static_cast<EnumPrefab>(value);
}

std::string RangeText(const Field& f) {
    if (f.max == kIntMax) return "below " + std::to_string(f.min);
    return "outside " + std::to_string(f.min) + ".." + std::to_string(f.max);
}

std::string Shown(const Json& value) {
    std::string text = value.dump();
    if (text.size() > 40) text = text.substr(0, 37) + "...";
    return text;
}

// The value of one stored field as a whole number, or none with `problem` set.
std::optional<std::int64_t> Whole(const Json& value, const Field& f, std::string& problem) {
    if (value.is_number_unsigned()) {
        const std::uint64_t v = value.get<std::uint64_t>();
        return v > static_cast<std::uint64_t>(kIntMax) ? kIntMax + 1 : static_cast<std::int64_t>(v);
    }
    if (value.is_number_integer()) return value.get<std::int64_t>();
    if (!f.member && value.is_string()) {
        EnumPrefab theme{};
        if (hexhordeEnumFromName(value.get_ref<const std::string&>(), theme)) return static_cast<std::int64_t>(theme);
    }
    problem = std::string("expected a whole number, found ") + (value.is_number() ? "a fraction or an exponent " : "") +
              value.type_name() + " " + Shown(value);
    return std::nullopt;
}

// Reads the fields of an object; what is missing, of the wrong kind or out of range is fixed.
void ReadFields(const Json& object, PlayerDataReading& out) {
    for (const Field& f : kFields) {
        const std::int64_t fallback = Get(kDefaults, f);
        const auto it = object.find(f.name);
        if (it == object.end()) {
            out.fixes.push_back({std::string(f.name) + ": missing; using " + std::to_string(fallback), false});
            continue;
        }
        std::string problem;
        const std::optional<std::int64_t> value = Whole(*it, f, problem);
        if (!value) {
            out.fixes.push_back({std::string(f.name) + ": " + problem + "; using " + std::to_string(fallback)});
            continue;
        }
        std::int64_t v = *value;
        if (v < f.min || v > f.max) {
            const std::int64_t fixed = f.policy == OutOfRange::Default ? fallback : (v < f.min ? f.min : f.max);
            const std::string shown = v > kIntMax ? Shown(*it) : std::to_string(v);
            const std::string range = v > kIntMax || v < kIntMin ? "beyond the 32-bit range" : RangeText(f);
            out.fixes.push_back(
                {std::string(f.name) + ": " + shown + " is " + range + "; using " + std::to_string(fixed)});
            v = fixed;
        }
        Set(out.record, f, v);
    }
}

// A text cut short or damaged part-way: the whole object when only what follows it is damaged
// (a torn write's padding), else the object up to the last field that ended before the damage.
// Only a field followed by its comma counts, so a number cut in the middle ("12" of "1234") is
// never taken.
std::optional<Json> Salvage(std::string_view text) {
    std::string ignored;
    if (const std::size_t close = text.rfind('}'); close != std::string_view::npos)
        if (std::optional<Json> value = engine::parseJson(text.substr(0, close + 1), ignored);
            value && value->is_object())
            return value;
    std::size_t end = text.size();
    for (int tries = 0; tries < 64; ++tries) {
        const std::size_t comma = text.rfind(',', end == 0 ? 0 : end - 1);
        if (comma == std::string_view::npos || end == 0) return std::nullopt;
        std::string cut(text.substr(0, comma));
        cut += '}';
        if (std::optional<Json> value = engine::parseJson(cut, ignored); value && value->is_object()) return value;
        end = comma;
    }
    return std::nullopt;
}

}  // namespace

std::vector<std::string> PlayerDataRangeProblems(const PlayerData& record) {
    std::vector<std::string> problems;
    for (const Field& f : kFields) {
        const std::int64_t v = Get(record, f);
        if (v < f.min || v > f.max)
            problems.push_back(std::string(f.name) + ": " + std::to_string(v) + " is " + RangeText(f));
    }
    return problems;
}

PlayerDataReading ReadPlayerData(std::string_view text) {
    PlayerDataReading out;
    std::string error;
    std::optional<Json> value = engine::parseJson(text, error);
    if (value && !value->is_object()) {
        out.unreadable = true;
        out.error = std::string("(root): expected an object, found ") + value->type_name();
        return out;
    }
    if (!value) {
        out.error = error;
        value = Salvage(text);
        if (!value || value->empty()) {
            out.unreadable = true;
            return out;
        }
        out.damaged = true;
    }
    ReadFields(*value, out);
    return out;
}
