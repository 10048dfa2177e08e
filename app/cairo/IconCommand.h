// `hexhorde icon FILE [SIZE]`: writes the game's icon as a SIZE × SIZE PNG (default 256), for
// installers and desktop entries.
#pragma once

#include <string>
#include <vector>

/// The subcommand; `args` are the words after "icon". Returns the exit status: 0 written,
/// 1 cannot draw or write, 2 bad arguments.
int RunIconCommand(const std::vector<std::string>& args);
