// Components found by type. Free functions, so that code which holds a World& and has no other
// use for World.h need not include it: `findObjectOfType<Camera>(world)` is
// `world.findObjectOfType<Camera>()`.
#pragma once

#include <vector>

#include "engine/scene/Component.h"

namespace engine {

class World;

namespace find_detail {
/// The world's components in creation order; null where one was removed.
const std::vector<Component*>& componentsOf(const World& world);
/// Out of line, so that this header need not include GameObject.h.
bool activeInHierarchy(const Component& component);
}  // namespace find_detail

/// Every live component of type T (active ones only unless asked), in creation order.
template <class T>
std::vector<T*> findObjectsOfType(const World& world, bool includeInactive = false) {
    std::vector<T*> out;
    for (Component* c : find_detail::componentsOf(world)) {
        if (!c) continue;
        if (auto* t = dynamic_cast<T*>(c))
            if (includeInactive || find_detail::activeInHierarchy(*c)) out.push_back(t);
    }
    return out;
}

/// The first of them, or null.
template <class T>
T* findObjectOfType(const World& world, bool includeInactive = false) {
    for (Component* c : find_detail::componentsOf(world)) {
        if (!c) continue;
        if (auto* t = dynamic_cast<T*>(c))
            if (includeInactive || find_detail::activeInHierarchy(*c)) return t;
    }
    return nullptr;
}

}  // namespace engine
