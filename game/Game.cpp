#include "game/Game.h"

#include "engine/scene/World.h"
#include "game/core/CoreRegistry.h"
#include "game/framework/FrameworkRegistry.h"

std::string ContentDir(const engine::World& world) {
    return world.config().contentDir.empty() ? std::string(HEXHORDE_CONTENT_DIR) : world.config().contentDir;
}

std::string RegisterGame(engine::World& world) {
    // The framework first: the game's scenes and templates may reach its assets.
    std::string first = RegisterFramework(world);
    RegisterCore(world);
    return first;
}
