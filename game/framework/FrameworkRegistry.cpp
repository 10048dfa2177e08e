#include "game/framework/FrameworkRegistry.h"

#include "engine/scene/World.h"

std::string RegisterFramework(engine::World& /*world*/) {
    // The first-loading scene and the framework's assets are registered here as they are built.
    return "FirstLoading";
}
