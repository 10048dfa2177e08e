/*
 * Finds a wait by its exact float duration in per-world state, building it on first use.
 */
#include "game/core/Yielders.h"

#include "engine/scene/World.h"

engine::WaitSeconds Yielders::Get(engine::World& world, float seconds) {
    auto& waits = world.state<Yielders>().waits;
    auto it = waits.find(seconds);
    if (it == waits.end()) it = waits.emplace(seconds, engine::WaitSeconds{seconds}).first;
    return it->second;
}
