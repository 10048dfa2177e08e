// The authored unit tables: attributes of every unit model at every tier (ActorData), the bonus
// a top-tier unit gets on each further level-up (MaxEvolutionData), and one table per unit kind
// (ActorTypeData). Read from content/units/; DataManager builds its lookups from them.
// The JSON binding is in ActorDataJson.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/core/Catalogue.h"

struct ActorData {
    EnumPrefab id = EnumPrefab::Prefab_BlueMonster_1;  ///< the model described; lookup key
    ActorType type = ActorType::Blue;
    EvolutionLevel level = EvolutionLevel::LEVEL_1;
    std::string objPrefab;     ///< template name, for authors only (the pool's list is used)
    std::int32_t health = 20;  ///< full health
    float size = 1.0f;         ///< stored in the unit, never applied
    float moveSpeed = 3.5f;    ///< not read: the agent's own speed is used
    float attackSpeed = 1.0f;  ///< seconds between melee hits [> 0]
    float attackRange = 1.0f;  ///< reach, compared with the SQUARED distance
    std::int32_t damage = 5;   ///< health taken per hit
};

struct MaxEvolutionData {
    EnumPrefab id = EnumPrefab::Prefab_BlueMonster_3;  ///< top-tier model it applies to
    std::int32_t health = 0;                           ///< added to health and full health
    float size = 0.0f;                                 ///< not read
    float moveSpeed = 0.0f;                            ///< not read
    float attackSpeed = 0.0f;                          ///< percent by which attack speed grows
    float attackRange = 0.0f;                          ///< percent by which reach grows
    std::int32_t damage = 0;                           ///< added to damage
};

struct ActorTypeData {
    std::vector<ActorData> actorEvolutionType;  ///< one per tier, tier order
    MaxEvolutionData maxEvolutionData;
};
