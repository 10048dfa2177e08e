// The game's entry point for executables and tests: registers every scene, template and asset of
// the game and its framework with a World, and names the scene the application starts in.
#pragma once

#include <string>

namespace engine {
class World;
}

/// Registers everything; returns the name of the first scene (the first-loading scene).
std::string RegisterGame(engine::World& world);
/// The gameplay ground's navmesh, baked, relative to the content folder.
inline constexpr const char* kBakedNavMeshFile = "nav/ground.navmesh";

/// Where authored content lives for this world (its config, else the built-in folder).
std::string ContentDir(const engine::World& world);
