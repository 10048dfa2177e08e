// The game's tuning values: unit states and animation ids, gold and upgrade numbers, level and
// enemy numbers, ad placements and analytics item names. Read-only.
#pragma once

#include <cstdint>

// Gathers the game's fixed numbers and names as compile-time constants, read straight from the
// type without an instance. Scene set-up, the castle template and the player's progress take their
// names, tag and limits from here, so a change reaches each of them at the next build. The states,
// tags and placements are plain C strings: == between two such pointers compares addresses, so
// their text has to be compared instead, for example through std::string_view.
struct Constant {
    // Units and states.
    static constexpr int MAX_LEVEL = 3;
    static constexpr const char* IDLE_STATE = "idle_state";
    static constexpr const char* RUN_STATE = "run_state";
    static constexpr const char* FIND_ENEMY_STATE = "find_enemy_state";
    static constexpr const char* ATTACK_STATE = "attack_state";
    static constexpr const char* DANCE_STATE = "dance_state";
    static constexpr const char* DIE_STATE = "die_state";
    static constexpr int IDLE_ANIM = 0;
    static constexpr int RUN_ANIM = 1;
    static constexpr int ATTACK_ANIM = 2;
    static constexpr int DANCE_ANIM = 3;
    static constexpr int DIE_ANIM = 4;
    static constexpr int MAX_PLAYER_SIDE = 61;
    // BuildCastle puts this tag on the gate object, the one that carries the gate's own trigger
    // box.
    static constexpr const char* CASTLE_DESTROY_TAG = "Respawn";
    static constexpr int MAX_EVOLUTION = 2;
    static constexpr int ATTACK_RANGE_ARCHER = 10;
    static constexpr int SIZE_GIANT = 2;

    // Gold and upgrades.
    static constexpr int KILL_ENEMY_GOLD = 10;
    static constexpr int KILL_BOSS_GOLD = 500;
    static constexpr int GOLD_EARN_PER_MATCH = 50;
    static constexpr int UPGRADE_BASE = 50;
    static constexpr float UPGRADE_OFFSET_1 = 1.4f;
    static constexpr float UPGRADE_OFFSET_2 = 1.03f;
    static constexpr float UPGRADE_OFFSET_3 = 1.01f;
    static constexpr int COIN_UPGRADE = 5;
    static constexpr int ADDED_HEALTH = 5;

    // Levels and enemies.
    static constexpr const char* GAME_PLAY_SCENE = "GamePlay";
    static constexpr int TOTAL_LEVEL = 30;
    // ChangeBossLevel wraps at this count, so the stored boss level runs 0, 1, 2 and then 0 again.
    static constexpr int TOTAL_BOSS = 3;
    static constexpr int TOTAL_ENEMY_NUM = 20;
    static constexpr int ENEMY_ORDER_START = 7;
    static constexpr int ENEMY_HEALTH_EVO = 10;
    static constexpr int ENEMY_DAMAGE_EVO = 1;
    // ResetPowerBag puts the power bag back to this value; from here one ChangePowerBag step is
    // 3000 * 2 / 100 = 60.
    static constexpr int POWER_BASE = 3000;

    // Ad placements and analytics item names.
    static constexpr const char* START_LEVEL_PLACEMENT = "StartLevel";
    static constexpr const char* GAME_PLAY_BONUS_CARD_PLACEMENT = "GamePlay_GetBonusCard";
    static constexpr const char* GAME_PLAY_ACTION_CARD_PLACEMENT = "GamePlay_GetActionCard";
    static constexpr const char* WIN_LEVEL_PLACEMENT = "WinLevel";
    static constexpr const char* LOSE_LEVEL_PLACEMENT = "LoseLevel";
    static constexpr const char* CLOSE_CATALOGUE_PLACEMENT = "CloseCatalogue";
    static constexpr const char* CLOSE_SETTING_PLACEMENT = "CloseSetting";
    static constexpr const char* RETRY_PLACEMENT = "Retry";
    static constexpr const char* UPGRADE_COIN_ITEM = "CoinItem";
    static constexpr const char* UPGRADE_POWER_ITEM = "PowerItem";
};
