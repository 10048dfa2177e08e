// How a World is set up; apart from World.h, so that code which only reads it need not include
// the World.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace engine {

/// Where a headless world's UTC clock starts when no start is given (2027-01-01, seconds since
/// 1970): code that reads the date sees the same dates in every run.
constexpr std::int64_t kHeadlessUtcStart = 1798761600;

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
    /// UTC seconds since 1970 at the first frame, after which the UTC clock follows the frame
    /// times; none = the wall clock in a window, kHeadlessUtcStart headless.
    std::optional<std::int64_t> utcStart;
};

/// The start a world's UTC clock follows frame time from; none = it reads the wall clock.
inline std::optional<std::int64_t> fixedUtcStart(const WorldConfig& config) {
    if (config.utcStart) return config.utcStart;
    if (config.headless) return kHeadlessUtcStart;
    return std::nullopt;
}

}  // namespace engine
