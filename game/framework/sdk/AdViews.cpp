#include "game/framework/sdk/AdViews.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace NLX::Sdk {

struct AdOverlayView::Widgets {
    std::function<void()> onClose;
};

AdOverlayView::AdOverlayView(engine::World& world, const std::string& sdkName, AdFormat format,
                             std::function<void()> onClose)
    : world_(world), widgets_(std::make_unique<Widgets>()) {
    widgets_->onClose = std::move(onClose);
    engine::GameObject& root = world.createObject(sdkName + " " + FormatName(format) + " ad");
    world.keepAcrossScenes(root);
    root_ = root;
}

AdOverlayView::~AdOverlayView() {
    if (engine::GameObject* root = root_.get()) world_.destroy(*root);
}

void AdOverlayView::Update(const OverlayState&) {}

engine::GameObject* AdOverlayView::Root() const { return root_.get(); }

BannerStripView::BannerStripView(engine::World& world, const std::string& sdkName, const std::string& unitId, bool top)
    : world_(world) {
    engine::GameObject& root = world.createObject(sdkName + " banner " + unitId + (top ? " (top)" : " (bottom)"));
    world.keepAcrossScenes(root);
    root.setActive(false);
    root_ = root;
}

BannerStripView::~BannerStripView() {
    if (engine::GameObject* root = root_.get()) world_.destroy(*root);
}

void BannerStripView::SetOnScreen(bool onScreen) {
    if (engine::GameObject* root = root_.get()) root->setActive(onScreen);
}

engine::GameObject* BannerStripView::Root() const { return root_.get(); }

}  // namespace NLX::Sdk
