#include "engine/nav/Navigation.h"

#include "engine/nav/NavMeshAgent.h"

namespace engine {

struct Navigation::Impl {};

Navigation::Navigation(World& world) : world_(world) {}
Navigation::~Navigation() = default;
void Navigation::fixedStep(float) {}
bool Navigation::buildNavMesh() { return false; }
bool Navigation::hasNavMesh() const { return false; }
void Navigation::setBuildSettings(const NavMeshBuildSettings& s) { buildSettings_ = s; dirty_ = true; }
bool Navigation::samplePosition(const Vector3&, float, Vector3&) { return false; }
std::size_t Navigation::activeAgentCount() const { return 0; }
void Navigation::addAgent(NavMeshAgent&) {}
void Navigation::removeAgent(NavMeshAgent&) {}
void Navigation::agentSettingsChanged(NavMeshAgent&) {}
bool Navigation::requestDestination(NavMeshAgent&) { return false; }
void Navigation::resetAgentTarget(NavMeshAgent&) {}
bool Navigation::warpAgent(NavMeshAgent&, const Vector3&) { return false; }

}  // namespace engine
