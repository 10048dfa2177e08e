// The framework's log: coloured keys on information and error lines, through the world's log.
#pragma once

#include <string>

namespace engine {
class World;
}

namespace NLX::Debugger {

class Debug {
  public:
    /// Writes "<color=green>" + key + "</color> " + mess at information severity.
    static void Log(engine::World& world, const std::string& key, const std::string& mess);
    /// The same text at error severity.
    static void LogError(engine::World& world, const std::string& key, const std::string& mess);
    /// Passes a message through unchanged.
    static void Log(engine::World& world, const std::string& message);
};

}  // namespace NLX::Debugger
