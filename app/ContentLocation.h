// The content folder the executable and its subcommands use, whichever way it was started.
#pragma once

#include <string>

/// `given` (--content) when set; else the installed folder beside the executable; else the
/// source tree the build came from.
std::string ContentDirFor(const std::string& given);
