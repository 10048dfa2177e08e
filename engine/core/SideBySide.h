// Independent parts of one piece of work: run side by side on threads where the build has them
// (threads/), one after another in order where it has none (web/). A caller's result must not
// depend on which, so each part writes only its own output.
#pragma once

#include <functional>
#include <vector>

namespace engine {

/// Runs every part (the first on the calling thread) and returns once all have finished; an
/// exception a part throws comes out here.
void runSideBySide(std::vector<std::function<void()>>& parts);

}  // namespace engine
