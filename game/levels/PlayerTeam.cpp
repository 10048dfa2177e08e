/*
 * Draws one class for a team and spawns a unit of it on each marker; the three public methods
 * differ only in the index range they pass to Generate.
 */
#include "game/levels/PlayerTeam.h"

#include <string>

#include "engine/core/Random.h"
#include "engine/log/Log.h"
#include "engine/scene/WorldSystems.h"
#include "game/units/ActorSpawner.h"

void PlayerTeam::GenerateTeam(engine::World& world) { Generate(world, 0, static_cast<int>(availableClass.size())); }

void PlayerTeam::GenerateMeleeTeam(engine::World& world) {
    Generate(world, 0, static_cast<int>(availableClass.size()) - 2);
}

void PlayerTeam::GenerateRangerTeam(engine::World& world) {
    Generate(world, 3, static_cast<int>(availableClass.size()));
}

void PlayerTeam::Generate(engine::World& world, int lo, int hi) {
    // Reached when the list is too short: a melee draw from two entries gives the range [0, 0),
    // and a ranged draw from three gives [3, 3).
    if (hi <= lo) {
        engine::logOf(world).error("lineups.json: player team availableClass has " +
                                   std::to_string(availableClass.size()) +
                                   " entries, too few for this draw; the team stays empty.");
        return;
    }
    pickedClass = availableClass[static_cast<std::size_t>(engine::randomOf(world).range(lo, hi))];
    ActorSpawner* spawner = ActorSpawner::Instance(world);
    for (const engine::Vector3& p : playerPos) spawner->SpawnPlayerSideActor(pickedClass, p);
}
