// The largest fight of the whole game, shared by the frame benches: the start-up managers, the
// gameplay scene (match flow, HUD, camera, hand, theme) and 61 player units of every colour
// against 60 enemies, all searching, walking in the crowd, hitting, throwing and firing beams.
// Nobody dies (huge health), so every later frame is a frame of the full fight.
#pragma once

#include <cstddef>

namespace engine {
class World;
}

/// Seconds of one frame the benches tick.
inline constexpr float kBenchFrame = 1.0f / 60.0f;

/// Boots `world` into the fight and plays the first four seconds (the camera swing, the army's
/// run forward, the armies closing in).
void BuildLargestFight(engine::World& world);

/// Fills the pool the way a long campaign does (one queue per model kind, every unit model
/// spawned and put back) until the world holds about `objects` live objects, most inactive.
void GrowLikeALateCampaign(engine::World& world, std::size_t objects = 14000);
