#include "game/ui/HudTemplate.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/LegacyAnimation.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Templates.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/art/sprites/GameSprites.h"
#include "game/cards/CardAlignment.h"
#include "game/ui/EndAnimation.h"
#include "game/ui/GamePlayCanvas.h"
#include "game/ui/ScreenLayout.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::World;

constexpr Color kDim{0.0f, 0.0f, 0.0f, 0.62f};

// Builds the tree; every object gets a RectTransform so the pointer can reach it.
struct Builder {
    World& w;

    GameObject& node(GameObject& parent, const std::string& name, bool active = true) {
        GameObject& go = w.createObject(name, &parent.transform());
        engine::requireRectTransform(go);
        go.setActive(active);
        return go;
    }
    engine::Image& image(GameObject& parent, const std::string& name, bool active = true) {
        return node(parent, name, active).addComponent<engine::Image>();
    }
    // A picture the pointer passes through (icons on buttons, decorations).
    engine::Image& decal(GameObject& parent, const std::string& name, bool active = true) {
        engine::Image& img = image(parent, name, active);
        img.setRaycastTarget(false);
        return img;
    }
    engine::Text& text(GameObject& parent, const std::string& name, bool bold = true, bool outline = false) {
        engine::Text& t = node(parent, name).addComponent<engine::Text>();
        t.setBold(bold);
        t.setRaycastTarget(false);  // the press belongs to the widget under the label
        t.setWrap(false);
        if (outline) {
            t.setOutline(true);
            t.setEffectColor(Color::fromBytes(20, 24, 40));
        }
        return t;
    }
    // A pressable: a picture with a button whose click runs `action`.
    engine::Button& button(GameObject& parent, const std::string& name, std::function<void()> action,
                           bool active = true) {
        GameObject& go = node(parent, name, active);
        go.addComponent<engine::Image>();
        engine::Button& b = go.addComponent<engine::Button>();
        if (action) b.onClick().addListener(std::move(action));
        return b;
    }
    // A dimmed full-screen backdrop that keeps presses from reaching what lies under a popup.
    GameObject& modal(GameObject& parent, const std::string& name) {
        GameObject& go = node(parent, name, false);
        go.addComponent<engine::Image>().setColor(kDim);
        return go;
    }
};

engine::Sprite SpriteOf(const std::string& name) {
    const auto info = gameSprites().find(name);
    return info ? engine::Sprite(name, info->nativeSize) : engine::Sprite();
}

// One per card kind, in the catalogue's order: whether its face shows a number (x3, +5), which
// needs a label of its own on the catalogue card and in its description.
constexpr bool kCatalogueShowsValue[] = {true, true, false, false, false, false};

