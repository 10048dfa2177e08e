// Procedural animation of a built model: a rig of named part pivots (body, head, arms, legs,
// a glowing part) posed every frame after the animations from the model's Animator state
// (0 idle, 1 run, 2 attack, 3 dance, 4 die — the values of the "Action" parameter). Without
// an Animator on the model's root the model idles.
#pragma once

#include <array>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace engine {

class MeshRenderer;
class Transform;

enum class RigPart { Body, Head, ArmLeft, ArmRight, LegLeft, LegRight, Count };

struct RigPose {
    Vector3 offset{0.0f};  ///< added to the rest position, model units
    Vector3 euler{0.0f};   ///< degrees applied after the rest rotation (z, x, y order)
};

class ModelRig : public Component {
  public:
    explicit ModelRig(GameObject& owner) : Component(owner) {}

    /// Registers a pivot; its current local pose becomes its rest pose.
    void setPart(RigPart part, Transform& pivot);
    Transform* part(RigPart part) const;
    /// A part that glows while attacking (the purple crystal).
    void setGlow(MeshRenderer& glow) { glow_ = &glow; }
    /// How far the body bobs; bigger models move slower and wider. [> 0]
    float stride = 1.0f;

    /// The pose of one part for a state value at `time` seconds in the state and `progress`
    /// 0..1 through its clip. Pure, so tests can check it.
    static RigPose pose(RigPart part, int state, float time, float progress, float stride);

    void onEnable() override;
    void onLateUpdate() override;
    /// Poses every part now.
    void apply(int state, float time, float progress);

  private:
    struct Slot {
        Handle<Transform> pivot;
        Vector3 restPosition{0.0f};
        Quaternion restRotation{1.0f, 0.0f, 0.0f, 0.0f};
    };
    std::array<Slot, static_cast<int>(RigPart::Count)> parts_{};
    MeshRenderer* glow_ = nullptr;
    float ownTime_ = 0.0f;
};

}  // namespace engine
