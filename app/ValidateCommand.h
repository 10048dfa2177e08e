// `hexhorde validate-content [DIR]`: checks a content folder and prints one line per problem
// (file, field, what is wrong). Also the check the game runs before it starts.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

/// The subcommand; `args` are the words after "validate-content". Returns the exit status:
/// 0 clean, 1 problems found, 2 bad arguments.
int RunValidateContent(const std::vector<std::string>& args);

/// Validates `contentDir` (empty = the one ContentDirFor finds); on problems writes them to `out`, one
/// line each, and returns false.
bool ContentIsValid(const std::string& contentDir, std::FILE* out);
