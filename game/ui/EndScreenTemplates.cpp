#include "game/ui/EndScreenTemplates.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/LegacyAnimation.h"
#include "engine/core/Color.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Templates.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/ui/FailCanvas.h"
#include "game/ui/LoadingCanvas.h"
#include "game/ui/RewardEndgame.h"
#include "game/ui/ScreenLayout.h"
#include "game/ui/SwingTween.h"
#include "game/ui/WinCanvas.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using engine::World;

// Above the HUD; the loading screen above the end screens it replaces.
constexpr int kEndScreenSortOrder = 20;
constexpr int kLoadingSortOrder = 30;

// The dial: the zones' band (radius of its middle, thickness), the needle, and the swing.
constexpr float kDialRadius = 320.0f;
constexpr float kDialBand = 84.0f;
constexpr float kDialFirst = 30.0f;   ///< arrow angle at the band's left end
constexpr float kDialLast = -125.0f;  ///< arrow angle at the band's right end
constexpr float kSwingFrom = 27.0f;
constexpr float kSwingTo = -122.0f;
constexpr float kSwingHalfPeriod = 0.9f;  ///< seconds from one end to the other

constexpr float kPi = 3.14159265358979f;

constexpr Color Hex(unsigned rgb, float alpha = 1.0f) {
    return Color(static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
                 static_cast<float>(rgb & 0xFF) / 255.0f, alpha);
}

// --- building blocks -------------------------------------------------------------------------

GameObject& Node(World& w, GameObject& parent, const std::string& name) {
    GameObject& go = w.createObject(name, &parent.transform());
    engine::requireRectTransform(go);
    return go;
}

engine::Image& AddImage(GameObject& go, bool hit = false) {
    auto& image = go.addComponent<engine::Image>();
    image.setRaycastTarget(hit);
    return image;
}

/// Texts sit over the 3D scene or a translucent panel: a dark outline keeps them readable.
engine::Text& AddText(GameObject& go) {
    auto& text = go.addComponent<engine::Text>();
    text.setOutline(true);
    text.setEffectColor(Hex(0x0B1120, 0.85f));
    text.setWrap(false);
    text.setRaycastTarget(false);
    return text;
}

/// A pressable: its picture takes the pointer, its Button calls `press` on the screen.
template <class Screen>
engine::Button& AddButton(GameObject& go, Screen& screen, void (Screen::*press)()) {
    AddImage(go, true);
    auto& button = go.addComponent<engine::Button>();
    engine::Handle<Screen> h(screen);
    button.onClick().addListener([h, press]() {
        if (Screen* s = h.get()) (s->*press)();
    });
    return button;
}

GameObject& ScreenRoot(World& w, const std::string& name, int sortOrder) {
    GameObject& root = w.createObject(name);
    root.addComponent<engine::Canvas>(engine::CanvasRenderMode::ScreenSpace).setSortOrder(sortOrder);
    return root;
}

/// Fades and pops the popup in: the group goes from clear to opaque while it scales past 1.
engine::LegacyAnimation& PopupEntrance(GameObject& root, GameObject& popup) {
    engine::Handle<engine::Transform> t(popup.transform());
    engine::Handle<engine::CanvasGroup> g(popup.getComponent<engine::CanvasGroup>());
    engine::AnimationClip clip("popup", 0.35f);
    clip.floatTrack(
        [t](float k) {
            if (t) t->setLocalScale(Vector3(k, k, 1.0f));
        },
        {{0.0f, 0.7f}, {0.22f, 1.06f}, {0.35f, 1.0f}});
    clip.floatTrack(
        [g](float a) {
            if (g) g->setAlpha(a);
        },
        {{0.0f, 0.0f}, {0.18f, 1.0f}});
    auto& anim = root.addComponent<engine::LegacyAnimation>();
    anim.addClip(std::move(clip));
    return anim;
}

// --- the dial --------------------------------------------------------------------------------

Vector2 Polar(float radius, float degrees) {
    const float r = degrees * kPi / 180.0f;
    return Vector2(radius * std::cos(r), radius * std::sin(r));
}

const char* ZoneSprite(int factor) {
    switch (factor) {
        case 2:
            return "button_green";
        case 3:
            return "button_orange";
        case 4:
            return "button_red";
        default:
            return "button_purple";
    }
}

