#include "engine/anim/LegacyAnimation.h"

namespace engine {

LegacyAnimation::LegacyAnimation(GameObject& owner) : AnimatedComponent(owner) {}
LegacyAnimation::~LegacyAnimation() = default;
void LegacyAnimation::onEnable() {}
void LegacyAnimation::advance(float) {}

}  // namespace engine
