// A scene object: name, tag, layer, activation, a Transform and components. Created through the
// World (or a template builder), never with `new`; destroyed with World::destroy.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace scene_detail {
/// Whether T (or a base between it and Component) gives a step a body. A member that cannot be
/// named from here (a private override) counts as a body: listing it costs a call at most.
template <class Pointer>
constexpr bool ownBody() {
    return !std::is_same_v<Pointer, void (Component::*)()>;
}
template <class T>
constexpr bool hasFixedStep() {
    if constexpr (requires { &T::onFixedUpdate; })
        return ownBody<decltype(&T::onFixedUpdate)>();
    else
        return true;
}
template <class T>
constexpr bool hasUpdateStep() {
    if constexpr (requires { &T::onUpdate; })
        return ownBody<decltype(&T::onUpdate)>();
    else
        return true;
}
template <class T>
constexpr bool hasLateStep() {
    if constexpr (requires { &T::onLateUpdate; })
        return ownBody<decltype(&T::onLateUpdate)>();
    else
        return true;
}

template <class Pointer>
constexpr bool ownHook() {
    return !std::is_same_v<Pointer, void (Component::*)(Collider&)>;
}
template <class T>
constexpr bool hasTriggerHooks() {
    bool enter = true, stay = true, exit = true;
    if constexpr (requires { &T::onTriggerEnter; }) enter = ownHook<decltype(&T::onTriggerEnter)>();
    if constexpr (requires { &T::onTriggerStay; }) stay = ownHook<decltype(&T::onTriggerStay)>();
    if constexpr (requires { &T::onTriggerExit; }) exit = ownHook<decltype(&T::onTriggerExit)>();
    return enter || stay || exit;
}

template <class T>
constexpr unsigned stepsOf() {
    return (hasFixedStep<T>() ? Component::kFixedStep : 0u) | (hasUpdateStep<T>() ? Component::kUpdateStep : 0u) |
           (hasLateStep<T>() ? Component::kLateStep : 0u) | (hasTriggerHooks<T>() ? Component::kTriggerHooks : 0u);
}
}  // namespace scene_detail

class GameObject final : public Object {
  public:
    GameObject(World& world, std::string name);
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string name);
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag);
    bool compareTag(const std::string& tag) const { return tag_ == tag; }
    int layer() const { return layer_; }  ///< 0..31
    void setLayer(int layer) { layer_ = layer; }

    bool activeSelf() const { return activeSelf_; }
    /// Inline while the last answer holds: units and colliders ask many times a frame.
    bool activeInHierarchy() const { return activeEpoch_ == *hierarchyEpoch_ ? activeInHierarchy_ : workOutActive(); }
    void setActive(bool active);

    Transform& transform() const { return *transform_; }

    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>(*this, std::forward<Args>(args)...);
        T& ref = *owned;
        attach(std::move(owned), scene_detail::stepsOf<T>());
        return ref;
    }
    template <class T>
    T* getComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    /// Depth-first, this object first; inactive descendants only when asked.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        std::vector<T*> all = getComponentsInChildren<T>(includeInactive);
        return all.empty() ? nullptr : all.front();
    }
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collect(transform(), includeInactive, [&out](Component* c) {
            if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
        });
        return out;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    /// Rank in the world's creation order (later = larger).
    std::uint64_t creationOrder() const { return order_; }
    /// The scene this object belongs to (that of its root).
    SceneId scene() const;
    bool destroyRequested() const { return destroyRequested_; }

  private:
    friend class World;
    friend class Transform;
    friend class Component;
    void attach(std::unique_ptr<Component> component, unsigned steps);
    bool workOutActive() const;
    static void collect(const Transform& t, bool includeInactive, const std::function<void(Component*)>& f);

    std::uint64_t order_ = 0;  ///< creation order in the world
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool destroyRequested_ = false;
    bool pendingBuild_ = false;  ///< listed for delivery at the end of the current build
    /// activeInHierarchy as last worked out, and the world's hierarchy epoch it holds for.
    mutable bool activeInHierarchy_ = false;
    mutable std::uint64_t activeEpoch_ = 0;
    const std::uint64_t* hierarchyEpoch_;  ///< the world's
    SceneId scene_ = 0;                    ///< meaningful on roots only
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine
