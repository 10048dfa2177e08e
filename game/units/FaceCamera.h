// Keeps a world-space widget (a unit's health bar) square to the main camera while its unit
// turns, walks and falls, so the bar and its number stay readable from every view.
#pragma once

#include "engine/scene/Component.h"

class FaceCamera : public engine::Component {
  public:
    explicit FaceCamera(engine::GameObject& owner) : engine::Component(owner) {}

    /// Only ever seen: headless worlds (tests, benches) leave the rotation alone and drop the step.
    void onCreate() override;
    void onLateUpdate() override;
};
