#include "engine/physics/Physics.h"

#include "engine/physics/Collider.h"

namespace engine {

Physics::Physics(World& world) : world_(world) {}
Physics::~Physics() = default;
void Physics::fixedStep() {}
bool Physics::raycast(const Ray&, float, std::uint32_t, RaycastHit&) const { return false; }
bool Physics::overlap(const Collider&, const Collider&) { return false; }
void Physics::add(Collider&) {}
void Physics::remove(Collider&) {}

}  // namespace engine
