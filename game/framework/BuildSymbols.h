// The framework build symbols this binary was compiled with (generated from the settings asset
// by nlx_defines, see NLXDefines.cmake).
#pragma once

#include <set>
#include <string>

namespace NLX {

/// The symbols defined in this build.
std::set<std::string> CompiledBuildSymbols();
/// The symbol set the build started from, before the settings' rules (HEXHORDE_BUILD_SYMBOLS).
std::set<std::string> StartingBuildSymbols();

}  // namespace NLX
