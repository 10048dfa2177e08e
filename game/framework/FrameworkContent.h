// Where the framework's authored files live for a World, and the stand-in settings read from there.
// The settings' JSON binding is in FrameworkContentJson.h.
#pragma once

#include <string>

#include "game/framework/sdk/AdStandInConfig.h"

namespace engine {
class World;
}

namespace NLX {

/// `<content>/framework`: the world's content folder, else the built-in one.
std::string FrameworkContentDir(const engine::World& world);

struct AnalyticsStandInConfig {
    std::string dependencyStatus = "Available";  ///< what the dependency check answers
    float dependencyCheckMs = 20.0f;             ///< wall-clock ms the check takes on its thread
};

/// content/framework/sdk_standins.json.
struct StandInSettings {
    Sdk::AdStandInConfig mobileAds;
    Sdk::AdStandInConfig mediation;
    AnalyticsStandInConfig analytics;
};

/// Reads the stand-in settings; a missing or bad file gives one error line and the defaults.
StandInSettings LoadStandInSettings(engine::World& world);

}  // namespace NLX
