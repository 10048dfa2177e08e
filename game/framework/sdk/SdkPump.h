// A hidden object that advances an SDK stand-in once per frame, after the game's own updates.
#pragma once

#include <functional>
#include <string>

#include "engine/scene/Component.h"

namespace NLX::Sdk {

class SdkPump : public engine::Component {
  public:
    SdkPump(engine::GameObject& owner, std::function<void()> pump) : engine::Component(owner), pump_(std::move(pump)) {}
    void onLateUpdate() override {
        if (pump_) pump_();
    }

    /// Creates the pump object, kept across scene loads.
    static void Create(engine::World& world, const std::string& name, std::function<void()> pump);

  private:
    std::function<void()> pump_;
};

}  // namespace NLX::Sdk
