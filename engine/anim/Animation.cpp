#include "engine/anim/Animation.h"

#include <algorithm>

#include "engine/anim/AnimatedComponent.h"
#include "engine/anim/Animator.h"
#include "engine/scene/World.h"

namespace engine {

Animation::~Animation() = default;

void Animation::add(AnimatedComponent& player) { players_.insert(player); }

void Animation::remove(AnimatedComponent& player) { players_.remove(player); }

std::size_t Animation::playerCount() const { return players_.size(); }

void Animation::update(float dt) {
    // Players created by clip events start next frame. Only enabled players are listed, and a
    // disable step (an event that turns off a later player) takes it off at once, so no check.
    players_.forEach(world_.lastCreationOrder(), [dt](AnimatedComponent& p) {
        if (p.isAnimator())
            static_cast<Animator&>(p).step(dt);
        else
            p.advance(dt);
    });
    players_.compact();
}

}  // namespace engine
