// Transform hierarchy: local pose, cached world matrix (invalidated down the subtree on change),
// re-parenting and sibling order.
#include "engine/scene/Transform.h"

#include <algorithm>
#include <iterator>

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {

Transform::Transform(GameObject& owner) : Component(owner) {}

Transform::~Transform() {
    // The world detaches children before destroying; here only the link to the parent remains.
    if (parent_) detachFromParent();
}

// A value worked out anew means the ones above were worked out first, so an object whose world
// values are all stale has all of its descendants stale too, and the walk may stop there.
void Transform::markDirty() {
    if (dirty_ && rotationStale_) return;
    dirty_ = true;
    rotationStale_ = true;
    for (Transform* c : children_) c->markDirty();
}

// The same holds for the matrices alone, which are worked out parent first too.
void Transform::markMatrixDirty() {
    if (dirty_) return;
    dirty_ = true;
    for (Transform* c : children_) c->markMatrixDirty();
}

void Transform::poseChanged() {
    dirty_ = false;
    rotationStale_ = false;
    markDirty();
}

void Transform::positionChanged() {
    dirty_ = false;
    markMatrixDirty();
}

void Transform::setLocalPosition(const Vector3& p) {
    if (sameBits(p, localPosition_)) return;
    localPosition_ = p;
    positionChanged();
}
void Transform::setLocalRotation(const Quaternion& q) { applyLocalRotation(glm::normalize(q)); }

void Transform::applyLocalRotation(const Quaternion& n) {
    if (sameBits(n, localRotation_)) return;
    localRotation_ = n;
    poseChanged();
}
void Transform::setLocalScale(const Vector3& s) {
    if (sameBits(s, localScale_)) return;
    localScale_ = s;
    poseChanged();
}

const Matrix4& Transform::workOutWorldMatrix() const {
    const std::uint64_t parentVersion = parent_ ? parent_->worldMatrixVersion() : 0;
    if (axesValid_ && axesParent_ == parent_ && axesParentVersion_ == parentVersion &&
        sameBits(axesRotation_, localRotation_) && sameBits(axesScale_, localScale_)) {
        // The translation column as the full product below gives it: the local matrix's last
        // column is (position, 1).
        const Vector3& t = localPosition_;
        if (parent_) {
            const Matrix4& p = parent_->worldMatrix_;
            worldMatrix_[3] = p[0] * t.x + p[1] * t.y + p[2] * t.z + p[3] * 1.0f;
        } else {
            worldMatrix_[3] = Vector4(t, 1.0f);
        }
    } else {
        const Matrix4 local = trsMatrix(localPosition_, localRotation_, localScale_);
        worldMatrix_ = parent_ ? parent_->worldMatrix_ * local : local;
        axesRotation_ = localRotation_;
        axesScale_ = localScale_;
        axesParent_ = parent_;
        axesParentVersion_ = parentVersion;
        axesValid_ = true;
        ++axesVersion_;
    }
    dirty_ = false;
    inverseStale_ = true;
    ++worldVersion_;
    return worldMatrix_;
}

Quaternion Transform::workOutRotation() const {
    worldRotation_ = glm::normalize(parent_->rotation() * localRotation_);
    rotationStale_ = false;
    return worldRotation_;
}

Matrix4 Transform::worldToLocalMatrix() const {
    const Matrix4& m = localToWorldMatrix();
    if (inverseStale_) {
        inverseWorld_ = glm::inverse(m);
        inverseStale_ = false;
    }
    return inverseWorld_;
}

void Transform::setPosition(const Vector3& p) { setLocalPosition(parent_ ? parent_->inverseTransformPoint(p) : p); }

void Transform::setRotation(const Quaternion& q) {
    if (!parent_) {
        setLocalRotation(q);
        return;
    }
    const Quaternion above = parent_->rotation();
    TurnMemo& m = turnMemo_;
    const bool sameAbove = m.valid && sameBits(m.above, above);
    if (!(sameAbove && sameBits(m.asked, q))) {
        // The parent seldom turns while its child does: its inverse is kept with its bits.
        if (!sameAbove) {
            m.above = above;
            m.aboveInverse = glm::inverse(above);
        }
        m.asked = q;
        m.local = glm::normalize(m.aboveInverse * q);
        m.valid = true;
    }
    applyLocalRotation(m.local);
}

Vector3 Transform::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale_ : localScale_; }

