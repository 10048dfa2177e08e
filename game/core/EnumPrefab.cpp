/*
 * Translates object template identifiers to their text names and back through one static table
 * whose index is the identifier's number. An identifier becomes a name by direct indexing, and a
 * name becomes an identifier by a scan of the same table, so the two directions cannot disagree.
 */
#include "game/core/EnumPrefab.h"

namespace {
// Position is the identifier's value, so the order must match the enum exactly: a name left out in
// the middle shifts those after it and leaves an empty last entry, which still compiles.
constexpr std::array<std::string_view, kEnumPrefabCount> kNames = {
    "Prefab_TestTube",
    "Prefab_Multiple_Card",
    "Prefab_Add_Card",
    "Prefab_Transform_Card",
    "Prefab_Action_Card",
    "Prefab_Color_Card",
    "Prefab_Upgrade_Card",
    "Prefab_BlueMonster_1",
    "Prefab_BlueMonster_2",
    "Prefab_BlueMonster_3",
    "Prefab_GreenMonster_1",
    "Prefab_GreenMonster_2",
    "Prefab_GreenMonster_3",
    "Prefab_OrangeMonster_1",
    "Prefab_OrangeMonster_2",
    "Prefab_OrangeMonster_3",
    "Prefab_PurpleMonster_1",
    "Prefab_PurpleMonster_2",
    "Prefab_PurpleMonster_3",
    "Prefab_RedMonster_1",
    "Prefab_RedMonster_2",
    "Prefab_RedMonster_3",
    "Prefab_Sheep",
    "Prefab_PlayerSideActor",
    "Prefab_EnemySideActor",
    "Prefab_Boss_Brontle",
    "Prefab_Boss_Pellow",
    "Prefab_Boss_Vesk",
    "Prefab_Txt_UsedCard",
    "Prefab_Img_UsedCard",
    "Prefab_Theme_Forest",
    "Prefab_Theme_Desert",
    "Prefab_Theme_Snow",
    "Prefab_Castle",
    "Prefab_Confetti",
    "Prefab_HitEffect",
    "Prefab_MeteorEffect",
    "Prefab_GoldEffect",
    "Prefab_Enemy_Type_0",
    "Prefab_Enemy_Type_1",
    "Prefab_Enemy_Type_2",
    "Prefab_Enemy_Type_3",
    "Prefab_Enemy_Type_4",
    "Prefab_Enemy_Type_5",
    "Prefab_Enemy_Type_6",
    "Prefab_Enemy_Type_7",
    "Prefab_Enemy_Type_8",
    "Prefab_Enemy_Type_9",
    "Prefab_Enemy_Type_10",
    "Prefab_Enemy_Type_11",
    "Prefab_Enemy_Type_12",
    "Prefab_Enemy_Type_13",
    "Prefab_Enemy_Type_14",
    "Prefab_Enemy_Type_15",
    "Prefab_Enemy_Type_16",
    "Prefab_Enemy_Type_17",
    "Prefab_Enemy_Type_18",
    "Prefab_Enemy_Type_19",
    "Prefab_PunchHitEffect",
    "Prefab_TransformEffect",
    "Prefab_LightningEffect",
    "Prefab_ExplosionEffect",
    "Prefab_TargetEffect",
};
}  // namespace

std::string_view EnumPrefabName(EnumPrefab id) {
    const int v = static_cast<int>(id);
    // An enum can be cast from any int, so the range is tested before indexing; 63 or -1 gives
    // "?".
    return IsEnumPrefab(v) ? kNames[static_cast<std::size_t>(v)] : std::string_view("?");
}

std::optional<EnumPrefab> EnumPrefabFromName(std::string_view name) {
    // Exact, case-sensitive match: "Prefab_Castle" stops at index 33, while "?" is not in the
    // table and gives none.
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) return static_cast<EnumPrefab>(i);
    return std::nullopt;
}
