// Collider shapes in world space. Scale comes from the object's world matrix, so rotated and
// non-uniformly scaled parents are honoured (shear is not).
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {

Vector3 column(const Matrix4& m, int i) { return Vector3(m[i]); }

// The length of each of the first three columns is the world scale along that local axis, so a
// scale of (1, 3, 2) gives 3.
float largestAxisScale(const Matrix4& m) {
    return std::max({glm::length(column(m, 0)), glm::length(column(m, 1)), glm::length(column(m, 2))});
}

}  // namespace

Collider::Collider(GameObject& owner, ColliderShape shape) : Component(owner), shape_(shape) {}
Collider::~Collider() {
    // The disable step normally did this; a component torn down without one must not dangle.
    if (registered_) physics().remove(*this);
}

// The collider has to leave its list before the flag changes, because Physics::remove picks the
// trigger or the solid list by that flag; flipped first, the pointer would stay behind in the old
// list. Adding it again also gives it a new serial, so pairs recorded earlier no longer match.
void Collider::setTrigger(bool trigger) {
    if (trigger == isTrigger_) return;
    const bool wasRegistered = registered_;
    if (wasRegistered) physics().remove(*this);
    isTrigger_ = trigger;
    if (wasRegistered) physics().add(*this);
}

Vector3 Collider::worldCenter() const { return transform().transformPoint(center_); }
const std::string& Collider::tag() const { return gameObject().tag(); }
int Collider::layer() const { return gameObject().layer(); }

void Collider::onEnable() { physics().add(*this); }
void Collider::onDisable() { physics().remove(*this); }

// --- sphere ----------------------------------------------------------------------------------

SphereCollider::SphereCollider(GameObject& owner, float radius)
    : Collider(owner, ColliderShape::Sphere), radius_(radius) {}

void SphereCollider::worldSphere(Vector3& center, float& radius) const {
    const Matrix4& m = transform().localToWorldMatrix();
    center = Vector3(m * Vector4(this->center(), 1.0f));
    // A sphere stays a sphere under uneven scale: radius 0.5 under scale (1, 3, 2) becomes 1.5.
    // The absolute value keeps a negative radius from giving negative extents.
    radius = std::abs(radius_) * largestAxisScale(m);
}

Bounds SphereCollider::bounds() const {
    Vector3 c;
    float r;
    worldSphere(c, r);
    return {c, Vector3(r)};
}

// --- box -------------------------------------------------------------------------------------

BoxCollider::BoxCollider(GameObject& owner, const Vector3& size) : Collider(owner, ColliderShape::Box), size_(size) {}

const BoxCollider::WorldBox& BoxCollider::refresh(std::uint64_t worldVersion) const {
    const Matrix4& m = transform().localToWorldMatrix();
    last_.center = Vector3(m * Vector4(this->center(), 1.0f));
    for (int i = 0; i < 3; ++i) {
        const Vector3 col = column(m, i);
        const float len = glm::length(col);
        // An axis scaled to nothing has no direction, and dividing by its length would give NaN.
        // The plain unit axis stands in, while the half extent below still comes out as
        // practically zero.
        last_.axes[i] = len > 1e-12f ? col / len : Vector3(i == 0, i == 1, i == 2);
        last_.half[i] = 0.5f * std::abs(size_[i]) * len;
    }
    const glm::mat3& axes = last_.axes;
    const Vector3& h = last_.half;
    // Each world extent sums what the three box axes contribute to it. Half extents (2, 1, 1)
    // turned 45 degrees about z reach 0.707 * 2 + 0.707 * 1 = 2.12 along x.
    const Vector3 e = glm::abs(axes[0]) * h.x + glm::abs(axes[1]) * h.y + glm::abs(axes[2]) * h.z;
    last_.bounds = {last_.center, e};
    last_.worldVersion = worldVersion;
    last_.shapeVersion = shapeVersion_;
    last_.valid = true;
    return last_;
}

void BoxCollider::worldBox(Vector3& center, glm::mat3& axes, Vector3& halfExtents) const {
    const WorldBox& b = box();
    center = b.center;
    axes = b.axes;
    halfExtents = b.half;
}

// --- capsule ---------------------------------------------------------------------------------

CapsuleCollider::CapsuleCollider(GameObject& owner, float radius, float height, CapsuleAxis axis)
    : Collider(owner, ColliderShape::Capsule), radius_(radius), height_(height), axis_(axis) {}

const CapsuleCollider::Segment& CapsuleCollider::refresh(std::uint64_t worldVersion) const {
    const Transform& t = transform();
    const Matrix4& m = t.localToWorldMatrix();
    const std::uint64_t axesVersion = t.worldAxesVersion();
    const Vector3 centre = center();
    // The direction, half length and radius come from the matrix's first three columns alone:
    // a transform that only moved keeps them, and only the centre moves with the translation.
    if (!last_.valid || last_.shapeVersion != shapeVersion_ || last_.axesVersion != axesVersion) {
        // The enum value doubles as the matrix column. For Y, k is 1 and the cross-section columns
        // are 2 and 0.
        const int k = static_cast<int>(axis_);
        const Vector3 axisCol = column(m, k);
        const float axisLen = glm::length(axisCol);
        // The radius follows the larger of the two cross-section scales.
        const float radius =
            std::abs(radius_) * std::max(glm::length(column(m, (k + 1) % 3)), glm::length(column(m, (k + 2) % 3)));
        // The height includes the caps, so the radius comes off each half: height 2 and radius 0.5
        // at scale 1 leave 0.5. If the radius exceeds half the height, the clamp gives 0 and the
        // capsule becomes a sphere.
        last_.halfSegment = std::max(0.0f, 0.5f * std::abs(height_) * axisLen - radius);
        // With a collapsed axis the direction is zero, so both ends fall on the centre instead of
        // becoming NaN.
        last_.dir = axisLen > 1e-12f ? axisCol / axisLen : Vector3(0.0f);
        last_.worldRadius = radius;
        last_.axesVersion = axesVersion;
        last_.shapeVersion = shapeVersion_;
    }
    // Recomputed on every refresh, since a pure move changes the centre while the cached
    // direction, half length and radius still hold.
    const Vector3 c = Vector3(m * Vector4(centre, 1.0f));
    const float radius = last_.worldRadius;
    last_.a = c - last_.dir * last_.halfSegment;
    last_.b = c + last_.dir * last_.halfSegment;
    // The capsule is bounded by the spheres at its two ends, so the box around the end points
    // grown by the radius encloses it exactly.
    last_.box =
        Bounds::fromMinMax(glm::min(last_.a, last_.b) - Vector3(radius), glm::max(last_.a, last_.b) + Vector3(radius));
    last_.worldVersion = worldVersion;
    last_.valid = true;
    return last_;
}

void CapsuleCollider::worldSegment(Vector3& a, Vector3& b, float& radius) const {
    const Segment& s = segment();
    a = s.a;
    b = s.b;
    radius = s.worldRadius;
}

}  // namespace engine
