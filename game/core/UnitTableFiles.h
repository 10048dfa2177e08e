// The top-level records of the unit table files (content/units/actors.json and bosses.json), shared
// by the loader and the content validator so both read the same shape.
#pragma once

#include <vector>

#include "engine/json/Json.h"
#include "game/units/ActorDataJson.h"

struct UnitTablesFile {
    std::vector<ActorTypeData> actors;
};
HEXHORDE_JSON_RECORD(UnitTablesFile, actors)

struct BossTableFile {
    ActorTypeData boss;
};
HEXHORDE_JSON_RECORD(BossTableFile, boss)
