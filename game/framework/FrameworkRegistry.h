// Registers the service framework's scenes, templates and assets (first loading, ads, analytics,
// settings asset) with a World.
#pragma once

#include <string>

namespace engine {
class World;
}

/// Returns the name of the scene the application starts in.
std::string RegisterFramework(engine::World& world);
