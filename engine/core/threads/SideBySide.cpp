/*
 * Starts a thread for each part after the first, runs the first on the caller, then waits for the
 * rest.
 */
#include "engine/core/SideBySide.h"

#include <future>

namespace engine {

void runSideBySide(std::vector<std::function<void()>>& parts) {
    if (parts.empty()) return;
    std::vector<std::future<void>> others;
    others.reserve(parts.size() - 1);
    for (std::size_t i = 1; i < parts.size(); ++i) others.push_back(std::async(std::launch::async, parts[i]));
    parts[0]();
    // get() rethrows what its part threw.
    for (std::future<void>& f : others) f.get();
}

}  // namespace engine
