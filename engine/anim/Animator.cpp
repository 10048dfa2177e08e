/*
 * Plays the clip of the state that an integer parameter selects, and keeps the clock, loop count
 * and cross-fade that a pose is built from. Parameter writes go through selectFromParameter() to
 * enter(), which resets the clocks and picks the stepped or the resting list. A stepped animator
 * moves by step() each frame; a resting one owes frames that catchUp() replays, so timing is
 * brought up to date before it is read or changed. Events may call back into this class, and
 * entries_ tells a running clip pass that its state was replaced.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animation.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {

// A huge step through a short looping clip fires the events of this many loops at most.
constexpr int kMaxWrapsPerStep = 64;

// A clip without length counts as finished. Otherwise 0.3 s into a 1.2 s clip gives 0.25.
float progress(const AnimatorState* state, float clipTime) {
    if (!state) return 0.0f;
    const float d = state->clip.duration;
    if (d <= 0.0f) return 1.0f;
    return std::clamp(clipTime / d, 0.0f, 1.0f);
}

}  // namespace

const AnimatorState* AnimatorController::find(int value) const {
    for (const AnimatorState& s : states)
        if (s.value == value) return &s;
    return nullptr;
}

Animator::Animator(GameObject& owner, std::shared_ptr<const AnimatorController> controller) : AnimatedComponent(owner) {
    isAnimator_ = true;
    setController(std::move(controller));
}

Animator::~Animator() = default;

void Animator::setController(std::shared_ptr<const AnimatorController> controller) {
    // Owed steps belong to the old clip, and state_ points into the old controller, so they are
    // played before that controller can be released.
    catchUp();
    controller_ = std::move(controller);
    ++entries_;  // a clip pass in progress must not touch the old controller's states
    state_ = nullptr;
    previous_ = nullptr;
    if (controller_) {
        // A value set earlier under this name wins over the default: with 3 already stored, state
        // 3 is entered.
        integers_.try_emplace(controller_->stateParameter, controller_->defaultValue);
        selectFromParameter();
    }
    // enter() relists too, but without a controller or a matching state nothing was entered, and
    // an animator without a state belongs on the resting list.
    relist();
}

void Animator::setInteger(const std::string& name, int value) {
    auto [it, inserted] = integers_.try_emplace(name, value);
    if (!inserted) {
        if (it->second == value) return;  // same value: the clip keeps playing
        it->second = value;
    }
    if (controller_ && name == controller_->stateParameter) selectFromParameter();
}

int Animator::getInteger(const std::string& name) const {
    const auto it = integers_.find(name);
    return it == integers_.end() ? 0 : it->second;
}

void Animator::setFloat(const std::string& name, float value) {
    catchUp();  // the steps owed ran at the old speed
    if (floats_.insert_or_assign(name, value).second) {
        stateSpeed_ = speedSlot(state_);
        previousSpeed_ = speedSlot(previous_);
    }
}

float Animator::getFloat(const std::string& name) const {
    const auto it = floats_.find(name);
    return it == floats_.end() ? 0.0f : it->second;
}

bool Animator::hasFloat(const std::string& name) const { return floats_.count(name) != 0; }

void Animator::selectFromParameter() {
    const int value = getInteger(controller_->stateParameter);
    const AnimatorState* next = controller_->find(value);
    // An unknown value leaves the current state playing although the parameter keeps the new
    // number. Going from 1 to an unknown 9 and back to 1 therefore finds the same state and does
    // not restart its clip.
    if (!next) {
        if (reportedMissingStates_.insert(value).second)
            log().error("Animator on '" + gameObject().name() + "': controller '" + controller_->name +
                        "' has no state for " + controller_->stateParameter + " = " + std::to_string(value));
        return;
    }
    if (next != state_) {
        catchUp();  // the old clip's time is where the cross-fade starts
        enter(next);
    }
}

void Animator::enter(const AnimatorState* state) {
    // One outgoing clip is held: a switch during a fade drops the older clip and fades from the
    // current one, with the new state starting at weight 0.
    if (state_ && controller_->crossFade > 0.0f) {
        previous_ = state_;
        previousSpeed_ = stateSpeed_;
        previousClipTime_ = clipTime_;
        fadeTime_ = 0.0f;
    } else {
        previous_ = nullptr;
    }
    state_ = state;
    stateSpeed_ = speedSlot(state);
    quietUntil_ = state->clip.events.empty() && state->clip.duration > 0.0f ? state->clip.duration
                                                                            : -std::numeric_limits<float>::infinity();
    timeInState_ = 0.0f;
    clipTime_ = 0.0f;
    loops_ = 0;
    fresh_ = true;
    ++entries_;
    relist();
}

void Animator::onEnable() {
    // rest() counts from the steps due now, so frames that passed while disabled are not owed.
    listing_ = restful() ? Listing::Resting : Listing::Stepped;
    if (listing_ == Listing::Resting)
        animation().rest(*this);
    else
        animation().add(*this);
}

void Animator::onDisable() {
    if (listing_ == Listing::Resting) {
        // This must come before listing_ turns Off, after which catchUp() does nothing and the
        // owed time would be lost.
        catchUp();
        animation().stopResting(*this);
    } else if (listing_ == Listing::Stepped) {
        animation().remove(*this);
    }
    listing_ = Listing::Off;
}

void Animator::relist() {
    if (listing_ == Listing::Off || (listing_ == Listing::Resting) == restful()) return;
    // Owed steps were played by whoever changed the clip, so the switch starts clean.
    if (listing_ == Listing::Resting) {
        animation().stopResting(*this);
        animation().add(*this);
        listing_ = Listing::Stepped;
    } else {
        animation().remove(*this);
        animation().rest(*this);
        listing_ = Listing::Resting;
    }
}

// Plays the kept steps from restFrom_ up to those due: with restFrom_ 2 and 5 due, steps 2, 3 and
// 4.
void Animator::catchUp() {
    if (listing_ != Listing::Resting) return;
    const Animation& system = animation();
    const std::size_t due = system.stepsDue(creationOrder());
    if (restFrom_ >= due) return;
    const float* steps = system.steps().data();
    std::size_t k = restFrom_;
    restFrom_ = due;
    while (k < due) {
        if (!state_) return;  // nothing plays, nothing moves
        // A fade moves two clips and a clip without length has no quiet stretch, so these go one
        // step at a time; once a fade ends, the faster run below takes over.
        if (previous_ || !(quietUntil_ > -std::numeric_limits<float>::infinity())) {
            step(steps[k++]);
            continue;
        }
        // The usual run: one clip, no fade, inside the clip. The same float operations as
        // step() on each frame, held in locals; whatever reaches the clip's end (a wrap, a
        // one-shot clip holding) goes through step() itself.
        const float speed = clipSpeed(stateSpeed_);
        const float end = quietUntil_;
        float time = timeInState_;
        float clip = clipTime_;
        const std::size_t first = k;
        // With a 1 s clip at 0.7, speed 2 and steps of 0.1, the first step reaches 0.9; the second
        // would reach 1.1, so the loop breaks and step() does the wrap.
        for (; k < due; ++k) {
            const float dt = steps[k];
            const float to = clip + dt * speed;
            if (!(to < end)) break;
            clip = to;
            time += dt;
        }
        timeInState_ = time;
        clipTime_ = clip;
        if (k != first) fresh_ = false;
        if (k < due) step(steps[k++]);
    }
}

const float* Animator::speedSlot(const AnimatorState* state) const {
    if (!state || state->clip.speedParameter.empty()) return nullptr;
    const auto it = floats_.find(state->clip.speedParameter);
    return it == floats_.end() ? nullptr : &it->second;
}

float Animator::normalizedTime() const {
    settle();
    return progress(state_, clipTime_);
}

float Animator::previousNormalizedTime() const {
    settle();
    return progress(previous_, previousClipTime_);
}

float Animator::blendWeight() const {
    settle();
    if (!previous_ || !controller_ || controller_->crossFade <= 0.0f) return 1.0f;
    // 0.05 s into a 0.15 s fade gives a weight of one third.
    return std::min(1.0f, fadeTime_ / controller_->crossFade);
}

void Animator::fadeStep(float dt) {
    fadeTime_ += dt;
    const float d = previous_->clip.duration;
    previousClipTime_ += dt * clipSpeed(previousSpeed_);
    if (d > 0.0f)
        previousClipTime_ = previous_->clip.loop ? std::fmod(previousClipTime_, d) : std::min(previousClipTime_, d);
    // Cleared last, because the lines above still read the old clip.
    if (fadeTime_ >= controller_->crossFade) previous_ = nullptr;
}

// Each pass fires the events in (from, end]. A looping 1 s clip at 0.9 with `to` 2.3 runs (0.9,
// 1], then the whole clip, then up to 0.3, and loops_ grows by 2.
void Animator::clipPass(float to) {
    // Pass by pass over every loop boundary the step crosses.
    const AnimatorClip& clip = state_->clip;
    const float d = clip.duration;
    const std::uint64_t entry = entries_;
    float from = fresh_ ? -1.0f : clipTime_;  // events at time 0 fire on the first step
    fresh_ = false;
    for (int wraps = 0;;) {
        const bool reachesEnd = d <= 0.0f || to >= d;
        const float end = d <= 0.0f ? 0.0f : (reachesEnd ? d : to);
        clipTime_ = end;
        for (const AnimationEvent& e : clip.events) {
            if (e.time <= from || e.time > end) continue;
            fireEvent(e.operation, clip.name);
            if (entries_ != entry || !isActiveAndEnabled()) return;  // the event moved us on
        }
        // A one-shot clip stays at its end; later steps start from there, so the events at the end
        // do not fire again.
        if (!reachesEnd || !clip.loop || d <= 0.0f) return;
        to -= d;
        from = -1.0f;
        ++loops_;
        clipTime_ = 0.0f;
        // Past the limit the remainder is folded into one clip length; the loops dropped fire no
        // events and are not added to loops_.
        if (++wraps >= kMaxWrapsPerStep) to = std::fmod(to, d);
    }
}

}  // namespace engine
