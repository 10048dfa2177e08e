/*
 * Tracks the pressed flag and lets pointer clicks reach the listeners only while the button and
 * its canvas groups allow it, checked at press and again at click.
 */
#include "engine/ui/Button.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

void Button::setInteractable(bool on) {
    interactable_ = on;
    if (!on) pressed_ = false;
}

bool Button::isInteractable() const { return interactable_ && CanvasGroup::groupsAllowInteraction(gameObject()); }

void Button::onPointerDown(PointerEventData&) { pressed_ = isInteractable(); }

void Button::onPointerUp(PointerEventData&) { pressed_ = false; }

void Button::onPointerClick(PointerEventData&) {
    if (isInteractable()) click();
}

}  // namespace engine