void BuildStartPanel(Builder& b, GameObject& root, GamePlayCanvas& hud) {
    GameObject& start = b.node(root, "StartPanel");
    hud.startPanel = &start;
    // Top bar: settings, level, gold, catalogue.
    GameObject& upper = b.node(start, "UpperPanel");
    hud.upperPanel = upper.getComponent<engine::RectTransform>();
    engine::Button& setting = b.button(upper, "SettingButton", [&hud] { hud.Btn_OpenSetting(); });
    b.decal(setting.gameObject(), "SettingIcon");
    hud.levelTxt = &b.text(upper, "LevelText", true, true);
    GameObject& goldPill = b.image(upper, "GoldPill").gameObject();
    b.decal(goldPill, "GoldIcon");
    hud.goldTxt = &b.text(goldPill, "GoldText", true, false);
    hud.goldTxt->setAlignment(engine::TextAlignment::Right);
    engine::Button& catalogue = b.button(upper, "CatalogueButton", [&hud] { hud.Btn_OpenCard_Panel(); });
    b.decal(catalogue.gameObject(), "CatalogueIcon");

    // Bottom bar: the progress, the two upgrades and start. The progress sits here, over empty
    // ground in front of the army: under the top bar it would hide a boss standing in stage 0.
    GameObject& lower = b.node(start, "LowerPanel");
    hud.lowerPanel = lower.getComponent<engine::RectTransform>();
    GameObject& progress = b.image(lower, "ProgressBar").gameObject();
    hud.last_boss_img = &b.decal(progress, "LastBoss");
    hud.next_boss_img = &b.decal(progress, "NextBoss");
    for (int i = 0; i < 10; ++i) hud.progress_imgs.push_back(&b.decal(progress, "Progress_" + std::to_string(i)));
    hud.bosses = {SpriteOf("boss_brontle"), SpriteOf("boss_vesk"), SpriteOf("boss_pellow")};
    hud.finishLevel_sprite = SpriteOf("progress_done");
    hud.unfinishLevel_sprite = SpriteOf("progress_todo");
    hud.last_boss_img->setSprite(SpriteOf("boss_brontle"));
    hud.last_boss_img->setColor(Color(1.0f, 1.0f, 1.0f, 0.55f));  // the beaten one, faded

    struct Upgrade {
        const char* prefix;
        const char* title;
        const char* icon;
        engine::Button** button;
        engine::Text** level;
        engine::Text** cost;
        GameObject** ads;
        GameObject** coin;
    } upgrades[] = {
        {"Upgrade1", "INCOME", "icon_coin", &hud.upg1_btn, &hud.upg1_lv_text, &hud.upg1_gold_require_text,
         &hud.upg1_btn_ads, &hud.upg1_btn_coin},
        {"Upgrade2", "POWER", "icon_power", &hud.upg2_btn, &hud.upg2_lv_text, &hud.upg2_gold_require_text,
         &hud.upg2_btn_ads, &hud.upg2_btn_coin},
    };
    for (const Upgrade& u : upgrades) {
        const std::string p = u.prefix;
        // Click actions are set by the upgrade refresh (buy with gold, or watch an ad).
        engine::Button& btn = b.button(lower, p + "Button", nullptr);
        *u.button = &btn;
        GameObject& g = btn.gameObject();
        b.decal(g, p + "Icon");
        b.text(g, p + "Title", true, true);
        *u.level = &b.text(g, p + "Level", true, true);
        GameObject& price = b.node(g, p + "Price");
        *u.coin = &b.decal(price, p + "Coin").gameObject();
        *u.ads = &b.decal(price, p + "Ads").gameObject();
        *u.cost = &b.text(price, p + "Cost", true, true);
        (*u.cost)->setAlignment(engine::TextAlignment::Left);
    }
    engine::Button& startBtn = b.button(lower, "StartButton", [&hud] { hud.Btn_StartGame(); });
    hud.startBtn = &startBtn.gameObject();
    b.text(startBtn.gameObject(), "StartLabel", true, true);

    // The leave animation: the bars slide off their edges; enabling the HUD slides them back.
    engine::LegacyAnimation& anim = start.addComponent<engine::LegacyAnimation>();
    engine::RectTransform* up = hud.upperPanel;
    engine::RectTransform* down = hud.lowerPanel;
    engine::AnimationClip leave("StartPanelLeave", 0.4f);
    leave.vector2Track([up](const Vector2& p) { up->setAnchoredPosition(p); },
                       {{0.0f, Vector2(0.0f)}, {0.4f, Vector2(0.0f, 900.0f)}});
    leave.vector2Track([down](const Vector2& p) { down->setAnchoredPosition(p); },
                       {{0.0f, Vector2(0.0f)}, {0.4f, Vector2(0.0f, -900.0f)}});
    anim.addClip(std::move(leave));
    hud.startPanelAnim = &anim;

    // Developer panel: level and gold entries and a go button.
    GameObject& cheat = b.image(start, "CheatLevelPanel").gameObject();
    hud.cheatLevelPanel = &cheat;
    const auto field = [&](const std::string& name) {
        GameObject& go = b.image(cheat, name).gameObject();
        engine::InputField& f = go.addComponent<engine::InputField>();
        f.setContentType(engine::InputContentType::IntegerNumber);
        f.setCharacterLimit(9);
        engine::Text& value = b.text(go, name + "Text", true, false);
        engine::Text& placeholder = b.text(go, name + "Hint", false, false);
        f.setTextComponent(&value);
        f.setPlaceholder(&placeholder);
        return &f;
    };
    hud.levelCheat_if = field("LevelCheatField");
    hud.goldCheat_if = field("GoldCheatField");
    engine::Button& go = b.button(cheat, "CheatGoButton", [&hud] { hud.Btn_CheatLevel(); });
    b.text(go.gameObject(), "CheatGoLabel", true, true);
}

