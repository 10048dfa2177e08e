/*
 * Spawns a generated player army of three teams and records the class each one drew.
 */
#include "game/levels/PlayerLineUp.h"

#include "engine/core/Random.h"
#include "engine/log/Log.h"
#include "engine/scene/WorldSystems.h"

void PlayerLineUp::SpawnLineUp(engine::World& world) {
    if (teams.size() < 3) {
        engine::logOf(world).error("lineups.json: a player line-up has " + std::to_string(teams.size()) +
                                   " teams, needs 3; no army is spawned.");
        return;
    }
    teams[0].GenerateTeam(world);
    // Read only after the team is generated, since that call sets pickedClass.
    possesClasses.push_back(teams[0].pickedClass);
    // Always one melee and one ranged team; which comes second varies, ranged-first more often.
    if (engine::randomOf(world).range(0, 10) < 6) {
        teams[1].GenerateRangerTeam(world);
        teams[2].GenerateMeleeTeam(world);
    } else {
        teams[1].GenerateMeleeTeam(world);
        teams[2].GenerateRangerTeam(world);
    }
    // Pushed after the branch, so the order follows the team index whichever of the two is ranged.
    possesClasses.push_back(teams[1].pickedClass);
    possesClasses.push_back(teams[2].pickedClass);
}