void Transform::lookAt(const Vector3& target, const Vector3& up) {
    const Vector3 d = target - position();
    if (sqrMagnitude(d) < 1e-12f) return;
    setRotation(lookRotation(d, up));
}

Vector3 Transform::transformPoint(const Vector3& local) const {
    return Vector3(localToWorldMatrix() * Vector4(local, 1.0f));
}
Vector3 Transform::inverseTransformPoint(const Vector3& world) const {
    return Vector3(worldToLocalMatrix() * Vector4(world, 1.0f));
}
Vector3 Transform::transformDirection(const Vector3& local) const { return rotation() * local; }
Vector3 Transform::inverseTransformDirection(const Vector3& world) const { return glm::inverse(rotation()) * world; }

void Transform::treeChanged() {
    for (Transform* t = this; t; t = t->parent_) ++t->treeVersion_;
}

void Transform::leaveSiblings() {
    auto& sib = parent_->children_;
    // From the back: teardown takes children off last-first, so this is one step, not a scan.
    if (const auto at = std::find(sib.rbegin(), sib.rend(), this); at != sib.rend()) sib.erase(std::next(at).base());
}

void Transform::unlinkFromParent() {
    leaveSiblings();
    parent_->treeChanged();
    parent_ = nullptr;
    axesValid_ = false;
}

void Transform::detachFromParent() {
    unlinkFromParent();
    world().hierarchyChanged();
}

void Transform::linkAsNewChildOf(Transform& parent) {
    parent_ = &parent;
    // Built objects mostly get a few children each: room for them at once, not one by one.
    if (parent.children_.capacity() == 0) parent.children_.reserve(4);
    parent.children_.push_back(this);
    parent.treeChanged();
}

void Transform::setParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_ || parent == this) return;
    if (parent && parent->isChildOf(*this)) return;  // would make a cycle
    // The world pose is only needed to keep it; objects built under a parent skip working it out.
    Vector3 wp(0.0f), ws(1.0f);
    Quaternion wr(1.0f, 0.0f, 0.0f, 0.0f);
    if (worldPositionStays) {
        wp = position();
        wr = rotation();
        ws = lossyScale();
    }
    const SceneId sceneBefore = gameObject().scene();
    const bool wasActive = gameObject().activeInHierarchy();
    const bool wasRoot = parent_ == nullptr;
    if (parent_) detachFromParent();
    parent_ = parent;
    axesValid_ = false;
    world().hierarchyChanged();
    if (parent_) {
        parent_->children_.push_back(this);
        parent_->treeChanged();
    } else
        gameObject().scene_ = sceneBefore;  // a new root stays in the scene it was in
    if (worldPositionStays) {
        localPosition_ = parent_ ? parent_->inverseTransformPoint(wp) : wp;
        localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * wr) : wr;
        const Vector3 ps = parent_ ? parent_->lossyScale() : kVectorOne;
        localScale_ =
            Vector3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z);
    }
    poseChanged();
    if (wasRoot != (parent_ == nullptr)) world().parentChanged(gameObject());
    if (wasActive != gameObject().activeInHierarchy()) world().activationChanged(gameObject());
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

Transform* Transform::child(int index) const {
    if (index < 0 || index >= static_cast<int>(children_.size())) return nullptr;
    return children_[static_cast<std::size_t>(index)];
}

int Transform::siblingIndex() const {
    if (!parent_) {
        const auto roots = world().rootObjects(gameObject().scene());
        for (std::size_t i = 0; i < roots.size(); ++i)
            if (&roots[i]->transform() == this) return static_cast<int>(i);
        return 0;
    }
    const auto& sib = parent_->children_;
    return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::setSiblingIndex(int index) {
    if (!parent_) return;  // roots keep creation order
    leaveSiblings();
    auto& sib = parent_->children_;
    const int clamped = std::clamp(index, 0, static_cast<int>(sib.size()));
    sib.insert(sib.begin() + clamped, this);
    parent_->treeChanged();
}

void Transform::setAsLastSibling() { setSiblingIndex(1 << 30); }
void Transform::setAsFirstSibling() { setSiblingIndex(0); }

bool Transform::isChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

}  // namespace engine
