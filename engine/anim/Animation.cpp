#include "engine/anim/Animation.h"

#include "engine/anim/AnimatedComponent.h"

namespace engine {

Animation::~Animation() = default;
void Animation::update(float) {}
std::size_t Animation::playerCount() const { return 0; }
void Animation::add(AnimatedComponent&) {}
void Animation::remove(AnimatedComponent&) {}

}  // namespace engine
