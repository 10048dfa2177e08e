// Components found by type. Free functions, so that code which holds a World& and has no other
// use for World.h need not include it: `findObjectOfType<Camera>(world)` is
// `world.findObjectOfType<Camera>()`. The world keeps one list per type asked for, updated as
// components are added and destroyed, so a look-up costs the live components of that type only.
#pragma once

#include <typeinfo>
#include <vector>

#include "engine/scene/Component.h"

namespace engine {

class World;

namespace find_detail {
/// True when the component is of the looked-up type.
using Matcher = bool (*)(const Component&);
template <class T>
bool isA(const Component& c) {
    return dynamic_cast<const T*>(&c) != nullptr;
}
/// The live components (active or not) that `match` accepts, in creation order. The list for
/// `type` is built on its first use and kept up to date after; `match` must answer for `type`.
const std::vector<Component*>& componentsOfType(const World& world, const std::type_info& type, Matcher match);
/// Out of line, so that this header need not include GameObject.h.
bool activeInHierarchy(const Component& component);
}  // namespace find_detail

/// Every live component of type T (active ones only unless asked), in creation order.
template <class T>
std::vector<T*> findObjectsOfType(const World& world, bool includeInactive = false) {
    std::vector<T*> out;
    for (Component* c : find_detail::componentsOfType(world, typeid(T), &find_detail::isA<T>))
        if (includeInactive || find_detail::activeInHierarchy(*c)) out.push_back(dynamic_cast<T*>(c));
    return out;
}

/// The first of them, or null.
template <class T>
T* findObjectOfType(const World& world, bool includeInactive = false) {
    for (Component* c : find_detail::componentsOfType(world, typeid(T), &find_detail::isA<T>))
        if (includeInactive || find_detail::activeInHierarchy(*c)) return dynamic_cast<T*>(c);
    return nullptr;
}

}  // namespace engine
