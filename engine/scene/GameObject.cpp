/*
 * Builds a scene object around the Transform stored inside it and reports changes of tag,
 * activation and components to the World. Whether an object is active depends on its ancestors
 * too, so the answer is cached with the world's hierarchy epoch and worked out again once that
 * epoch differs.
 */
#include "engine/scene/GameObject.h"

#include <new>
#include <utility>

#include "engine/scene/World.h"

namespace engine {

void ComponentDeleter::operator()(Component* component) const {
    // The Transform sits in transformStorage_, not in a heap block of its own, so it must not be
    // deleted; the virtual destructor ends its life.
    if (component == &component->gameObject().transform())
        component->~Component();
    else
        delete component;
}

GameObject::GameObject(World& world, std::string name)
    : Object(world), name_(std::move(name)), epoch_(&world.hierarchyEpoch()) {
    transform_ = new (transformStorage_) Transform(*this);
    // Component's constructor copied owner.transform_ while it was still null, so the Transform's
    // pointer to itself is set here.
    static_cast<Component&>(*transform_).transform_ = transform_;
    components_.push_back(ComponentPtr(transform_));
}

GameObject::~GameObject() = default;

void GameObject::setTag(std::string tag) {
    if (tag == tag_) return;
    const std::string old = std::exchange(tag_, std::move(tag));
    world().tagChanged(*this, old);
}

void GameObject::setName(std::string name) {
    if (name == name_) return;  // nothing for a search by name to notice
    name_ = std::move(name);
    transform_->treeChanged();
}

bool GameObject::workOutActive() const {
    activeInHierarchy_ = true;
    for (const Transform* t = transform_; t && activeInHierarchy_; t = t->parent())
        activeInHierarchy_ = t->gameObject().activeSelf_;
    activeEpoch_ = *epoch_;
    return activeInHierarchy_;
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    world().hierarchyChanged();
    world().activationChanged(*this);
}

SceneId GameObject::scene() const {
    const Transform* t = transform_;
    while (t->parent()) t = t->parent();
    return t->gameObject().scene_;
}

void GameObject::attach(std::unique_ptr<Component> component, unsigned steps) {
    Component& c = *component;
    // Set before componentAttached, so the world sees the type's real steps instead of the default
    // of all.
    c.steps_ = steps;
    components_.push_back(ComponentPtr(component.release()));
    world().componentAttached(c);
}

void GameObject::collect(const Transform& t, bool includeInactive, const std::function<void(Component*)>& f) {
    const GameObject& go = t.gameObject();
    // An inactive object ends the descent, since nothing beneath it can be active.
    if (!includeInactive && !go.activeInHierarchy()) return;
    for (const auto& c : go.components_) f(c.get());
    for (Transform* child : t.children()) collect(*child, includeInactive, f);
}

}  // namespace engine
