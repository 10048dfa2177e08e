// Collider components: sphere, box and capsule shapes on a scene object, used as trigger
// volumes and as ray-cast targets. A collider takes part in physics while it is enabled and its
// object is active; its tag and layer are those of its GameObject.
//
// Map keys: use Handle<Collider> (hashable below). It stays equal for the collider's whole life,
// including deactivation and reuse from the pool, and reads as none once the collider is gone.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Math.h"
#include "engine/physics/Bounds.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace engine {

enum class ColliderShape { Sphere, Box, Capsule };

/// Local axis of a capsule: 0 = x, 1 = y, 2 = z.
enum class CapsuleAxis { X = 0, Y = 1, Z = 2 };

class Collider : public Component {
  public:
    Collider(GameObject& owner, ColliderShape shape);
    ~Collider() override;

    ColliderShape shape() const { return shape_; }

    Vector3 center() const { return center_; }  ///< local offset from the object's origin
    void setCenter(const Vector3& center) {
        center_ = center;
        ++shapeVersion_;
    }
    bool isTrigger() const { return isTrigger_; }
    /// Switching a live collider between trigger and solid forgets its pairs without exits.
    void setTrigger(bool trigger);

    /// World-space bounds, honouring position, rotation and scale of the object.
    virtual Bounds bounds() const = 0;
    Vector3 boundsCenter() const { return bounds().center; }
    /// The collider's centre in world space.
    Vector3 worldCenter() const;

    const std::string& tag() const;
    int layer() const;  ///< 0..31

    /// True while the physics system knows it (enabled, object active, not destroyed).
    bool registered() const { return registered_; }

    void onEnable() override;
    void onDisable() override;

  protected:
    /// Counts the changes to the local fields of the shape (centre, sizes, axis): what a shape
    /// worked out from them still holds while this and the transform stand still.
    std::uint64_t shapeVersion_ = 0;

  private:
    friend class Physics;
    ColliderShape shape_;
    Vector3 center_{0.0f};
    bool isTrigger_ = false;
    bool registered_ = false;
    std::uint32_t serial_ = 0;  ///< changes on every registration, so stale pairs are recognised
};

class SphereCollider final : public Collider {
  public:
    explicit SphereCollider(GameObject& owner, float radius = 0.5f);
    float radius() const { return radius_; }  ///< local units; scaled by the largest axis scale
    void setRadius(float radius) { radius_ = radius; }
    Bounds bounds() const override;
    /// World centre and radius.
    void worldSphere(Vector3& center, float& radius) const;

  private:
    float radius_;
};

class BoxCollider final : public Collider {
  public:
    explicit BoxCollider(GameObject& owner, const Vector3& size = kVectorOne);
    Vector3 size() const { return size_; }  ///< full edge lengths in local units
    void setSize(const Vector3& size) {
        size_ = size;
        ++shapeVersion_;
    }
    Bounds bounds() const override { return box().bounds; }
    /// World centre, unit axes (columns) and half extents along them.
    void worldBox(Vector3& center, glm::mat3& axes, Vector3& halfExtents) const;

  private:
    /// The last world box and the counts of what it came from: trigger zones stand still and
    /// are asked every fixed step, so the answer holds while neither count moves.
    struct WorldBox {
        std::uint64_t worldVersion = 0;
        std::uint64_t shapeVersion = 0;
        Vector3 center{0.0f};
        glm::mat3 axes{1.0f};
        Vector3 half{0.0f};
        Bounds bounds;
        bool valid = false;
    };
    const WorldBox& box() const {
        const std::uint64_t version = transform().worldMatrixVersion();
        if (last_.valid && last_.worldVersion == version && last_.shapeVersion == shapeVersion_) return last_;
        return refresh(version);
    }
    const WorldBox& refresh(std::uint64_t worldVersion) const;
    Vector3 size_;
    mutable WorldBox last_;
};

class CapsuleCollider final : public Collider {
  public:
    explicit CapsuleCollider(GameObject& owner, float radius = 0.5f, float height = 2.0f,
                             CapsuleAxis axis = CapsuleAxis::Y);
    float radius() const { return radius_; }  ///< local units
    void setRadius(float radius) {
        radius_ = radius;
        ++shapeVersion_;
    }
    float height() const { return height_; }  ///< end to end, caps included; never less than 2 × radius
    void setHeight(float height) {
        height_ = height;
        ++shapeVersion_;
    }
    CapsuleAxis axis() const { return axis_; }
    void setAxis(CapsuleAxis axis) {
        axis_ = axis;
        ++shapeVersion_;
    }
    /// Inline for the remembered case: trigger detection asks every solid every step.
    Bounds bounds() const override { return segment().box; }
    /// World segment between the cap centres, and the world radius.
    void worldSegment(Vector3& a, Vector3& b, float& radius) const;

  private:
    /// The last worldSegment and the counts of what it came from (the transform's world matrix
    /// and the shape's fields): units standing still (fighting, waiting) are asked again every
    /// fixed step, and each count moves on with every change to what it counts.
    struct Segment {
        std::uint64_t worldVersion = 0;
        std::uint64_t shapeVersion = 0;
        std::uint64_t axesVersion = 0;  ///< what the direction, half length and radius come from
        Vector3 dir{0.0f};
        float halfSegment = 0.0f;
        Vector3 a{0.0f}, b{0.0f};
        float worldRadius = 0.0f;
        Bounds box;
        bool valid = false;
    };
    /// The remembered segment, brought up to date with the inputs.
    const Segment& segment() const {
        const std::uint64_t version = transform().worldMatrixVersion();
        if (last_.valid && last_.worldVersion == version && last_.shapeVersion == shapeVersion_) return last_;
        return refresh(version);
    }
    const Segment& refresh(std::uint64_t worldVersion) const;
    float radius_;
    float height_;
    CapsuleAxis axis_;
    mutable Segment last_;
};

}  // namespace engine

template <>
struct std::hash<engine::Handle<engine::Collider>> {
    std::size_t operator()(const engine::Handle<engine::Collider>& h) const noexcept {
        return std::hash<engine::ObjectId>{}(h.id());
    }
};
