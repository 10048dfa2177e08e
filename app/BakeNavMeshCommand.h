// `hexhorde bake-navmesh [--content DIR]`: builds the gameplay ground's navmesh with Recast and
// writes it into the content folder, where every run loads it instead of voxelising again.
#pragma once

#include <string>
#include <vector>

/// The subcommand; `args` are the words after "bake-navmesh". Returns the exit status: 0 written,
/// 1 the build or the write failed, 2 bad arguments.
int RunBakeNavMeshCommand(const std::vector<std::string>& args);