void BuildGamePanel(Builder& b, GameObject& root, GamePlayCanvas& hud) {
    GameObject& game = b.node(root, "GamePanel", false);
    hud.gamePanel = &game;
    // The hand: a fan of anchors for every hand size; cards live in "Cards", which shares the
    // anchors' origin.
    GameObject& handObj = b.node(game, "Hand");
    CardAlignment& hand = handObj.addComponent<CardAlignment>();
    hand.cardContainer = &b.node(handObj, "Cards").transform();
    hand.spawnPoint = &b.node(handObj, "SpawnPoint").transform();
    hand.controlPoint = &b.node(handObj, "ControlPoint").transform();
    std::vector<engine::Transform*>* sets[] = {&hand.card_1,  &hand.cards_2, &hand.cards_3, &hand.cards_4,
                                               &hand.cards_5, &hand.cards_6, &hand.cards_7, &hand.cards_8};
    for (int n = 1; n <= 8; ++n) {
        GameObject& set = b.node(handObj, "Anchors_" + std::to_string(n));
        const HandFan fan = HandFanFor(n);
        for (int i = 0; i < n; ++i) {
            const float offset = static_cast<float>(i) - static_cast<float>(n - 1) * 0.5f;
            GameObject& anchor = b.node(set, "Anchor_" + std::to_string(i));
            anchor.transform().setLocalPosition(engine::Vector3(offset * fan.step, -offset * offset * 2.0f, 0.0f));
            anchor.transform().setLocalEulerAngles(engine::Vector3(0.0f, 0.0f, -offset * kFanDegrees));
            anchor.transform().setLocalScale(engine::Vector3(fan.scale));
            sets[n - 1]->push_back(&anchor.transform());
        }
    }
    hud.cardAlignment = &hand;

    engine::Button& retry = b.button(game, "RetryButton", [&hud] { hud.Btn_Retry(); });
    hud.retryBtn = &retry.gameObject();
    b.decal(retry.gameObject(), "RetryIcon");

    // Shown from start until the battle starts or the bonus card is granted.
    GameObject& hiding = b.node(game, "InGameHiding", false);
    hud.inGameHiding = &hiding;
    engine::Button& bonus = b.button(hiding, "BonusCardButton", [&hud] { hud.Btn_Bonus_Action_Card(); });
    b.decal(bonus.gameObject(), "BonusCardVideo");
    hud.bonusCardTxt = &b.text(bonus.gameObject(), "BonusCardText", true, true);
    // A lifted card rises past the bonus button at the right edge: the hand draws above it.
    handObj.transform().setAsLastSibling();
}