/// The band of zones, cut where the factor rule changes, so each tile shows the factor the
/// arrow reads over it. Each zone is split into tiles about 11° wide, with a small gap between.
void BuildDial(World& w, GameObject& dial) {
    const float cuts[] = {kDialFirst, RewardEndgame::x2limit - 360.0f, RewardEndgame::x3limit - 360.0f,
                          RewardEndgame::x4limit - 360.0f, kDialLast};
    int tile = 0;
    for (int zone = 0; zone < 4; ++zone) {
        const float from = cuts[zone], to = cuts[zone + 1];
        const int factor = RewardEndgame::CheckTimeValue(std::fmod((from + to) * 0.5f + 360.0f, 360.0f));
        const int count = std::max(1, static_cast<int>(std::lround((from - to) / 11.0f)));
        const float step = (from - to) / static_cast<float>(count);
        for (int i = 0; i < count; ++i) {
            const float centre = from - step * (static_cast<float>(i) + 0.5f) + kDialNeedleOffset;
            GameObject& go = Node(w, dial, "Zone_" + std::to_string(tile++));
            auto& image = AddImage(go);
            image.setSprite(engine::Sprite(ZoneSprite(factor), Vector2(400.0f, 160.0f)));
            auto* rect = go.getComponent<engine::RectTransform>();
            const float chord = 2.0f * kDialRadius * std::sin(step * 0.5f * kPi / 180.0f) - 6.0f;
            rect->setSizeDelta(Vector2(chord, kDialBand));
            rect->setAnchoredPosition(Polar(kDialRadius, centre));
            go.transform().setLocalEulerAngles(Vector3(0.0f, 0.0f, centre - 90.0f));
        }
        GameObject& label = Node(w, dial, "ZoneLabel_" + std::to_string(factor));
        auto& text = AddText(label);
        text.setText("x" + std::to_string(factor));
        text.setFontSize(factor == 5 ? 52.0f : 60.0f);
        text.setBold(true);
        auto* rect = label.getComponent<engine::RectTransform>();
        rect->setSizeDelta(Vector2(120.0f, 70.0f));
        rect->setAnchoredPosition(
            Polar(kDialRadius + kDialBand * 0.5f + 52.0f, (from + to) * 0.5f + kDialNeedleOffset));
    }
}

/// The needle: a shaft and a tip drawn off the arrow's zero by kDialNeedleOffset, so that the
/// arrow's own turn is the one the factor rule reads.
void BuildNeedle(World& w, GameObject& arrow) {
    const float tipRadius = kDialRadius - 10.0f;
    GameObject& shaft = Node(w, arrow, "Shaft");
    AddImage(shaft).setColor(Hex(0xF8FAFC));
    auto* shaftRect = shaft.getComponent<engine::RectTransform>();
    shaftRect->setSizeDelta(Vector2(18.0f, tipRadius - 100.0f));
    shaftRect->setAnchoredPosition(Polar((tipRadius - 70.0f) * 0.5f, kDialNeedleOffset));
    shaft.transform().setLocalEulerAngles(Vector3(0.0f, 0.0f, kDialNeedleOffset - 90.0f));
    GameObject& tip = Node(w, arrow, "Tip");
    AddImage(tip).setSprite(engine::Sprite("multiplier_arrow", Vector2(80.0f, 112.0f)));
    auto* tipRect = tip.getComponent<engine::RectTransform>();
    tipRect->setSizeDelta(Vector2(64.0f, 90.0f));
    tipRect->setAnchoredPosition(Polar(tipRadius - 45.0f, kDialNeedleOffset));
    // The drawing points down (-y); turned so that it points outwards along the needle.
    tip.transform().setLocalEulerAngles(Vector3(0.0f, 0.0f, kDialNeedleOffset + 90.0f));
}

// --- the screens -----------------------------------------------------------------------------

