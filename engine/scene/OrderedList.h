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
            ++moves_;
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
            ++moves_;
            return;
        }
        entries_.insert(it, {c.creationOrder(), &c});
        ++moves_;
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
        // The walk holds where the entries end while nothing is added: removing only empties an
        // entry in place, which the walk reads afresh as it comes to it.
        std::uint64_t moves = moves_;
        const Entry* at = entries_.data();
        const Entry* end = at + entries_.size();
        for (; at != end; ++at) {
            T* const component = at->component;
            if (at->order > last) return;
            if (!component) continue;
            const std::uint64_t order = at->order;
            f(*component);
            if (moves != moves_) {
                // Added to: the entries may have moved. Carry on after the one just visited.
                moves = moves_;
                end = entries_.data() + entries_.size();
                // The visited entry is still there (only compact drops entries), so this stays
                // inside the list.
                at = entries_.data() + (find(order + 1) - entries_.begin()) - 1;
            }
        }
    }
    /// Drops the holes; never while a `forEach` runs.
    void compact() {
        if (holes_ == 0) return;
        std::erase_if(entries_, [](const Entry& e) { return e.component == nullptr; });
        holes_ = 0;
        ++moves_;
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
    std::uint64_t moves_ = 0;  ///< counts changes that may move entries or add to them
};

}  // namespace engine
