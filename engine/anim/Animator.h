// Animator: plays a controller's states on a model. The state is chosen by the value of one
// integer parameter ("Action" by default); each state has a clip with a duration, a loop flag,
// an optional float parameter for its speed and events. The pose itself is procedural: a
// renderer reads the state, the times and the cross-fade weight exposed here.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/anim/AnimatedComponent.h"

namespace engine {

struct AnimatorClip {
    std::string name;
    float duration = 1.0f;  ///< seconds at speed 1. [Limit: > 0]
    bool loop = true;
    std::string speedParameter;  ///< float parameter multiplying the speed; empty = speed 1
    std::vector<AnimationEvent> events;
};

struct AnimatorState {
    int value = 0;  ///< the state parameter's value that selects this state
    AnimatorClip clip;
};

/// Authored and shared between every model that uses it.
struct AnimatorController {
    std::string name;
    std::string stateParameter = "Action";
    int defaultValue = 0;     ///< initial value of the state parameter
    float crossFade = 0.15f;  ///< seconds of blending into a new state. [Limit: >= 0]
    std::vector<AnimatorState> states;

    const AnimatorState* find(int value) const;
};

class Animator final : public AnimatedComponent {
  public:
    explicit Animator(GameObject& owner, std::shared_ptr<const AnimatorController> controller = nullptr);
    ~Animator() override;

    /// Replaces the controller; parameters are kept, the state restarts from the parameter's value.
    void setController(std::shared_ptr<const AnimatorController> controller);
    const AnimatorController* controller() const { return controller_.get(); }

    /// Writing the state parameter with a new value enters that state at once (from time 0);
    /// writing the value it already has changes nothing.
    void setInteger(const std::string& name, int value);
    int getInteger(const std::string& name) const;  ///< 0 when never set
    void setFloat(const std::string& name, float value);
    float getFloat(const std::string& name) const;  ///< 0 when never set
    bool hasFloat(const std::string& name) const;

    /// Multiplies every clip's speed. [Limit: >= 0]
    void setSpeed(float speed) {
        settle();
        speed_ = speed < 0.0f ? 0.0f : speed;
    }
    float speed() const { return speed_; }

    // --- what a renderer poses from ---------------------------------------------------------
    /// Value of the state parameter that selected the current state; -1 without a state.
    int stateValue() const { return state_ ? state_->value : -1; }
    const AnimatorState* currentState() const { return state_; }
    /// Seconds of game time since the current state was entered.
    float timeInState() const {
        settle();
        return timeInState_;
    }
    /// Seconds into the current clip (within the current loop).
    float clipTime() const {
        settle();
        return clipTime_;
    }
    /// Progress through the clip in [0, 1]: wraps on looping clips, stays at 1 once a
    /// one-shot clip has ended.
    float normalizedTime() const;
    /// Loops the current clip has completed.
    int loopCount() const {
        settle();
        return loops_;
    }
    /// The state blended out of; -1 when none.
    int previousStateValue() const {
        settle();
        return previous_ ? previous_->value : -1;
    }
    float previousNormalizedTime() const;
    /// Weight of the current state in [0, 1]; 1 once the cross-fade is over.
    float blendWeight() const;

    /// Lists the animator with the animation system: stepped each frame while its clip has
    /// events, resting (stepped on demand) while it has none.
    void onEnable() override;
    void onDisable() override;

    void advance(float dt) override { step(dt); }
    /// advance() without the virtual call: the animation system steps its animators with this,
    /// so the usual frame (inside the clip, nothing to fire) is a few loads and adds.
    void step(float dt) {
        if (!state_) return;
        timeInState_ += dt;
        // Cross-fade: the old clip keeps moving (without events) until it has blended out.
        if (previous_) fadeStep(dt);
        const float to = clipTime_ + dt * clipSpeed(stateSpeed_);
        if (to < quietUntil_) {
            fresh_ = false;
            clipTime_ = to;
            return;
        }
        clipPass(to);
    }

  private:
    friend class Animation;
    enum class Listing : std::uint8_t { Off, Stepped, Resting };

    /// Whether the current clip can rest: without events a pass changes only this animator.
    bool restful() const { return !state_ || state_->clip.events.empty(); }
    /// Moves between the stepped list and the resting one to match the current clip.
    void relist();
    /// Plays the steps a resting animator is owed; a no-op otherwise.
    void catchUp();
    void settle() const {
        // Owed steps are work put off, not a change of what the animator shows; components are
        // never made const, so playing them here is sound.
        if (listing_ == Listing::Resting) const_cast<Animator*>(this)->catchUp();
    }
    void enter(const AnimatorState* state);
    void selectFromParameter();
    const float* speedSlot(const AnimatorState* state) const;
    float clipSpeed(const float* speedSlot) const {
        // Unset speed parameters play at normal speed rather than freezing the clip.
        return speedSlot ? speed_ * std::max(0.0f, *speedSlot) : speed_;
    }
    void fadeStep(float dt);
    /// The current clip from clipTime_ to `to` and its events, over every loop boundary.
    void clipPass(float to);

    std::shared_ptr<const AnimatorController> controller_;
    std::unordered_map<std::string, int> integers_;
    std::unordered_map<std::string, float> floats_;
    float speed_ = 1.0f;

    const AnimatorState* state_ = nullptr;
    float timeInState_ = 0.0f;
    float clipTime_ = 0.0f;
    int loops_ = 0;
    bool fresh_ = true;          ///< events at time 0 still to fire
    std::uint64_t entries_ = 0;  ///< bumps on every state entry, so events can see a switch

    const AnimatorState* previous_ = nullptr;
    float previousClipTime_ = 0.0f;
    float fadeTime_ = 0.0f;
    // The floats_ entries of the two clips' speed parameters (null: unset or none), so a step
    // needs no lookup by name; map entries stay put, and a new parameter re-resolves them.
    const float* stateSpeed_ = nullptr;
    const float* previousSpeed_ = nullptr;
    /// The current clip's duration when it has no events (and a length), else -infinity: a
    /// step that ends before it fires nothing and wraps nothing. state_ points into the
    /// controller's states, which therefore stay as they are while it is held, clips and all.
    float quietUntil_ = -std::numeric_limits<float>::infinity();
    std::unordered_set<int> reportedMissingStates_;

    Listing listing_ = Listing::Off;
    std::size_t restSlot_ = 0;  ///< index in the animation system's resting list
    std::size_t restFrom_ = 0;  ///< first of the animation system's kept steps still owed
};

}  // namespace engine
