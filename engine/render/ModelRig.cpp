/*
 * Poses a model's part pivots by formula instead of from recorded clips. Each late update picks a
 * state and its times, from the Animator on the same object or from a private idle clock, and
 * apply() asks the static pose() for every part's offset and turn. These are laid over the rest
 * pose that setPart() stored, so setPart() must run while the pivot stands at rest. Nothing is
 * accumulated from frame to frame, so changing state leaves no residue of the old pose.
 */
#include "engine/render/ModelRig.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/render/Renderers.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Clock.h"

namespace engine {

namespace {
constexpr float kTau = 6.28318530718f;
}

// Registering a part again replaces its slot and takes the pivot's present pose as the new rest.
// `part` must be below Count, as it indexes the array directly.
void ModelRig::setPart(RigPart part, Transform& pivot) {
    Slot& s = parts_[static_cast<int>(part)];
    s.pivot = &pivot;
    s.restPosition = pivot.localPosition();
    s.restRotation = pivot.localRotation();
}

Transform* ModelRig::part(RigPart part) const { return parts_[static_cast<int>(part)].pivot.get(); }

// Parts that a state does not mention keep a zero pose, which apply() turns into their rest pose.
// Angles are in degrees.
RigPose ModelRig::pose(RigPart part, int state, float time, float progress, float stride) {
    RigPose p;
    const bool left = part == RigPart::ArmLeft || part == RigPart::LegLeft;
    // Mirrors left and right limbs; head and body also get -1 but don't use it.
    const float side = left ? 1.0f : -1.0f;
    // Speed falls with the square root: stride 4 runs at half the rate. The floor of 0.1 keeps the
    // root and division valid. Only run and idle use it.
    const float slow = 1.0f / std::sqrt(std::max(stride, 0.1f));  // big bodies move slower
    switch (state) {
        case 1: {  // run: legs and arms swing in opposition, the body bobs and leans in
            const float phase = std::sin(time * kTau * 2.4f * slow);
            if (part == RigPart::LegLeft || part == RigPart::LegRight) p.euler.x = 38.0f * phase * side;
            if (part == RigPart::ArmLeft || part == RigPart::ArmRight) p.euler.x = -32.0f * phase * side;
            if (part == RigPart::Body) {
                // The absolute value gives two bobs per leg cycle, one for each step.
                p.offset.y = 0.05f * stride * std::fabs(phase);
                p.euler.x = 9.0f;
            }
            break;
        }
        case 2: {  // attack: wind up, strike near 45 % of the clip, recover
            const float t = std::clamp(progress, 0.0f, 1.0f);
            float swing;
            // The three pieces meet at -110 and 50 degrees, so the arm doesn't jump. The fast
            // middle piece is at -30 for t = 0.425 and passes zero near 0.453; the furthest reach
            // comes at 0.5.
            if (t < 0.35f)
                swing = -110.0f * (t / 0.35f);
            else if (t < 0.5f)
                swing = -110.0f + 160.0f * ((t - 0.35f) / 0.15f);
            else
                swing = 50.0f * (1.0f - (t - 0.5f) / 0.5f);
            if (part == RigPart::ArmRight) p.euler.x = swing;
            if (part == RigPart::ArmLeft) p.euler.x = -swing * 0.3f;
            if (part == RigPart::Body) {
                p.euler.x = swing > 0.0f ? swing * 0.15f : swing * 0.05f;
                p.offset.z = swing > 0.0f ? 0.08f * stride * swing / 50.0f : 0.0f;
            }
            break;
        }
        case 3: {  // dance: hop, sway and wave both arms overhead
            const float beat = time * kTau * 1.8f;
            if (part == RigPart::Body) {
                p.offset.y = 0.12f * stride * std::fabs(std::sin(beat));
                p.euler.y = 20.0f * std::sin(beat * 0.5f);
            }
            if (part == RigPart::ArmLeft || part == RigPart::ArmRight) {
                p.euler.x = 180.0f;
                // The half-turn phase shift cancels the mirrored sign, so both arms sway the same
                // way: when sin(beat) is 1 the left is at 45 degrees and the right at 5.
                p.euler.z = side * (20.0f + 25.0f * std::sin(beat + (left ? 0.0f : 3.14159f)));
            }
            if (part == RigPart::Head) p.euler.z = 10.0f * std::sin(beat);
            break;
        }
        case 4: {  // die: topple backwards and sink a little, then lie still
            // Doubling the progress ends the fall at half the clip; the clamp holds the pose from
            // there on. At progress 0.25, t is 0.5 and ease 0.75, so the body is already at about
            // -64 degrees.
            const float t = std::clamp(progress * 2.0f, 0.0f, 1.0f);
            const float ease = 1.0f - (1.0f - t) * (1.0f - t);
            if (part == RigPart::Body) {
                p.euler.x = -85.0f * ease;
                p.offset.y = -0.15f * stride * ease;
            }
            if (part == RigPart::ArmLeft || part == RigPart::ArmRight) p.euler.z = side * 60.0f * ease;
            break;
        }
        // Also catches state values with no case of their own.
        default: {  // idle: breathe
            const float breath = std::sin(time * kTau * 0.9f * slow);
            if (part == RigPart::Body) p.offset.y = 0.025f * stride * breath;
            if (part == RigPart::ArmLeft || part == RigPart::ArmRight) p.euler.z = side * (4.0f + 3.0f * breath);
            if (part == RigPart::Head) p.euler.x = 2.0f * breath;
            break;
        }
    }
    return p;
}

void ModelRig::apply(int state, float time, float progress) {
    for (int i = 0; i < static_cast<int>(RigPart::Count); ++i) {
        Slot& s = parts_[i];
        Transform* t = s.pivot.get();
        // Unregistered parts, and pivots whose handle no longer resolves, are skipped.
        if (!t) continue;
        const RigPose p = pose(static_cast<RigPart>(i), state, time, progress, stride);
        t->setLocalPosition(s.restPosition + p.offset);
        // Multiplying on the right turns the part about its own rest axes, not its parent's.
        t->setLocalRotation(s.restRotation * quatFromEuler(p.euler));
    }
    if (glow_)
        glow_->emissive = state == 2 ? 0.6f + 0.4f * std::sin(std::clamp(progress, 0.0f, 1.0f) * 3.14159f) : 0.45f;
}

void ModelRig::onEnable() { ownTime_ = 0.0f; }

void ModelRig::onLateUpdate() {
    // An Animator that has no current state yet is treated like a missing one, so the model idles.
    // ownTime_ advances only on that path.
    if (const Animator* animator = gameObject().getComponent<Animator>(); animator && animator->currentState()) {
        apply(animator->stateValue(), animator->timeInState(), animator->normalizedTime());
        return;
    }
    ownTime_ += clock().deltaTime();
    apply(0, ownTime_, 0.0f);
}

}  // namespace engine
