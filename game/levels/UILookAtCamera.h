// Keeps a world-space interface element parallel to the screen: it faces the way the main camera
// faces, with the camera's up as its up.
#pragma once

#include "engine/scene/Component.h"

class UILookAtCamera : public engine::Component {
  public:
    explicit UILookAtCamera(engine::GameObject& owner) : engine::Component(owner) {}

    void onEnable() override;  ///< looks the main camera up (tag "MainCamera")
    void onStart() override;
    void onLateUpdate() override;

    engine::Transform* mainCam = nullptr;
    engine::Transform* trans = nullptr;
};
