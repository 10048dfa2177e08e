// Registers the game's own scenes (start-up, "GamePlay"), object templates and content with a World.
#pragma once

namespace engine {
class World;
}

void RegisterCore(engine::World& world);
