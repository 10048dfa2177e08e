// Registers the game's own scenes (start-up, "GamePlay"), object templates and content with a World.
#pragma once

namespace engine {
class World;
}

/// Name of the scene with the process-wide managers, opened by the first loading.
inline constexpr const char* kStartupScene = "Startup";
/// Layer of the battlefield ground (the targeting ray's mask).
inline constexpr int kGroundLayer = 8;

void RegisterCore(engine::World& world);
/// The scene builders, also used directly by tests.
void BuildStartupScene(engine::World& world);
void BuildGamePlayScene(engine::World& world);
/// The gameplay scene's targeting circle: ring, fill, centre dot and its RangeController.
void BuildTargetingCircle(engine::World& world);
