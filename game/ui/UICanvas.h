// Base of every screen: set-up onto the back-key stack, open (activate) and close (deactivate,
// and destroy when the screen is marked so).
#pragma once

#include "engine/scene/Component.h"

class UICanvas : public engine::Component {
  public:
    explicit UICanvas(engine::GameObject& owner);

    void onStart() override;  ///< looks up m_RectTransform

    virtual void Setup();
    virtual void BackKey();
    virtual void Open();
    virtual void Close();
    void Init();

    bool IsDestroyOnClose = false;  ///< authored per screen template
    engine::Transform* m_RectTransform = nullptr;
};
