/*
 * Builds the game objects of a full-screen ad and of a banner strip, and destroys them with the
 * view that made them. Each view creates its own root canvas, keeps it across scenes and refers to
 * it through a handle, so later calls first check that the object still exists. The overlay starts
 * with a blank countdown and a disabled close button, and both follow the state passed to
 * Update(). A banner starts inactive and appears on SetOnScreen(true).
 */
#include "game/framework/sdk/AdViews.h"

#include <cmath>

#include "engine/core/Color.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"

namespace NLX::Sdk {

namespace {

engine::GameObject& Child(engine::World& world, engine::GameObject& parent, const std::string& name) {
    engine::GameObject& go = world.createObject(name, &parent.transform());
    engine::requireRectTransform(go);
    return go;
}

// With the anchors on opposite corners the size delta is added to the parent's size, so zero means
// exactly as large as the parent, and the rectangle follows when the parent is resized.
void Stretch(engine::RectTransform& rect) {
    rect.setAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    rect.setSizeDelta({0.0f, 0.0f});
    rect.setAnchoredPosition({0.0f, 0.0f});
}

/// Anchored at one point of the parent, with a size and an offset from that point.
void Place(engine::RectTransform& rect, engine::Vector2 anchor, engine::Vector2 size, engine::Vector2 offset) {
    rect.setAnchors(anchor, anchor);
    // The pivot equals the anchor, so the offset runs between matching points: the close button,
    // at {1, 1} with offset {-40, -40}, has its top right corner 40 units in from the parent's top
    // right corner.
    rect.setPivot(anchor);
    rect.setSizeDelta(size);
    rect.setAnchoredPosition(offset);
}

engine::Text& Label(engine::World& world, engine::GameObject& parent, const std::string& name, const std::string& text,
                    float size) {
    engine::GameObject& go = Child(world, parent, name);
    auto& t = go.addComponent<engine::Text>(text);
    t.setFontSize(size);
    t.setColor(engine::Color::white());
    // Labels let touches through; otherwise the "X" would lie over the close button and catch the
    // press meant for it.
    t.setRaycastTarget(false);
    return t;
}

// Rounds up, so 4.2 s left reads "5". The small subtraction absorbs float error: 3.00001 would
// round up to 4 without it and gives 3 with it.
std::string CountdownText(const OverlayState& s) {
    if (s.remaining <= 0.0f) return s.format == AdFormat::Rewarded ? "Reward granted" : "";
    const int seconds = static_cast<int>(std::ceil(s.remaining - 1e-4f));
    return (s.format == AdFormat::Rewarded ? "Reward in " : "") + std::to_string(seconds);
}

}  // namespace

// Only the widgets that change after construction are kept; the backdrop and the title stay as
// built.
struct AdOverlayView::Widgets {
    engine::Handle<engine::Text> countdown;
    engine::Handle<engine::Button> close;
};

AdOverlayView::AdOverlayView(engine::World& world, const std::string& sdkName, AdFormat format,
                             std::function<void()> onClose)
    : world_(world), widgets_(std::make_unique<Widgets>()) {
    engine::World::BuildScope scope(world);
    engine::GameObject& root = world.createObject(sdkName + " " + FormatName(format) + " ad");
    auto& canvas = root.addComponent<engine::Canvas>(engine::CanvasRenderMode::ScreenSpace);
    // Higher than kBannerSortOrder, so the ad also covers a banner strip that is on screen.
    canvas.setSortOrder(kAdOverlaySortOrder);
    world.keepAcrossScenes(root);
    root_ = root;

    // The backdrop takes every touch, so nothing of the game below reacts while an ad is up.
    engine::GameObject& backdrop = Child(world, root, "Backdrop");
    Stretch(engine::requireRectTransform(backdrop));
    backdrop.addComponent<engine::Image>().setColor(engine::Color(0.05f, 0.05f, 0.08f, 0.94f));

    engine::Text& title = Label(world, root, "Title", "Advertisement", 72.0f);
    Place(engine::requireRectTransform(title.gameObject()), {0.5f, 0.5f}, {900.0f, 120.0f}, {0.0f, 160.0f});
    engine::Text& countdown = Label(world, root, "Countdown", "", 56.0f);
    Place(engine::requireRectTransform(countdown.gameObject()), {0.5f, 0.5f}, {900.0f, 100.0f}, {0.0f, 0.0f});
    widgets_->countdown = countdown;

    engine::GameObject& close = Child(world, root, "CloseButton");
    Place(engine::requireRectTransform(close), {1.0f, 1.0f}, {120.0f, 120.0f}, {-40.0f, -40.0f});
    close.addComponent<engine::Image>().setColor(engine::Color(1.0f, 1.0f, 1.0f, 0.25f));
    auto& button = close.addComponent<engine::Button>();
    button.setInteractable(false);
    // The callback lives in the button's listener, not in the view, so whatever it captures must
    // stay valid for as long as the button exists.
    button.onClick().addListener(std::move(onClose));
    // The mark fills its box: a default-sized rectangle would hang off the box's corner.
    engine::Text& mark = Label(world, close, "Label", "X", 64.0f);
    mark.setBold(true);
    Stretch(engine::requireRectTransform(mark.gameObject()));
    widgets_->close = button;
}

// The handle yields null if the root is already gone, and then nothing is destroyed. The world is
// held by reference and must outlive the view.
AdOverlayView::~AdOverlayView() {
    if (engine::GameObject* root = root_.get()) world_.destroy(*root);
}

void AdOverlayView::Update(const OverlayState& state) {
    if (engine::Text* t = widgets_->countdown.get()) t->setText(CountdownText(state));
    if (engine::Button* b = widgets_->close.get()) b->setInteractable(state.closeEnabled);
}

engine::GameObject* AdOverlayView::Root() const { return root_.get(); }

BannerStripView::BannerStripView(engine::World& world, const std::string& sdkName, const std::string& unitId, bool top)
    : world_(world) {
    engine::World::BuildScope scope(world);
    engine::GameObject& root = world.createObject(sdkName + " banner " + unitId);
    root.addComponent<engine::Canvas>(engine::CanvasRenderMode::ScreenSpace).setSortOrder(kBannerSortOrder);
    world.keepAcrossScenes(root);
    engine::GameObject& strip = Child(world, root, "Strip");
    // One value serves as anchor and pivot. At the top it is 1, so the strip's upper edge sits on
    // the window's upper edge and its 168 units reach down; at the bottom it is 0 and they reach
    // up. The horizontal anchors 0 and 1 with a zero width delta span the full width.
    const float edge = top ? 1.0f : 0.0f;
    auto& rect = engine::requireRectTransform(strip);
    rect.setAnchors({0.0f, edge}, {1.0f, edge});
    rect.setPivot({0.5f, edge});
    rect.setSizeDelta({0.0f, 168.0f});
    rect.setAnchoredPosition({0.0f, 0.0f});
    strip.addComponent<engine::Image>().setColor(engine::Color(0.12f, 0.12f, 0.16f, 1.0f));
    // The label fills the strip: a default-sized box would wrap the word.
    engine::Text& label = Label(world, strip, "Label", "Advertisement", 44.0f);
    Stretch(engine::requireRectTransform(label.gameObject()));
    root.setActive(false);
    root_ = root;
}

BannerStripView::~BannerStripView() {
    if (engine::GameObject* root = root_.get()) world_.destroy(*root);
}

// Switches the root on or off instead of rebuilding it, so a hidden banner can be shown again with
// the same objects.
void BannerStripView::SetOnScreen(bool onScreen) {
    if (engine::GameObject* root = root_.get()) root->setActive(onScreen);
}

engine::GameObject* BannerStripView::Root() const { return root_.get(); }

}  // namespace NLX::Sdk
