/*
 * Builds one line from key and message, with colour markup around the key, and writes it to the
 * world's log.
 */
#include "game/framework/Debug.h"

#include "engine/log/Log.h"
#include "engine/scene/WorldSystems.h"

namespace NLX::Debugger {

namespace {
// An empty key still leaves the colour tags and the space in front of the message.
std::string Keyed(const std::string& key, const std::string& mess) {
    return "<color=green>" + key + "</color> " + mess;
}
}  // namespace

void Debug::Log(engine::World& world, const std::string& key, const std::string& mess) {
    engine::logOf(world).info(Keyed(key, mess));
}

void Debug::LogError(engine::World& world, const std::string& key, const std::string& mess) {
    engine::logOf(world).error(Keyed(key, mess));
}

void Debug::Log(engine::World& world, const std::string& message) { engine::logOf(world).info(message); }

}  // namespace NLX::Debugger
