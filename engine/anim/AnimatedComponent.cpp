#include "engine/anim/AnimatedComponent.h"

namespace engine {

AnimatedComponent::AnimatedComponent(GameObject& owner) : Component(owner) {}
AnimatedComponent::~AnimatedComponent() = default;
void AnimatedComponent::fireEvent(const std::string&, const std::string&) {}

}  // namespace engine
