// Where a run finds its authored content: the folder given on the command line; else the one an
// install put beside the executable (`bin/hexhorde` → `share/hexhorde/content`); else the source
// tree's, compiled into a build so that it runs straight from its build folder.
#pragma once

#include <filesystem>
#include <string>

namespace engine {

/// `given` when set; else `executable`'s folder joined with `besideExecutable` when that is a
/// folder; else `sourceTree`. An empty `executable` skips the middle step.
std::string findContentDir(const std::string& given, const std::filesystem::path& executable,
                           const std::string& besideExecutable, const std::string& sourceTree);

/// This process's executable, symbolic links resolved (/proc/self/exe); empty when unknown.
std::filesystem::path currentExecutable();

}  // namespace engine
