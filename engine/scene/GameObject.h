// A scene object: name, tag, layer, activation, a Transform and components. Created through the
// World (or a template builder), never with `new`; destroyed with World::destroy.
#pragma once

#include <cstddef>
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

/// Owns a component of an object: deletes it, or only ends the life of the Transform that
/// every object keeps inside itself (one allocation per object fewer).
struct ComponentDeleter {
    void operator()(Component* component) const;
};
using ComponentPtr = std::unique_ptr<Component, ComponentDeleter>;

/// An object's components in the order they were added. Room for the usual few is inside the
/// list itself, so that building an object does not allocate for it; the components go in
/// order when the list does.
class ComponentList {
  public:
    static constexpr std::size_t kInline = 4;
    ComponentList() = default;
    ComponentList(const ComponentList&) = delete;
    ComponentList& operator=(const ComponentList&) = delete;
    ~ComponentList() {
        for (std::size_t i = 0; i < size_; ++i) data_[i].reset();
        if (data_ != inline_) delete[] data_;
    }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const ComponentPtr& operator[](std::size_t i) const { return data_[i]; }
    const ComponentPtr* begin() const { return data_; }
    const ComponentPtr* end() const { return data_ + size_; }
    ComponentPtr* begin() { return data_; }
    ComponentPtr* end() { return data_ + size_; }
    ComponentPtr& operator[](std::size_t i) { return data_[i]; }

    void push_back(ComponentPtr component) {
        if (size_ == capacity_) grow();
        data_[size_++] = std::move(component);
    }

  private:
    void grow() {
        const std::size_t capacity = capacity_ * 2;
        auto* bigger = new ComponentPtr[capacity];
        for (std::size_t i = 0; i < size_; ++i) bigger[i] = std::move(data_[i]);
        if (data_ != inline_) delete[] data_;
        data_ = bigger;
        capacity_ = capacity;
    }
    ComponentPtr inline_[kInline];
    ComponentPtr* data_ = inline_;
    std::size_t size_ = 0;
    std::size_t capacity_ = kInline;
};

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
    /// Inline while the world's hierarchy stands still: units and the world ask it all the time.
    bool activeInHierarchy() const { return activeEpoch_ == *epoch_ ? activeInHierarchy_ : workOutActive(); }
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
    const ComponentList& components() const { return components_; }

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
    const std::uint64_t* epoch_;  ///< the world's hierarchy epoch
    SceneId scene_ = 0;           ///< meaningful on roots only
    Transform* transform_ = nullptr;
    alignas(Transform) unsigned char transformStorage_[sizeof(Transform)];  ///< where *transform_ lives
    /// The Transform first; declared last, so the components go before the rest of the object.
    ComponentList components_;
};

}  // namespace engine
