/*
 * Registers the clip event's operation by name and forwards it to the HUD, doing nothing when the
 * HUD is null.
 */
#include "game/ui/EndAnimation.h"

#include "game/ui/GamePlayCanvas.h"

EndAnimation::EndAnimation(engine::GameObject& owner, GamePlayCanvas* hudCanvas) : Component(owner), hud(hudCanvas) {
    // Clip events reach components by operation name.
    registerOperation("HideNotification", [this] { HideNotification(); });
}

void EndAnimation::HideNotification() {
    if (hud) hud->HideNotification();
}
