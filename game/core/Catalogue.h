// The game's shared vocabulary: the identifiers of every object template (EnumPrefab), unit
// colours and tiers, card kinds and targeting rules, and the static tables Constant, KEY and
// Settings. The numeric values are stored in content and in the save, so they never change.
// Names read from content go through the name tables here ("Prefab_BlueMonster_1" or 7).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

enum class EnumPrefab : std::int32_t {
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
    Prefab_Theme_Forest = 30,
    Prefab_Theme_Desert = 31,
    Prefab_Theme_Snow = 32,
    Prefab_Castle = 33,
    Prefab_Confetti = 34,
    Prefab_HitEffect = 35,
    Prefab_MeteorEffect = 36,
    Prefab_GoldEffect = 37,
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
/// Number of identifiers; every value in [0, kEnumPrefabCount) has a name.
constexpr int kEnumPrefabCount = 63;

enum class ActorType : std::int32_t { Blue = 0, Green = 1, Orange = 2, Purple = 3, Red = 4, Sheep = 5 };
enum class EvolutionLevel : std::int32_t { LEVEL_1 = 0, LEVEL_2 = 1, LEVEL_3 = 2 };
enum class CardType : std::int32_t { Color = 0, Multiple = 1, Add = 2, Upgrade = 3, Transform = 4, Action = 5 };
enum class HasEffectOn : std::int32_t { HumanUnit = 0, Unit = 1, None = 2 };

// --- names for content and logs ------------------------------------------------------------------
/// "Prefab_TestTube" ... "Prefab_TargetEffect"; empty for a value outside 0..62.
std::string_view EnumPrefabName(EnumPrefab id);
std::optional<EnumPrefab> EnumPrefabFromName(std::string_view name);
std::string_view ActorTypeName(ActorType type);
std::string_view EvolutionLevelName(EvolutionLevel level);
std::string_view CardTypeName(CardType type);
std::string_view HasEffectOnName(HasEffectOn rule);
// Found by the JSON reader through argument-dependent lookup: content may name enumerations.
bool hexhordeEnumFromName(std::string_view name, EnumPrefab& out);
bool hexhordeEnumFromName(std::string_view name, ActorType& out);
bool hexhordeEnumFromName(std::string_view name, EvolutionLevel& out);
bool hexhordeEnumFromName(std::string_view name, CardType& out);
bool hexhordeEnumFromName(std::string_view name, HasEffectOn& out);

// --- the model grid ------------------------------------------------------------------------------
/// Unit model of a colour at a tier: 7 + 3 * colour + tier. [Limit: type is Blue..Red]
constexpr EnumPrefab UnitModel(ActorType type, EvolutionLevel level) {
    return static_cast<EnumPrefab>(7 + 3 * static_cast<int>(type) + static_cast<int>(level));
}
/// Enemy model of an enemy level: 38 + level. [Limit: 0..19]
constexpr EnumPrefab EnemyModel(int enemyLevel) { return static_cast<EnumPrefab>(38 + enemyLevel); }
constexpr bool IsValidPrefab(EnumPrefab id) {
    return static_cast<int>(id) >= 0 && static_cast<int>(id) < kEnumPrefabCount;
}
constexpr bool IsBoss(EnumPrefab id) {
    return id == EnumPrefab::Prefab_Boss_Brontle || id == EnumPrefab::Prefab_Boss_Pellow ||
           id == EnumPrefab::Prefab_Boss_Vesk;
}

// --- static tables -------------------------------------------------------------------------------
class Constant {
  public:
    // Units and states
    static constexpr int MAX_LEVEL = 3;
    static inline const std::string IDLE_STATE{"idle_state"};
    static inline const std::string RUN_STATE{"run_state"};
    static inline const std::string FIND_ENEMY_STATE{"find_enemy_state"};
    static inline const std::string ATTACK_STATE{"attack_state"};
    static inline const std::string DANCE_STATE{"dance_state"};
    static inline const std::string DIE_STATE{"die_state"};
    static constexpr int IDLE_ANIM = 0;
    static constexpr int RUN_ANIM = 1;
    static constexpr int ATTACK_ANIM = 2;
    static constexpr int DANCE_ANIM = 3;
    static constexpr int DIE_ANIM = 4;
    static constexpr int MAX_PLAYER_SIDE = 61;
    static inline const std::string CASTLE_DESTROY_TAG{"Respawn"};
    static constexpr int MAX_EVOLUTION = 2;
    static constexpr int ATTACK_RANGE_ARCHER = 10;
    static constexpr int SIZE_GIANT = 2;

    // Gold and upgrades
    static constexpr int KILL_ENEMY_GOLD = 10;
    static constexpr int KILL_BOSS_GOLD = 500;
    static constexpr int GOLD_EARN_PER_MATCH = 50;
    static constexpr int UPGRADE_BASE = 50;
    static constexpr float UPGRADE_OFFSET_1 = 1.4f;
    static constexpr float UPGRADE_OFFSET_2 = 1.03f;
    static constexpr float UPGRADE_OFFSET_3 = 1.01f;
    static constexpr int COIN_UPGRADE = 5;
    static constexpr int ADDED_HEALTH = 5;

    // Levels and enemies
    static inline const std::string GAME_PLAY_SCENE{"GamePlay"};
    static constexpr int TOTAL_LEVEL = 30;
    static constexpr int TOTAL_BOSS = 3;
    static constexpr int TOTAL_ENEMY_NUM = 20;
    static constexpr int ENEMY_ORDER_START = 7;
    static constexpr int ENEMY_HEALTH_EVO = 10;
    static constexpr int ENEMY_DAMAGE_EVO = 1;
    static constexpr int POWER_BASE = 3000;

    // Ad placements and analytics item names
    static inline const std::string START_LEVEL_PLACEMENT{"StartLevel"};
    static inline const std::string GAME_PLAY_BONUS_CARD_PLACEMENT{"GamePlay_GetBonusCard"};
    static inline const std::string GAME_PLAY_ACTION_CARD_PLACEMENT{"GamePlay_GetActionCard"};
    static inline const std::string WIN_LEVEL_PLACEMENT{"WinLevel"};
    static inline const std::string LOSE_LEVEL_PLACEMENT{"LoseLevel"};
    static inline const std::string CLOSE_CATALOGUE_PLACEMENT{"CloseCatalogue"};
    static inline const std::string CLOSE_SETTING_PLACEMENT{"CloseSetting"};
    static inline const std::string RETRY_PLACEMENT{"Retry"};
    static inline const std::string UPGRADE_COIN_ITEM{"CoinItem"};
    static inline const std::string UPGRADE_POWER_ITEM{"PowerItem"};
};

class KEY {
  public:
    /// Store key of the player record (one JSON text).
    static inline const std::string GAME_DATA{"gamedata"};
};

class Settings {
  public:
    /// Integer store keys; 1 = on, anything else off; created as 1 when missing.
    static inline const std::string SOUND{"sound"};
    static inline const std::string VIBRATION{"vibration"};
};