void BuildPopups(Builder& b, GameObject& root, GamePlayCanvas& hud) {
    // Notification pill in the upper third; its clip pops it in, holds and fades it out.
    GameObject& noti = b.image(root, "Notification").gameObject();
    noti.setActive(false);
    engine::CanvasGroup& group = noti.addComponent<engine::CanvasGroup>();
    hud.notiTxt = &b.text(noti, "NotificationText", true, false);
    hud.notiTxt->setWrap(true);
    noti.addComponent<EndAnimation>(&hud);
    engine::LegacyAnimation& notiAnim = noti.addComponent<engine::LegacyAnimation>();
    engine::Transform* notiT = &noti.transform();
    engine::AnimationClip clip("NotificationShow", 1.8f);
    clip.floatTrack([&group](float a) { group.setAlpha(a); },
                    {{0.0f, 0.0f}, {0.15f, 1.0f}, {1.5f, 1.0f}, {1.8f, 0.0f}});
    clip.vector3Track([notiT](const engine::Vector3& s) { notiT->setLocalScale(s); },
                      {{0.0f, engine::Vector3(0.7f)}, {0.12f, engine::Vector3(1.08f)}, {0.22f, engine::Vector3(1.0f)}});
    clip.event(1.8f, "HideNotification");
    notiAnim.addClip(std::move(clip));
    hud.notificationAnim = &notiAnim;

    // Offer card popup (rewarded).
    GameObject& offer = b.modal(root, "OfferCardPanel");
    hud.offerCardPanel = &offer;
    GameObject& offerBox = b.image(offer, "OfferBox").gameObject();
    b.text(offerBox, "OfferTitle", true, false);
    hud.offerCard_Img = &b.decal(offerBox, "OfferCardImage");
    hud.offerCard_Txt = &b.text(hud.offerCard_Img->gameObject(), "OfferCardValue", true, true);
    engine::Button& get = b.button(offerBox, "OfferGetButton", [&hud] { hud.Btn_GetOffer(); });
    b.decal(get.gameObject(), "OfferGetVideo");
    b.text(get.gameObject(), "OfferGetLabel", true, true);
    engine::Button& close = b.button(offerBox, "OfferCloseButton", [&hud] { hud.Show_Popup_Offer(false); });
    (void)close;

    // New card popup after a level that unlocks one.
    GameObject& fresh = b.modal(root, "NewCardPanel");
    hud.newCardPanel = &fresh;
    GameObject& freshBox = b.image(fresh, "NewCardBox").gameObject();
    b.text(freshBox, "NewCardTitle", true, false);
    hud.newCard_img = &b.decal(freshBox, "NewCardImage");
    hud.newCard_value = &b.text(hud.newCard_img->gameObject(), "NewCardValue", true, true);
    hud.newCard_name = &b.text(freshBox, "NewCardName", true, true);
    engine::Button& cont = b.button(freshBox, "NewCardCloseButton", [&hud] { hud.Btn_Close_NewCard(); });
    b.text(cont.gameObject(), "NewCardCloseLabel", true, true);
}

void BuildSettings(Builder& b, GameObject& root, GamePlayCanvas& hud) {
    GameObject& panel = b.modal(root, "SettingPanel");
    hud.settingPanel = &panel;
    GameObject& box = b.image(panel, "SettingBox").gameObject();
    b.text(box, "SettingTitle", true, false);
    const auto row = [&](const std::string& name, std::function<void()> action, GameObject*& on, GameObject*& off) {
        b.text(box, name + "Label", true, false);
        engine::Button& sw = b.button(box, name + "Button", std::move(action));
        on = &b.decal(sw.gameObject(), name + "On").gameObject();
        off = &b.decal(sw.gameObject(), name + "Off").gameObject();
    };
    row(
        "Sound", [&hud] { hud.SwitchStageSound(); }, hud.SoundOn, hud.SoundOff);
    row(
        "Vibration", [&hud] { hud.SwitchStageVibration(); }, hud.VibraOn, hud.vibraOff);
    engine::Button& close = b.button(box, "SettingCloseButton", [&hud] { hud.Btn_CloseSetting(); });
    b.text(close.gameObject(), "SettingCloseLabel", true, true);
}

