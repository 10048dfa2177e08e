/*
 * Puts a player on the animation system's list when it is enabled, takes it off when disabled, and
 * passes clip events by name to the components on its object.
 */
#include "engine/anim/AnimatedComponent.h"

#include "engine/anim/Animation.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"

namespace engine {

AnimatedComponent::AnimatedComponent(GameObject& owner) : Component(owner) {}

AnimatedComponent::~AnimatedComponent() = default;

void AnimatedComponent::onEnable() { animation().add(*this); }

void AnimatedComponent::onDisable() { animation().remove(*this); }

void AnimatedComponent::fireEvent(const std::string& operation, const std::string& clip) {
    bool found = false;
    // By index: an operation may add components to this object.
    const auto& components = gameObject().components();
    for (std::size_t i = 0; i < components.size(); ++i)
        if (components[i]->hasOperation(operation)) {
            found = true;
            components[i]->callOperation(operation);
        }
    // The name is recorded after a miss, so a looping clip with an unknown operation logs one line
    // here instead of one per loop.
    if (!found && reportedMissing_.insert(operation).second)
        log().error("Animation event '" + operation + "' of clip '" + clip + "' on '" + gameObject().name() +
                    "': no component has that operation");
}

}  // namespace engine
