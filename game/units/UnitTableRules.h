// The unit tables' rules (content/units/actors.json and bosses.json), as free functions the loader,
// the content validator and the fuzz targets share.
#pragma once

#include <string>
#include <vector>

#include "game/units/ActorData.h"

/// Problems of the unit tables against the rules the code relies on (order, ids, tiers, enemy
/// power >= 1 and rising, attack speed > 0), one "field: problem" text each; empty when sound.
std::vector<std::string> ValidateActorTables(const std::vector<ActorTypeData>& tables);
/// Problems of the boss table: three entries, Brontle, Vesk, Pellow.
std::vector<std::string> ValidateBossTable(const ActorTypeData& table);
