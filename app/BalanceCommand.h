// `hexhorde balance`: plays each level of a range many times with different seeds, each run
// starting from the player record a reference chain had on reaching that level, and writes the
// table (CSV, Markdown) and a plot (SVG) of win rate and fight time by level, each level judged
// against its target band; or one part of that work (`--shard K/N`), the merge of the parts
// (`balance merge`), or a targets file cut from a table (`balance targets`).
#pragma once

#include <string>
#include <vector>

/// Runs the subcommand with the arguments after "balance"; returns the exit code.
int RunBalanceCommand(const std::string& program, const std::vector<std::string>& args);
