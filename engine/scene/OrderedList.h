// Components (or a kind of them) in creation order, for a loop that may run while the list
// changes: the world's per-frame step lists and the animation system's players.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace engine {

/// T has `creationOrder()`. Removal leaves a hole (kept until `compact`), insertion keeps the
/// order, and `forEach` carries on after the last one it visited whatever was added or removed
/// meanwhile.
template <class T>
class OrderedList {
  public:
    void insert(T& c) {
        // The usual case, a component newer than every listed one, goes last without a search.
        if (entries_.empty() || entries_.back().order < c.creationOrder()) {
            entries_.push_back({c.creationOrder(), &c});
            return;
        }
        const auto it = find(c.creationOrder());
        if (it != entries_.end() && it->order == c.creationOrder()) {
            if (!it->component) {
                it->component = &c;
                --holes_;
            }
            return;
        }
        if (it == entries_.end()) {
            entries_.push_back({c.creationOrder(), &c});
            return;
        }
        entries_.insert(it, {c.creationOrder(), &c});
        ++shifts_;
    }
    void remove(const T& c) {
        const auto it = find(c.creationOrder());
        if (it == entries_.end() || it->component != &c) return;
        it->component = nullptr;
        ++holes_;
    }
    /// Visits the listed components up to creation rank `last`, in order; `f` may insert and
    /// remove. A component inserted behind the one being visited waits for the next pass.
    template <class F>
    void forEach(std::uint64_t last, F&& f) {
        std::uint64_t shifts = shifts_;
        for (std::size_t i = 0; i < entries_.size();) {
            const Entry e = entries_[i];
            if (e.order > last) return;
            if (!e.component) {
                ++i;
                continue;
            }
            f(*e.component);
            if (shifts != shifts_) {
                shifts = shifts_;
                i = static_cast<std::size_t>(find(e.order + 1) - entries_.begin());
            } else {
                ++i;
            }
        }
    }
    /// Drops the holes; never while a `forEach` runs.
    void compact() {
        if (holes_ == 0) return;
        std::erase_if(entries_, [](const Entry& e) { return e.component == nullptr; });
        holes_ = 0;
        ++shifts_;
    }
    std::size_t size() const { return entries_.size() - holes_; }

  private:
    struct Entry {
        std::uint64_t order;
        T* component;  ///< null = removed
    };
    typename std::vector<Entry>::iterator find(std::uint64_t order) {
        return std::lower_bound(entries_.begin(), entries_.end(), order,
                                [](const Entry& e, std::uint64_t o) { return e.order < o; });
    }
    std::vector<Entry> entries_;
    std::size_t holes_ = 0;
    std::uint64_t shifts_ = 0;  ///< counts changes that move entries
};

}  // namespace engine
