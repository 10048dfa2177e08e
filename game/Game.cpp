#include "game/Game.h"

#include "engine/nav/Navigation.h"
#include "engine/scene/WorldConfig.h"
#include "engine/scene/WorldSystems.h"
#include "game/core/CoreRegistry.h"
#include "game/framework/FrameworkRegistry.h"

std::string ContentDir(const engine::World& world) {
    return engine::configOf(world).contentDir.empty() ? std::string(HEXHORDE_CONTENT_DIR)
                                                      : engine::configOf(world).contentDir;
}

std::string RegisterGame(engine::World& world) {
    // The framework first: the game's scenes and templates may reach its assets.
    std::string first = RegisterFramework(world);
    RegisterCore(world);
    // Every level stands on the same ground, so its navmesh ships baked (`hexhorde bake-navmesh`).
    engine::navigationOf(world).setBakedMeshFile(ContentDir(world) + "/" + kBakedNavMeshFile);
    return first;
}
