#include "game/framework/FrameworkContent.h"

#include "engine/log/Log.h"
#include "engine/scene/WorldConfig.h"
#include "engine/scene/WorldSystems.h"
#include "game/framework/FrameworkContentJson.h"

namespace NLX {

std::string FrameworkContentDir(const engine::World& world) {
    // An empty contentDir falls back to the folder fixed at compile time; a contentDir of "data"
    // makes the function return "data/framework".
    const std::string root = engine::configOf(world).contentDir.empty() ? std::string(HEXHORDE_CONTENT_DIR)
                                                                        : engine::configOf(world).contentDir;
    return root + "/framework";
}

StandInSettings LoadStandInSettings(engine::World& world) {
    StandInSettings settings;
    std::string error;
    if (!engine::loadJsonFile(FrameworkContentDir(world) + "/sdk_standins.json", settings, error))
        engine::logOf(world).error(error + " (using the built-in stand-in behaviour)");
    return settings;
}

}  // namespace NLX
