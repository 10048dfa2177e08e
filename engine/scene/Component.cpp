/*
 * Ties a component to its World: Object's constructor registers it and its destructor takes it out
 * again, and the system accessors, delayed calls and routines pass through to the world. The
 * component itself keeps its enabled flag, its step mask and its list of named operations. The
 * first two are changed before the world is notified, so the world reads the new state.
 */
#include "engine/scene/Component.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {

// Registration comes last, with world_ and registry_ already set, but the derived part does not
// exist yet, so a virtual call made from there would not reach an override.
Object::Object(World& world) : world_(&world), registry_(&world.objectSlots()) { id_ = world.registerObject(*this); }
Object::~Object() { world_->unregisterObject(*this); }

// The owner's own Transform is being made when this runs for it: the owner fills it in after.
Component::Component(GameObject& owner) : Object(owner.world()), owner_(&owner), transform_(owner.transform_) {}
Component::~Component() = default;

const WorldConfig& Component::config() const { return world().config(); }
Clock& Component::clock() const { return world().clock(); }
Log& Component::log() const { return world().log(); }
Random& Component::random() const { return world().random(); }
SceneManager& Component::scenes() const { return world().scenes(); }
Templates& Component::templates() const { return world().templates(); }
Assets& Component::assets() const { return world().assets(); }
Input& Component::input() const { return world().input(); }
Physics& Component::physics() const { return world().physics(); }
Navigation& Component::navigation() const { return world().navigation(); }
Tweens& Component::tweens() const { return world().tweens(); }
Animation& Component::animation() const { return world().animation(); }
Ui& Component::ui() const { return world().ui(); }
Store& Component::store() const { return world().store(); }
App& Component::app() const { return world().app(); }

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    world().enabledChanged(*this);
}

// Clears bits and never adds any: a mask of 15 after dropSteps(kUpdateStep | kLateStep) is 9, the
// fixed step and the trigger hooks. When none of the given steps is left, the world is not
// notified.
void Component::dropSteps(unsigned steps) {
    if ((steps_ & steps) == 0) return;
    steps_ &= ~steps;
    world().stepsChanged(*this);
}

bool Component::isActiveAndEnabled() const { return enabled_ && owner_->activeInHierarchy(); }

// Replacing a known name in place keeps names unique, so the searches below can stop at the first
// match.
void Component::registerOperation(const std::string& name, std::function<void()> operation) {
    for (auto& [known, op] : operations_)
        if (known == name) {
            op = std::move(operation);
            return;
        }
    operations_.emplace_back(name, std::move(operation));
}

bool Component::hasOperation(const std::string& name) const {
    for (const auto& entry : operations_)
        if (entry.first == name) return true;
    return false;
}

bool Component::callOperation(const std::string& name) {
    for (const auto& entry : operations_)
        if (entry.first == name) {
            auto op = entry.second;  // the operation may re-register itself
            op();
            // Leaving at once matters: op may have registered a new name, and a grown operations_
            // invalidates this loop's iterators.
            return true;
        }
    return false;
}

void Component::invoke(const std::string& name, float delay) { world().invoke(*this, name, delay); }
void Component::cancelInvoke(const std::string& name) { world().cancelInvoke(*this, name); }

RoutineId Component::startRoutine(Routine routine) { return world().startRoutine(*this, std::move(routine)); }
void Component::stopRoutine(RoutineId id) { world().stopRoutine(id); }
void Component::stopAllRoutines() { world().stopRoutinesOf(*this); }

}  // namespace engine
