// What the ad stand-ins put in the window, built on the engine's UI model so the on-screen
// renderer draws it and headless tests can read it: a full-screen overlay (a canvas above every
// game screen, a dark full-screen image, "Advertisement", the countdown and a close button) and a
// banner strip at the top or bottom edge.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Object.h"
#include "game/framework/sdk/AdStandIn.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace NLX::Sdk {

/// Sort order of the overlay's canvas: above every game screen.
constexpr int kAdOverlaySortOrder = 30000;
constexpr int kBannerSortOrder = 29000;

class AdOverlayView {
  public:
    /// `onClose` runs when the player presses the enabled close button.
    AdOverlayView(engine::World& world, const std::string& sdkName, AdFormat format, std::function<void()> onClose);
    ~AdOverlayView();
    AdOverlayView(const AdOverlayView&) = delete;
    AdOverlayView& operator=(const AdOverlayView&) = delete;

    void Update(const OverlayState& state);
    engine::GameObject* Root() const;

  private:
    engine::World& world_;
    engine::Handle<engine::GameObject> root_;
    struct Widgets;
    std::unique_ptr<Widgets> widgets_;
};

class BannerStripView {
  public:
    BannerStripView(engine::World& world, const std::string& sdkName, const std::string& unitId, bool top);
    ~BannerStripView();
    BannerStripView(const BannerStripView&) = delete;
    BannerStripView& operator=(const BannerStripView&) = delete;

    void SetOnScreen(bool onScreen);
    engine::GameObject* Root() const;

  private:
    engine::World& world_;
    engine::Handle<engine::GameObject> root_;
};

}  // namespace NLX::Sdk
