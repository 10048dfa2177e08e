// A side's list of units (handles, in the order they joined), which also keeps what its handles
// resolve to. Every unit looking for an opponent scans such a list each frame; resolving each
// handle per candidate per scan cost more than the distances themselves.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Object.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

template <class T>
class ActorList {
  public:
    using Item = engine::Handle<T>;
    using const_iterator = typename std::vector<Item>::const_iterator;
    /// A member whose handle resolves, with its object's transform (fixed for its life).
    struct Resolved {
        T* actor;
        const engine::Transform* at;
    };

    // Read access only: every change goes through the members below, which drop what is kept.
    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }
    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    const Item& operator[](std::size_t i) const { return items_[i]; }
    const Item& front() const { return items_.front(); }
    const Item& back() const { return items_.back(); }

    void emplace_back(T* actor) {
        items_.emplace_back(actor);
        kept_ = false;
    }
    /// Drops every member that resolves to `actor`.
    void remove(const T* actor) {
        items_.erase(std::remove(items_.begin(), items_.end(), actor), items_.end());
        kept_ = false;
    }
    void clear() {
        items_.clear();
        kept_ = false;
    }

    /// The members whose handles resolve now, in list order; null when a member lives in
    /// another world (then only the handles can answer). Exact: the list is kept only while it
    /// is unchanged and `world` has unregistered nothing since it was made, and only
    /// unregistering changes what a handle resolves to.
    const std::vector<Resolved>* resolved(const engine::World& world) const {
        if (!kept_ || keptFor_ != &world || keptAt_ != world.unregisteredCount()) Resolve(world);
        return keptUsable_ ? &resolved_ : nullptr;
    }

  private:
    void Resolve(const engine::World& world) const {
        resolved_.clear();
        keptUsable_ = true;
        for (const Item& h : items_) {
            T* actor = h.get();
            if (!actor) continue;
            if (&actor->world() != &world) keptUsable_ = false;
            resolved_.push_back({actor, &actor->transform()});
        }
        kept_ = true;
        keptFor_ = &world;
        keptAt_ = world.unregisteredCount();
    }

    std::vector<Item> items_;
    mutable std::vector<Resolved> resolved_;
    mutable bool kept_ = false;
    mutable bool keptUsable_ = false;
    mutable const engine::World* keptFor_ = nullptr;
    mutable std::uint64_t keptAt_ = 0;
};