void BuildCatalogue(Builder& b, GameObject& root, GamePlayCanvas& hud) {
    GameObject& panel = b.modal(root, "CataloguePanel");
    hud.cataloguePanel = &panel;
    b.text(panel, "CatalogueTitle", true, true);
    for (int i = 0; i < static_cast<int>(std::size(kCatalogueShowsValue)); ++i) {
        engine::Button& card =
            b.button(panel, "CatalogueCard_" + std::to_string(i), [&hud, i] { hud.OpenDescription(i); });
        b.text(card.gameObject(), "CatalogueName_" + std::to_string(i), true, true);
        if (kCatalogueShowsValue[i]) b.text(card.gameObject(), "CatalogueValue_" + std::to_string(i), true, true);
    }
    engine::Button& close = b.button(panel, "CatalogueCloseButton", [&hud] { hud.Btn_Close_CardPanel(); });
    b.text(close.gameObject(), "CatalogueCloseLabel", true, true);

    // The description popup over the catalogue; one entry per card kind.
    GameObject& desc = b.modal(panel, "DescPanel");
    hud.Desc_Panel = &desc;
    GameObject& box = b.image(desc, "DescBox").gameObject();
    for (int i = 0; i < static_cast<int>(std::size(kCatalogueShowsValue)); ++i) {
        GameObject& entry = b.node(box, "Desc_" + std::to_string(i), false);
        GameObject& picture = b.decal(entry, "DescImage_" + std::to_string(i)).gameObject();
        if (kCatalogueShowsValue[i]) b.text(picture, "DescValue_" + std::to_string(i), true, true);
        b.text(entry, "DescTitle_" + std::to_string(i), true, false);
        b.text(entry, "DescText_" + std::to_string(i), false, false).setWrap(true);
        hud.Desc_Card.push_back(&entry);
    }
    engine::Button& close2 = b.button(box, "DescCloseButton", [&hud] { hud.CloseDescription(); });
    b.text(close2.gameObject(), "DescCloseLabel", true, true);
}

void BuildTutorial(Builder& b, GameObject& root, GamePlayCanvas& hud) {
    GameObject& panel = b.node(root, "TutPanel", false);
    hud.tutPanel = &panel;
    engine::Image& hand = b.decal(panel, "TutHand");
    hud.handImg = &hand;
    hud.handAnim = hand.gameObject().getComponent<engine::RectTransform>();
}

}  // namespace

HandFan HandFanFor(int count) {
    // A card is 200 x 280 canvas units; its value stays inside the middle 132, and a neighbour
    // turned 3 degrees further leans up to 8 units over it at the top.
    constexpr float kHalfWidth = 100.0f, kHalfHeight = 140.0f, kValueHalf = 66.0f + 10.0f;
    constexpr float kReach = 1080.0f * 0.5f - 20.0f;  // the outer card's far corner stays on screen
    constexpr float kMaxStep = 210.0f;                // a short hand does not scatter
    if (count <= 1) return {};
    const float outer = static_cast<float>(count - 1) * 0.5f;
    const float tilt = glm::radians(outer * kFanDegrees);
    const float extent = kHalfWidth * std::cos(tilt) + kHalfHeight * std::sin(tilt);
    HandFan fan;
    fan.scale = std::min(1.0f, kReach / (outer * (kHalfWidth + kValueHalf) + extent));
    fan.step = std::min(kMaxStep, (kReach - fan.scale * extent) / outer);
    return fan;
}

GameObject& BuildHud(World& w) {
    GameObject& root = w.createObject("hud");
    GamePlayCanvas& hud = root.addComponent<GamePlayCanvas>();
    root.addComponent<engine::Canvas>(engine::CanvasRenderMode::ScreenSpace);
    Builder b{w};
    // Later siblings draw on top: panels, then popups, then the tutorial hand.
    BuildStartPanel(b, root, hud);
    BuildGamePanel(b, root, hud);
    BuildPopups(b, root, hud);
    BuildSettings(b, root, hud);
    BuildCatalogue(b, root, hud);
    BuildTutorial(b, root, hud);

    // The hand's anchor fans are placed above; everything else sits where the layout file says.
    std::vector<std::string> placedByCode;
    for (int n = 1; n <= 8; ++n) placedByCode.push_back("Anchors_" + std::to_string(n));
    ApplyLayoutFile(w, root, kHudLayoutFile, placedByCode);
    root.setActive(false);  // getting a screen does not open it
    return root;
}

void RegisterHudTemplate(World& w) { w.templates().registerTemplate("UI/UICGamePlay", BuildHud); }
