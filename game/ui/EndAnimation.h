// Sits on the HUD's notification object: the notification clip's last event calls
// HideNotification here, which hides the notification through the HUD above it.
#pragma once

#include "engine/scene/Component.h"

class GamePlayCanvas;

class EndAnimation : public engine::Component {
  public:
    /// `hud` owns this object (the notification is part of the HUD's tree).
    EndAnimation(engine::GameObject& owner, GamePlayCanvas* hud);

    void HideNotification();

    GamePlayCanvas* hud = nullptr;
};
