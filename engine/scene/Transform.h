// Position, rotation and scale of a scene object, relative to its parent; every object has one
// as its first component. World values are derived through the parent chain.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class Transform final : public Component {
  public:
    explicit Transform(GameObject& owner);
    ~Transform() override;

    Vector3 localPosition() const { return localPosition_; }
    void setLocalPosition(const Vector3& p);
    Quaternion localRotation() const { return localRotation_; }
    void setLocalRotation(const Quaternion& q);
    Vector3 localEulerAngles() const { return eulerFromQuat(localRotation_); }  ///< each in [0, 360)
    void setLocalEulerAngles(const Vector3& degrees) { setLocalRotation(quatFromEuler(degrees)); }
    Vector3 localScale() const { return localScale_; }
    void setLocalScale(const Vector3& s);

    Vector3 position() const { return Vector3(localToWorldMatrix()[3]); }
    void setPosition(const Vector3& p);
    Quaternion rotation() const {
        if (!parent_) return localRotation_;
        return rotationStale_ ? workOutRotation() : worldRotation_;
    }
    void setRotation(const Quaternion& q);
    Vector3 eulerAngles() const { return eulerFromQuat(rotation()); }
    void setEulerAngles(const Vector3& degrees) { setRotation(quatFromEuler(degrees)); }
    Vector3 lossyScale() const;

    Vector3 forward() const { return rotation() * kVectorForward; }
    Vector3 up() const { return rotation() * kVectorUp; }
    Vector3 right() const { return rotation() * kVectorRight; }
    /// Turns +z towards `target` (world point) with `up` as the up hint.
    void lookAt(const Vector3& target, const Vector3& up = kVectorUp);

    const Matrix4& localToWorldMatrix() const { return dirty_ ? workOutWorldMatrix() : worldMatrix_; }
    /// Counts the times the world matrix was worked out anew: while it stands, so does the matrix.
    std::uint64_t worldMatrixVersion() const {
        localToWorldMatrix();
        return worldVersion_;
    }
    /// Counts the times the world matrix's first three columns (turn and scale) were worked out
    /// anew; while it stands, so do they, though the translation may have moved.
    std::uint64_t worldAxesVersion() const {
        localToWorldMatrix();
        return axesVersion_;
    }
    Matrix4 worldToLocalMatrix() const;
    Vector3 transformPoint(const Vector3& local) const;
    Vector3 inverseTransformPoint(const Vector3& world) const;
    Vector3 transformDirection(const Vector3& local) const;
    Vector3 inverseTransformDirection(const Vector3& world) const;

    Transform* parent() const { return parent_; }
    /// Re-parents; with worldPositionStays the world position, rotation and scale are kept.
    /// A null parent makes the object a root of the scene it is in now.
    void setParent(Transform* parent, bool worldPositionStays = true);
    Transform* root();
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* child(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    int siblingIndex() const;
    void setSiblingIndex(int index);
    void setAsLastSibling();
    void setAsFirstSibling();
    bool isChildOf(const Transform& ancestor) const;
    /// Counts the changes to the names, children and child order of this object and the ones
    /// below it: a search of the subtree by name gives what it gave while this stands still.
    std::uint64_t treeVersion() const { return treeVersion_; }

  private:
    friend class World;
    friend class GameObject;
    void markDirty();
    /// Takes `n`, normalised already, as the local rotation.
    void applyLocalRotation(const Quaternion& n);
    /// Stales the world matrices here and below, not the rotations: a move does not turn.
    void markMatrixDirty();
    /// Stales the world values here and below even where they read as stale already: the
    /// local pose changed.
    void poseChanged();
    /// The same for a change of the local position alone.
    void positionChanged();
    const Matrix4& workOutWorldMatrix() const;
    Quaternion workOutRotation() const;
    void detachFromParent();
    /// Off the parent's list of children, which it is on.
    void leaveSiblings();
    /// Off the parent, without telling the world the hierarchy changed: for a leaf that is going,
    /// whose leaving changes no other object's activation.
    void unlinkFromParent();
    /// Under `parent` as its last child, for an object just created: its pose is stale already
    /// and a new leaf changes no other object's activation.
    void linkAsNewChildOf(Transform& parent);
    /// Counts a change to this subtree, here and at every object above.
    void treeChanged();

    Vector3 localPosition_{0.0f};
    Quaternion localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 localScale_{1.0f};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    mutable Matrix4 worldMatrix_{1.0f};
    mutable bool dirty_ = true;
    mutable std::uint64_t worldVersion_ = 0;
    /// What the world matrix's first three columns were last worked out from: they are the
    /// parent's matrix times the local turn and scale, so while the parent's matrix (same
    /// parent, same version) and the local turn and scale (same bits) stand, only the
    /// translation column needs working out. Moving units are the usual case.
    mutable Quaternion axesRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable Vector3 axesScale_{1.0f};
    mutable const Transform* axesParent_ = nullptr;
    mutable std::uint64_t axesParentVersion_ = 0;
    mutable std::uint64_t axesVersion_ = 0;
    mutable bool axesValid_ = false;
    /// The inverse of worldMatrix_, worked out when asked for after the matrix changed: moving
    /// a child in world space inverts its parent's matrix, and parents seldom move.
    mutable Matrix4 inverseWorld_{1.0f};
    mutable bool inverseStale_ = true;
    /// The world rotation, kept apart from the matrix: units turn towards targets every frame
    /// and ask for their parents' turn each time, which seldom changes.
    mutable Quaternion worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable bool rotationStale_ = true;
    std::uint64_t treeVersion_ = 0;
    /// The last world rotation asked of setRotation, the parent's rotation then and the local
    /// rotation they gave: agents set their unit's turn every step, and it seldom changes.
    struct TurnMemo {
        Quaternion above{1.0f, 0.0f, 0.0f, 0.0f};
        Quaternion aboveInverse{1.0f, 0.0f, 0.0f, 0.0f};  ///< glm::inverse(above)
        Quaternion asked{1.0f, 0.0f, 0.0f, 0.0f};
        Quaternion local{1.0f, 0.0f, 0.0f, 0.0f};
        bool valid = false;
    };
    TurnMemo turnMemo_;
};

}  // namespace engine
