#include "engine/anim/Animation.h"

#include <algorithm>

#include "engine/anim/AnimatedComponent.h"

namespace engine {

Animation::~Animation() = default;

void Animation::add(AnimatedComponent& player) { players_.push_back(&player); }

void Animation::remove(AnimatedComponent& player) {
    const auto it = std::find(players_.begin(), players_.end(), &player);
    if (it == players_.end()) return;
    if (updating_) {
        *it = nullptr;  // the update walks the list by position
        hasHoles_ = true;
    } else {
        players_.erase(it);
    }
}

std::size_t Animation::playerCount() const {
    return static_cast<std::size_t>(std::count_if(players_.begin(), players_.end(), [](auto* p) { return p; }));
}

void Animation::update(float dt) {
    updating_ = true;
    // Players created by clip events start next frame.
    const std::size_t n = players_.size();
    for (std::size_t i = 0; i < n; ++i) {
        AnimatedComponent* p = players_[i];
        if (p && p->isActiveAndEnabled()) p->advance(dt);
    }
    updating_ = false;
    if (hasHoles_) {
        std::erase(players_, nullptr);
        hasHoles_ = false;
    }
}

}  // namespace engine
