#include "engine/anim/Animation.h"

#include <algorithm>

#include "engine/anim/AnimatedComponent.h"
#include "engine/anim/Animator.h"
#include "engine/scene/World.h"

namespace engine {

namespace {

// Steps kept before every resting animator is brought up to date and the list starts again.
constexpr std::size_t kKeptSteps = 1024;

}  // namespace

Animation::~Animation() = default;

void Animation::add(AnimatedComponent& player) { players_.insert(player); }

void Animation::remove(AnimatedComponent& player) { players_.remove(player); }

std::size_t Animation::playerCount() const { return players_.size() + resting_.size(); }

void Animation::rest(Animator& a) {
    a.restSlot_ = resting_.size();
    a.restFrom_ = stepsDue(a.creationOrder());
    resting_.push_back(&a);
}

void Animation::stopResting(Animator& a) {
    Animator* last = resting_.back();
    resting_[a.restSlot_] = last;
    last->restSlot_ = a.restSlot_;
    resting_.pop_back();
}

void Animation::settleResting() {
    for (Animator* a : resting_) a->catchUp();
    steps_.clear();
    for (Animator* a : resting_) a->restFrom_ = 0;
}

void Animation::update(float dt) {
    if (steps_.size() >= kKeptSteps) settleResting();
    steps_.push_back(dt);
    // Players created by clip events start next frame. Only enabled players are listed, and a
    // disable step (an event that turns off a later player) takes it off at once, so no check.
    inPass_ = true;
    passAt_ = 0;
    passLast_ = world_.lastCreationOrder();
    players_.forEach(passLast_, [this, dt](AnimatedComponent& p) {
        passAt_ = p.creationOrder();
        if (p.isAnimator())
            static_cast<Animator&>(p).step(dt);
        else
            p.advance(dt);
    });
    inPass_ = false;
    players_.compact();
}

}  // namespace engine
