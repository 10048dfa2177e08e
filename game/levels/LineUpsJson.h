// The JSON binding of the line-up content (teams, line-ups and the boss table), for its loader,
// the validator and their tests only.
#pragma once

#include "engine/json/Json.h"
#include "game/core/JsonVector.h"
#include "game/levels/LineUps.h"
#include "game/units/ActorDataJson.h"

HEXHORDE_JSON_RECORD(EnemyTeam, enemyPos)
HEXHORDE_JSON_RECORD(PlayerTeam, playerPos, availableClass)
HEXHORDE_JSON_RECORD(EnemyLineup, teams, maxLvEnemy)
HEXHORDE_JSON_RECORD(PlayerLineUp, teams)
HEXHORDE_JSON_RECORD(LineUps, player_LineUp, lineUp_s1, lineUp_s2, boss)
