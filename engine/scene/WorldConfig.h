// How a World is set up; apart from World.h, so that code which only reads it need not include
// the World.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace engine {

struct WorldConfig {
    std::string dataDir;                ///< folder of the persistent store; empty = in memory
    std::string contentDir;             ///< authored content; empty = the game's built-in default
    std::optional<std::uint64_t> seed;  ///< random seed; none = unseeded
    int screenWidth = 591;              ///< pixels of the (virtual) screen
    int screenHeight = 1280;
    bool developmentBuild = false;
    bool headless = true;
    float fixedDeltaTime = 1.0f / 60.0f;
    bool echoLog = false;  ///< also write log lines to stderr
};

}  // namespace engine
