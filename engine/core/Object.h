// Identity of everything that lives in a World: scene objects and their components.
// Other code keeps Handle<T>s, which resolve through the world's registry by index and
// generation, so a destroyed object reads as none and nothing dangles.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

class World;

using SceneId = std::uint32_t;

struct ObjectId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  ///< 0 = no object
    bool valid() const { return generation != 0; }
    friend bool operator==(const ObjectId&, const ObjectId&) = default;
};

class Object;

/// The world's registry, one slot per index: a live id carries its slot's generation.
struct ObjectSlot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
};
using ObjectSlots = std::vector<ObjectSlot>;

/// The object `id` names in `slots`, or null when it is gone. Inline: units look their targets
/// up through handles many times a frame.
inline Object* lookUpObject(const ObjectSlots& slots, ObjectId id) {
    if (id.index == 0 || id.index >= slots.size()) return nullptr;
    const ObjectSlot& s = slots[id.index];
    return s.generation == id.generation ? s.object : nullptr;
}

class Object {
  public:
    explicit Object(World& world);
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId id() const { return id_; }
    World& world() const { return *world_; }
    const ObjectSlots& objectSlots() const { return *registry_; }

  private:
    World* world_;
    const ObjectSlots* registry_;
    ObjectId id_;
};

/// A weak reference that reads as none once its object has been destroyed (from the end of
/// the frame in which it was destroyed).
template <class T>
class Handle {
  public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* object);  // NOLINT: implicit on purpose, handles stand in for pointers
    Handle(T& object) : Handle(&object) {}

    T* get() const;
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    ObjectId id() const { return id_; }
    void reset() { *this = Handle(); }

    friend bool operator==(const Handle& a, const Handle& b) { return a.id_ == b.id_; }
    friend bool operator==(const Handle& a, const T* b) { return a.get() == b; }

    template <class U>
    Handle<U> as() const {
        Handle<U> h;
        h.registry_ = registry_;
        h.id_ = id_;
        return h;
    }

  private:
    template <class U>
    friend class Handle;
    const ObjectSlots* registry_ = nullptr;
    ObjectId id_;
};

/// Registry lookup behind every handle; defined with the World.
Object* resolveObject(const World* world, ObjectId id);

template <class T>
Handle<T>::Handle(T* object) {
    if (object) {
        registry_ = &static_cast<const Object*>(object)->objectSlots();
        id_ = static_cast<const Object*>(object)->id();  // a game field named `id` may hide id()
    }
}

template <class T>
T* Handle<T>::get() const {
    if (!registry_ || !id_.valid()) return nullptr;
    return static_cast<T*>(lookUpObject(*registry_, id_));
}

}  // namespace engine

template <>
struct std::hash<engine::ObjectId> {
    std::size_t operator()(const engine::ObjectId& id) const noexcept {
        return static_cast<std::size_t>((static_cast<std::uint64_t>(id.generation) << 32) ^ id.index);
    }
};
