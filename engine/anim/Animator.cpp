#include "engine/anim/Animator.h"

namespace engine {

Animator::Animator(GameObject& owner, std::shared_ptr<const AnimatorController> controller)
    : AnimatedComponent(owner), controller_(std::move(controller)) {}
Animator::~Animator() = default;
void Animator::advance(float) {}

}  // namespace engine
