#include "engine/physics/Collider.h"

#include "engine/scene/GameObject.h"

namespace engine {

Collider::Collider(GameObject& owner, ColliderShape shape) : Component(owner), shape_(shape) {}
Collider::~Collider() = default;
void Collider::setTrigger(bool trigger) { isTrigger_ = trigger; }
Vector3 Collider::worldCenter() const { return transform().transformPoint(center_); }
const std::string& Collider::tag() const { return gameObject().tag(); }
int Collider::layer() const { return gameObject().layer(); }
void Collider::onEnable() {}
void Collider::onDisable() {}

SphereCollider::SphereCollider(GameObject& owner, float radius) : Collider(owner, ColliderShape::Sphere), radius_(radius) {}
Bounds SphereCollider::bounds() const { return {}; }
void SphereCollider::worldSphere(Vector3&, float&) const {}
BoxCollider::BoxCollider(GameObject& owner, const Vector3& size) : Collider(owner, ColliderShape::Box), size_(size) {}
Bounds BoxCollider::bounds() const { return {}; }
void BoxCollider::worldBox(Vector3&, glm::mat3&, Vector3&) const {}
CapsuleCollider::CapsuleCollider(GameObject& owner, float radius, float height, CapsuleAxis axis)
    : Collider(owner, ColliderShape::Capsule), radius_(radius), height_(height), axis_(axis) {}
Bounds CapsuleCollider::bounds() const { return {}; }
void CapsuleCollider::worldSegment(Vector3&, Vector3&, float&) const {}

}  // namespace engine