GameObject& BuildWin(World& w) {
    GameObject& root = ScreenRoot(w, "WinCanvas", kEndScreenSortOrder);
    WinCanvas& win = root.addComponent<WinCanvas>();
    AddImage(Node(w, root, "Dim"), true);  // the battlefield below takes no touches
    GameObject& popup = Node(w, root, "Popup");
    popup.addComponent<engine::CanvasGroup>();
    AddImage(Node(w, popup, "Panel"));
    win.levelTxt = &AddText(Node(w, popup, "LevelTxt"));
    AddText(Node(w, popup, "CompleteTxt"));
    GameObject& goldRow = Node(w, popup, "GoldRow");
    AddImage(Node(w, goldRow, "CoinIcon"));
    win.goldTxt = &AddText(Node(w, goldRow, "GoldTxt"));
    win.goldTxt->setAlignment(engine::TextAlignment::Left);  // grows away from the coin

    GameObject& reward = Node(w, popup, "Reward");
    reward.addComponent<engine::CanvasGroup>();
    GameObject& dial = Node(w, reward, "Dial");
    BuildDial(w, dial);
    GameObject& arrow = Node(w, reward, "Arrow");
    BuildNeedle(w, arrow);
    AddImage(Node(w, reward, "Hub"));
    RewardEndgame& endgame = reward.addComponent<RewardEndgame>();
    endgame.arrow = arrow.getComponent<engine::RectTransform>();
    endgame.arrowAnim = &arrow.addComponent<SwingTween>(kSwingFrom, kSwingTo, kSwingHalfPeriod);

    GameObject& rewardButton = Node(w, popup, "RewardButton");
    win.btn_Reward = &AddButton(rewardButton, win, &WinCanvas::Btn_Reward);
    AddImage(Node(w, rewardButton, "VideoIcon"));
    endgame.moneyTxt = &AddText(Node(w, rewardButton, "MoneyTxt"));
    GameObject& noThank = Node(w, popup, "NoThankButton");
    AddButton(noThank, win, &WinCanvas::Btn_NoThank);
    AddText(Node(w, noThank, "NoThankTxt"));
    win.btn_NoThank = &noThank;

    win.rewardEndgame = &endgame;
    win.arrowAnim = endgame.arrowAnim;
    win.showPopupAnim = &PopupEntrance(root, popup);
    // The dial and the needle are drawn above, from the reward rule's angles.
    ApplyLayoutFile(w, root, kWinLayoutFile, {"Dial", "Arrow"});
    root.setActive(false);  // getting a screen does not open it
    return root;
}

GameObject& BuildFail(World& w) {
    GameObject& root = ScreenRoot(w, "FailCanvas", kEndScreenSortOrder);
    FailCanvas& fail = root.addComponent<FailCanvas>();
    AddImage(Node(w, root, "Dim"), true);
    GameObject& popup = Node(w, root, "Popup");
    popup.addComponent<engine::CanvasGroup>();
    AddImage(Node(w, popup, "Panel"));
    fail.levelTxt = &AddText(Node(w, popup, "LevelTxt"));
    AddText(Node(w, popup, "FailedTxt"));
    AddText(Node(w, popup, "HintTxt"));
    GameObject& skip = Node(w, popup, "SkipLevelButton");
    fail.btn_SkipLevel = &AddButton(skip, fail, &FailCanvas::Btn_SkipLevel);
    AddImage(Node(w, skip, "VideoIcon"));
    AddText(Node(w, skip, "SkipTxt"));
    GameObject& retry = Node(w, popup, "NoThankButton");
    AddButton(retry, fail, &FailCanvas::Btn_Retry);
    AddImage(Node(w, retry, "RetryIcon"));
    AddText(Node(w, retry, "RetryTxt"));
    fail.btn_NoThank = &retry;
    fail.showPopupAnim = &PopupEntrance(root, popup);
    ApplyLayoutFile(w, root, kFailLayoutFile);
    root.setActive(false);
    return root;
}

GameObject& BuildLoading(World& w) {
    GameObject& root = ScreenRoot(w, "LoadingCanvas", kLoadingSortOrder);
    LoadingCanvas& loading = root.addComponent<LoadingCanvas>();
    GameObject& panel = Node(w, root, "LoadingPanel");
    loading.loadingPanel = &panel;
    loading.canvasGroup = &panel.addComponent<engine::CanvasGroup>();
    AddImage(Node(w, panel, "Backdrop"), true);  // nothing below is touched while loading
    AddText(Node(w, panel, "TitleTxt"));
    AddText(Node(w, panel, "TaglineTxt"));
    GameObject& cards = Node(w, panel, "Cards");
    for (int i = 0; i < 5; ++i) {
        GameObject& card = Node(w, cards, "Card_" + std::to_string(i));
        AddImage(card);
        const float offset = static_cast<float>(i - 2);
        card.transform().setLocalEulerAngles(Vector3(0.0f, 0.0f, -offset * 9.0f));
    }
    GameObject& frame = Node(w, panel, "BarFrame");
    AddImage(frame);
    GameObject& fill = Node(w, frame, "BarFill");
    engine::Image& bar = AddImage(fill);
    bar.setType(engine::ImageType::Filled);
    bar.setFillMethod(engine::FillMethod::Horizontal);
    bar.setFillOrigin(0);
    bar.setFillAmount(0.0f);
    loading.progressFill = &bar;
    loading.txtProgress = &AddText(Node(w, panel, "ProgressTxt"));
    ApplyLayoutFile(w, root, kLoadingLayoutFile);
    // Requested without being opened and started at once: the template is active.
    return root;
}

}  // namespace

void RegisterEndScreenTemplates(World& w) {
    w.templates().registerTemplate("UI/UICVictory", BuildWin);
    w.templates().registerTemplate("UI/UICFail", BuildFail);
    w.templates().registerTemplate("UI/UICLoading", BuildLoading);
}
