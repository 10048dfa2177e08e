#include "game/core/CoreRegistry.h"

#include "engine/scene/World.h"

void RegisterCore(engine::World& /*world*/) {
    // The start-up and gameplay scenes and the object templates are registered here as they are built.
}
