// Authored level records: a level is a list of stages, each with player units, enemies, strong
// enemies and bosses, the hand of cards and decorations; plus the level's flags. Read from JSON
// content with enumerations by name or number; the JSON binding is in LevelDataJson.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "game/core/Catalogue.h"

struct ObjectMapData {
    EnumPrefab enumPrefab = EnumPrefab::Prefab_BlueMonster_1;
    engine::Vector3 position{0.0f};
};

struct EnemyMapData {
    EnumPrefab enumPrefab = EnumPrefab::Prefab_Enemy_Type_0;
    engine::Vector3 position{0.0f};
    std::int32_t health = 0;
    float attackSpeed = 1.0f;  ///< seconds between attacks
    float attackRange = 1.0f;  ///< compared with the squared distance
    std::int32_t damage = 0;
};

struct CardMapData {
    EnumPrefab enumPrefab = EnumPrefab::Prefab_Multiple_Card;  ///< Prefab_Multiple_Card..Prefab_Upgrade_Card
    std::int32_t number = 0;                                   ///< the card's value; its meaning depends on the kind
    friend bool operator==(const CardMapData&, const CardMapData&) = default;
};

struct LevelBaseData {
    std::vector<ObjectMapData> playerSides;  ///< positions inside the player container
    std::vector<ObjectMapData> enemySides;   ///< positions inside the enemy container
    std::vector<EnemyMapData> boss;
    std::vector<CardMapData> cards;           ///< the hand dealt for this stage
    std::vector<ObjectMapData> decoratedObj;  ///< world positions
};

struct LevelData {
    std::vector<LevelBaseData> stages;
    bool destroyCastle = false;
    bool hasUnlockCard = false;
    std::string cardToUnlock;  ///< sprite name shown in the new-card popup; empty = none
    bool hasOfferCard = false;
    EnumPrefab offerCardType = EnumPrefab::Prefab_Transform_Card;
    std::int32_t offerCardInt = 3;
    EnumPrefab bonusCardType = EnumPrefab::Prefab_Transform_Card;
    std::int32_t bonusCardInt = 3;
};
