/*
 * Translates between the game's enumeration values and the text names used for them in content and
 * logs. Each enumeration has one constant array in which a name's position is its numeric value,
 * so value to name is a bounds-checked index and name to value is a search returning the position.
 * Template names are searched through a hash map built from their array, the short lists by a
 * linear scan. The public functions only pick the table.
 */
#include "game/core/Catalogue.h"

#include <array>
#include <unordered_map>

namespace {

// Order matters: entry i must name the enumerator with value i, so "Prefab_BlueMonster_1" stands
// at index 7 and "Prefab_TargetEffect" at 62. Swapping two entries still compiles but makes
// content select the wrong template. Too few entries also compile, leaving empty names at the end.
constexpr std::array<std::string_view, kEnumPrefabCount> kPrefabNames{
    "Prefab_TestTube",        "Prefab_Multiple_Card",   "Prefab_Add_Card",        "Prefab_Transform_Card",
    "Prefab_Action_Card",     "Prefab_Color_Card",      "Prefab_Upgrade_Card",    "Prefab_BlueMonster_1",
    "Prefab_BlueMonster_2",   "Prefab_BlueMonster_3",   "Prefab_GreenMonster_1",  "Prefab_GreenMonster_2",
    "Prefab_GreenMonster_3",  "Prefab_OrangeMonster_1", "Prefab_OrangeMonster_2", "Prefab_OrangeMonster_3",
    "Prefab_PurpleMonster_1", "Prefab_PurpleMonster_2", "Prefab_PurpleMonster_3", "Prefab_RedMonster_1",
    "Prefab_RedMonster_2",    "Prefab_RedMonster_3",    "Prefab_Sheep",           "Prefab_PlayerSideActor",
    "Prefab_EnemySideActor",  "Prefab_Boss_Brontle",    "Prefab_Boss_Pellow",     "Prefab_Boss_Vesk",
    "Prefab_Txt_UsedCard",    "Prefab_Img_UsedCard",    "Prefab_Theme_Forest",    "Prefab_Theme_Desert",
    "Prefab_Theme_Snow",      "Prefab_Castle",          "Prefab_Confetti",        "Prefab_HitEffect",
    "Prefab_MeteorEffect",    "Prefab_GoldEffect",      "Prefab_Enemy_Type_0",    "Prefab_Enemy_Type_1",
    "Prefab_Enemy_Type_2",    "Prefab_Enemy_Type_3",    "Prefab_Enemy_Type_4",    "Prefab_Enemy_Type_5",
    "Prefab_Enemy_Type_6",    "Prefab_Enemy_Type_7",    "Prefab_Enemy_Type_8",    "Prefab_Enemy_Type_9",
    "Prefab_Enemy_Type_10",   "Prefab_Enemy_Type_11",   "Prefab_Enemy_Type_12",   "Prefab_Enemy_Type_13",
    "Prefab_Enemy_Type_14",   "Prefab_Enemy_Type_15",   "Prefab_Enemy_Type_16",   "Prefab_Enemy_Type_17",
    "Prefab_Enemy_Type_18",   "Prefab_Enemy_Type_19",   "Prefab_PunchHitEffect",  "Prefab_TransformEffect",
    "Prefab_LightningEffect", "Prefab_ExplosionEffect", "Prefab_TargetEffect",
};
constexpr std::array<std::string_view, 6> kActorTypeNames{"Blue", "Green", "Orange", "Purple", "Red", "Sheep"};
constexpr std::array<std::string_view, 3> kEvolutionNames{"LEVEL_1", "LEVEL_2", "LEVEL_3"};
// This follows CardType, not the order of the card templates: "Upgrade" is 3 here, while
// Prefab_Upgrade_Card is 6.
constexpr std::array<std::string_view, 6> kCardTypeNames{"Color", "Multiple", "Add", "Upgrade", "Transform", "Action"};
constexpr std::array<std::string_view, 3> kEffectOnNames{"HumanUnit", "Unit", "None"};

template <std::size_t N>
std::string_view NameOf(const std::array<std::string_view, N>& names, int value) {
    // The sign is tested before the cast, since -1 as a size_t would become a huge index. With
    // three names, 2 gives the last one and 3 gives an empty view.
    return value >= 0 && value < static_cast<int>(N) ? names[static_cast<std::size_t>(value)] : std::string_view{};
}

template <class E, std::size_t N>
bool FromName(const std::array<std::string_view, N>& names, std::string_view name, E& out) {
    for (std::size_t i = 0; i < N; ++i)
        if (names[i] == name) {
            // The index is the value because these enumerations count up from 0 without gaps:
            // "Purple" is found at 3, which is ActorType::Purple. Without a match, out keeps what
            // the caller put there.
            out = static_cast<E>(i);
            return true;
        }
    return false;
}

// Levels name thousands of templates: a scan of the 63 names for each costs more than reading
// the rest of the level. The names differ, so the map finds the same index the scan would.
bool PrefabFromName(std::string_view name, EnumPrefab& out) {
    // Built once, on the first call, and only read afterwards. The keys are views of string
    // literals, which live as long as the program, so no text is copied.
    static const std::unordered_map<std::string_view, int> byName = [] {
        std::unordered_map<std::string_view, int> map;
        for (std::size_t i = 0; i < kPrefabNames.size(); ++i) map.emplace(kPrefabNames[i], static_cast<int>(i));
        return map;
    }();
    const auto found = byName.find(name);
    if (found == byName.end()) return false;
    out = static_cast<EnumPrefab>(found->second);
    return true;
}

}  // namespace

std::string_view EnumPrefabName(EnumPrefab id) { return NameOf(kPrefabNames, static_cast<int>(id)); }
std::optional<EnumPrefab> EnumPrefabFromName(std::string_view name) {
    // Starts as value 0, which is Prefab_TestTube, so only the returned bool can tell a miss from
    // a real match.
    EnumPrefab out{};
    if (PrefabFromName(name, out)) return out;
    return std::nullopt;
}
std::string_view ActorTypeName(ActorType type) { return NameOf(kActorTypeNames, static_cast<int>(type)); }
std::string_view EvolutionLevelName(EvolutionLevel level) { return NameOf(kEvolutionNames, static_cast<int>(level)); }
std::string_view CardTypeName(CardType type) { return NameOf(kCardTypeNames, static_cast<int>(type)); }
std::string_view HasEffectOnName(HasEffectOn rule) { return NameOf(kEffectOnNames, static_cast<int>(rule)); }

// The type of out selects the table, so "Add" is found for a CardType but refused for a
// HasEffectOn. Matching is exact, including case.
bool hexhordeEnumFromName(std::string_view name, EnumPrefab& out) { return PrefabFromName(name, out); }
bool hexhordeEnumFromName(std::string_view name, ActorType& out) { return FromName(kActorTypeNames, name, out); }
bool hexhordeEnumFromName(std::string_view name, EvolutionLevel& out) { return FromName(kEvolutionNames, name, out); }
bool hexhordeEnumFromName(std::string_view name, CardType& out) { return FromName(kCardTypeNames, name, out); }
bool hexhordeEnumFromName(std::string_view name, HasEffectOn& out) { return FromName(kEffectOnNames, name, out); }
