#include "engine/nav/NavMeshAgent.h"

namespace engine {

NavMeshAgent::NavMeshAgent(GameObject& owner, const NavAgentSettings& settings) : Component(owner), settings_(settings) {}
NavMeshAgent::~NavMeshAgent() = default;
void NavMeshAgent::setSettings(const NavAgentSettings& s) { settings_ = s; }
void NavMeshAgent::setSpeed(float v) { settings_.speed = v; }
void NavMeshAgent::setAcceleration(float v) { settings_.acceleration = v; }
void NavMeshAgent::setAngularSpeed(float v) { settings_.angularSpeed = v; }
void NavMeshAgent::setStoppingDistance(float v) { settings_.stoppingDistance = v; }
void NavMeshAgent::setRadius(float v) { settings_.radius = v; }
void NavMeshAgent::setHeight(float v) { settings_.height = v; }
bool NavMeshAgent::setDestination(const Vector3& t) { destination_ = t; return true; }
void NavMeshAgent::resetPath() { destination_.reset(); }
float NavMeshAgent::remainingDistance() const { return remaining_; }
void NavMeshAgent::setStopped(bool s) { stopped_ = s; }
bool NavMeshAgent::warp(const Vector3&) { return false; }
void NavMeshAgent::onEnable() {}
void NavMeshAgent::onDisable() {}

}  // namespace engine
