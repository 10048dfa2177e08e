// The unit tables: attributes of one model at one tier, the bonus of a top-tier unit, and one
// authored table per unit kind (its tiers and its bonus). Authored in content/units/.
#pragma once

#include <string>
#include <vector>

#include "game/core/ActorType.h"
#include "game/core/EnumPrefab.h"

struct ActorData {
    EnumPrefab id = EnumPrefab::Prefab_BlueMonster_1;  ///< the model; lookup key
    ActorType type = ActorType::Blue;
    EvolutionLevel level = EvolutionLevel::LEVEL_1;
    std::string objPrefab;    ///< template name, for the authors only
    int health = 0;           ///< full health
    float size = 1.0f;        ///< stored in the unit, not applied
    float moveSpeed = 0.0f;   ///< not read: the agent's own speed is used
    float attackSpeed = 1.0f; ///< seconds between melee hits
    float attackRange = 0.0f; ///< compared with the squared distance
    int damage = 0;
};

struct MaxEvolutionData {
    EnumPrefab id = EnumPrefab::Prefab_BlueMonster_3;  ///< the top-tier model it applies to
    int health = 0;            ///< added to health and full health
    float size = 0.0f;         ///< not read
    float moveSpeed = 0.0f;    ///< not read
    float attackSpeed = 0.0f;  ///< percent growth of attack speed
    float attackRange = 0.0f;  ///< percent growth of reach
    int damage = 0;            ///< added to damage
};

struct ActorTypeData {
    std::vector<ActorData> actorEvolutionType;  ///< one per tier, tier order
    MaxEvolutionData maxEvolutionData;
};
