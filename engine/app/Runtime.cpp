#include "engine/app/Runtime.h"

#include "engine/scene/World.h"

namespace engine {

HeadlessBackend::HeadlessBackend(float step) : step_(step > 0.0f ? step : 1.0f / 60.0f) {}
void HeadlessBackend::pollEvents(World&, std::vector<BackendEvent>&) {}
float HeadlessBackend::frameTime(World&) { return step_; }
void HeadlessBackend::present(World&) {}

Runtime::Runtime(World& world, RuntimeBackend& backend, RunLimits limits)
    : world_(world), backend_(backend), limits_(limits) {}
std::uint64_t Runtime::run() { return 0; }
bool Runtime::limitReached() const { return true; }
void Runtime::handle(const BackendEvent&) {}

}  // namespace engine
