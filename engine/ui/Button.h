// Buttons: a list of click listeners run in the order they were added, an interactable switch,
// and the pressed / disabled states as flags the renderer draws. Also the listener list type
// the widgets share.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

/// Listeners run in the order added; a listener added or removed while the list runs takes
/// effect from the next run.
template <class... Args>
class UiEvent {
  public:
    void addListener(std::function<void(Args...)> listener) { listeners_.push_back(std::move(listener)); }
    void removeAllListeners() { listeners_.clear(); }
    std::size_t listenerCount() const { return listeners_.size(); }
    void invoke(Args... args) const {
        const auto copy = listeners_;
        for (const auto& l : copy)
            if (l) l(args...);
    }

  private:
    std::vector<std::function<void(Args...)>> listeners_;
};

class Button : public Component, public PointerDownHandler, public PointerUpHandler, public PointerClickHandler {
  public:
    explicit Button(GameObject& owner) : Component(owner) {}

    UiEvent<>& onClick() { return onClick_; }
    bool interactable() const { return interactable_; }
    void setInteractable(bool on);
    /// Interactable itself and not switched off by a canvas group above.
    bool isInteractable() const;
    /// The pointer went down on it and has not been released.
    bool pressed() const { return pressed_; }
    /// Drawn greyed: not interactable, by itself or through a group.
    bool disabled() const { return !isInteractable(); }

    /// Runs the listeners as a click would (interactable or not: callers decide).
    void click() { onClick_.invoke(); }

    void onPointerDown(PointerEventData& event) override;
    void onPointerUp(PointerEventData& event) override;
    void onPointerClick(PointerEventData& event) override;
    void onDisable() override { pressed_ = false; }

  private:
    UiEvent<> onClick_;
    bool interactable_ = true;
    bool pressed_ = false;
};

}  // namespace engine
