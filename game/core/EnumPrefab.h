// Identifier of every object template the pool can create. The numbers are stored in authored
// content and in the player record (currentTheme), so they never change.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

// The values run from 0 without gaps because they serve as indexes into the name table and as the
// loop range that lists the default templates. A new identifier goes after the last one, together
// with its name at the end of that table and a higher kEnumPrefabCount.
enum class EnumPrefab : int {
    Prefab_TestTube = 0,
    Prefab_Multiple_Card = 1,
    Prefab_Add_Card = 2,
    Prefab_Transform_Card = 3,
    Prefab_Action_Card = 4,
    Prefab_Color_Card = 5,
    Prefab_Upgrade_Card = 6,
    Prefab_BlueMonster_1 = 7,
    Prefab_BlueMonster_2 = 8,
    Prefab_BlueMonster_3 = 9,
    Prefab_GreenMonster_1 = 10,
    Prefab_GreenMonster_2 = 11,
    Prefab_GreenMonster_3 = 12,
    Prefab_OrangeMonster_1 = 13,
    Prefab_OrangeMonster_2 = 14,
    Prefab_OrangeMonster_3 = 15,
    Prefab_PurpleMonster_1 = 16,
    Prefab_PurpleMonster_2 = 17,
    Prefab_PurpleMonster_3 = 18,
    Prefab_RedMonster_1 = 19,
    Prefab_RedMonster_2 = 20,
    Prefab_RedMonster_3 = 21,
    Prefab_Sheep = 22,
    Prefab_PlayerSideActor = 23,
    Prefab_EnemySideActor = 24,
    Prefab_Boss_Brontle = 25,
    Prefab_Boss_Pellow = 26,
    Prefab_Boss_Vesk = 27,
    Prefab_Txt_UsedCard = 28,
    Prefab_Img_UsedCard = 29,
    // The check of the stored player record takes Forest and Snow as the lower and upper bound of
    // a theme, so the themes must stay side by side: 30 to 32 pass, 33 falls back to the default.
    Prefab_Theme_Forest = 30,
    Prefab_Theme_Desert = 31,
    Prefab_Theme_Snow = 32,
    Prefab_Castle = 33,
    Prefab_Confetti = 34,
    Prefab_HitEffect = 35,
    Prefab_MeteorEffect = 36,
    Prefab_GoldEffect = 37,
    // Number n of this run has the value 38 + n, so type 19 is 57; 58 is taken, so the run cannot
    // grow in place.
    Prefab_Enemy_Type_0 = 38,
    Prefab_Enemy_Type_1 = 39,
    Prefab_Enemy_Type_2 = 40,
    Prefab_Enemy_Type_3 = 41,
    Prefab_Enemy_Type_4 = 42,
    Prefab_Enemy_Type_5 = 43,
    Prefab_Enemy_Type_6 = 44,
    Prefab_Enemy_Type_7 = 45,
    Prefab_Enemy_Type_8 = 46,
    Prefab_Enemy_Type_9 = 47,
    Prefab_Enemy_Type_10 = 48,
    Prefab_Enemy_Type_11 = 49,
    Prefab_Enemy_Type_12 = 50,
    Prefab_Enemy_Type_13 = 51,
    Prefab_Enemy_Type_14 = 52,
    Prefab_Enemy_Type_15 = 53,
    Prefab_Enemy_Type_16 = 54,
    Prefab_Enemy_Type_17 = 55,
    Prefab_Enemy_Type_18 = 56,
    Prefab_Enemy_Type_19 = 57,
    Prefab_PunchHitEffect = 58,
    Prefab_TransformEffect = 59,
    Prefab_LightningEffect = 60,
    Prefab_ExplosionEffect = 61,
    Prefab_TargetEffect = 62,
};

// Last value plus one, 62 + 1. It also sizes the name table: too small a count fails to compile
// there, too large a one leaves empty names at the end.
constexpr int kEnumPrefabCount = 63;

/// The identifier's name as written in content ("Prefab_Castle").
std::string_view EnumPrefabName(EnumPrefab id);
/// The identifier of a name, or none.
std::optional<EnumPrefab> EnumPrefabFromName(std::string_view name);
/// Valid identifier values are 0..62.
inline bool IsEnumPrefab(int value) { return value >= 0 && value < kEnumPrefabCount; }
