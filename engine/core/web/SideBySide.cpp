// No threads: the parts run in order on the calling thread.
#include "engine/core/SideBySide.h"

namespace engine {

void runSideBySide(std::vector<std::function<void()>>& parts) {
    for (std::function<void()>& part : parts) part();
}

}  // namespace engine
