#include "engine/app/CommandLine.h"

namespace engine {

std::optional<CommandLine> parseCommandLine(const std::vector<std::string>&, std::string&) { return CommandLine{}; }
std::string usageText(const std::string&) { return {}; }
std::string defaultDataDir() { return {}; }

}  // namespace engine
