// The world's store tells its problems in the world's log. Apart from the rest of the store so
// that a build of the store alone (the browser storage's own test) needs no world.
#include "engine/scene/WorldSystems.h"
#include "engine/store/Store.h"

namespace engine {

Store::Store(World& world, std::string path) : Store(logOf(world), std::move(path)) {}

}  // namespace engine
