/*
 * Keeps one agent's settings, destination and stopped flag, and passes changes on to Navigation,
 * which plans paths, runs the crowd and writes results straight into the agent's fields. While the
 * agent is unregistered, calls change only its own state. Enabling registers it, and joining the
 * crowd then takes up an unfinished destination. Setters of single settings go through
 * setSettings, so a registered agent's change reaches the crowd.
 */
#include "engine/nav/NavMeshAgent.h"

#include <algorithm>

#include "engine/nav/Navigation.h"
#include "engine/scene/GameObject.h"

namespace engine {

NavMeshAgent::NavMeshAgent(GameObject& owner, const NavAgentSettings& settings)
    : Component(owner), settings_(settings) {}

NavMeshAgent::~NavMeshAgent() {
    // The disable step normally did this; a component torn down without one must not dangle.
    if (registered_) navigation().removeAgent(*this);
}

void NavMeshAgent::setSettings(const NavAgentSettings& s) {
    settings_ = s;
    // A remembered answer was worked out with the old settings, such as the stopping distance, so
    // the next request must start afresh.
    settled_ = false;
    if (registered_) navigation().agentSettingsChanged(*this);
}
void NavMeshAgent::setSpeed(float speed) {
    auto s = settings_;
    s.speed = std::max(0.0f, speed);
    setSettings(s);
}
void NavMeshAgent::setAcceleration(float acceleration) {
    auto s = settings_;
    s.acceleration = std::max(0.0f, acceleration);
    setSettings(s);
}
void NavMeshAgent::setAngularSpeed(float degreesPerSecond) {
    auto s = settings_;
    s.angularSpeed = std::max(0.0f, degreesPerSecond);
    setSettings(s);
}
void NavMeshAgent::setStoppingDistance(float distance) {
    auto s = settings_;
    s.stoppingDistance = std::max(0.0f, distance);
    setSettings(s);
}
void NavMeshAgent::setRadius(float radius) {
    auto s = settings_;
    // Keeps the radius above zero: 0 or -1 becomes 0.01.
    s.radius = std::max(0.01f, radius);
    setSettings(s);
}
void NavMeshAgent::setHeight(float height) {
    auto s = settings_;
    s.height = std::max(0.01f, height);
    setSettings(s);
}

bool NavMeshAgent::setDestination(const Vector3& target) {
    destination_ = target;
    // Marks the walk unfinished, so joinCrowd requests it later if the agent is off now.
    arrived_ = false;
    if (!registered_) return true;
    return navigation().requestDestination(*this);
}

void NavMeshAgent::resetPath() {
    destination_.reset();
    arrived_ = true;
    remaining_ = 0.0f;
    settled_ = false;
    if (registered_) navigation().resetAgentTarget(*this);
}

float NavMeshAgent::remainingDistance() const { return isOnNavMesh() && destination_ ? remaining_ : 0.0f; }

void NavMeshAgent::setStopped(bool stopped) {
    if (stopped == stopped_) return;
    stopped_ = stopped;
    settled_ = false;
    if (!registered_) return;
    // Stopping drops only the crowd's request; destination_ and arrived_ stay, so clearing the
    // flag resumes an unfinished walk.
    if (stopped)
        navigation().resetAgentTarget(*this);
    else if (destination_ && !arrived_)
        navigation().requestDestination(*this);
}

bool NavMeshAgent::warp(const Vector3& position) {
    if (!registered_) {
        transform().setPosition(position);
        return true;
    }
    return navigation().warpAgent(*this, position);
}

void NavMeshAgent::onEnable() { navigation().addAgent(*this); }
void NavMeshAgent::onDisable() { navigation().removeAgent(*this); }

}  // namespace engine
