#include "game/framework/Debug.h"

#include "engine/log/Log.h"
#include "engine/scene/World.h"

namespace NLX::Debugger {

namespace {
std::string Keyed(const std::string& key, const std::string& mess) {
    return "<color=green>" + key + "</color> " + mess;
}
}  // namespace

void Debug::Log(engine::World& world, const std::string& key, const std::string& mess) {
    world.log().info(Keyed(key, mess));
}

void Debug::LogError(engine::World& world, const std::string& key, const std::string& mess) {
    world.log().error(Keyed(key, mess));
}

void Debug::Log(engine::World& world, const std::string& message) { world.log().info(message); }

}  // namespace NLX::Debugger
