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
#include "game/Game.h"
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
constexpr Color kInk = Color::fromBytes(40, 44, 64);

// One built-in entry: anchor preset, anchored position, size, and optionally a sprite and a text.
WidgetLayout At(const char* anchor, Vector2 position, Vector2 size, std::string sprite = {}, std::string text = {},
                float fontSize = 0.0f) {
    WidgetLayout l;
    const auto preset = ScreenLayout::anchorPreset(anchor);
    l.anchorMin = preset->first;
    l.anchorMax = preset->second;
    // Bars and edges pivot on the edge they hang from, so their positions read as margins.
    const Vector2 pivot = (preset->first + preset->second) * 0.5f;
    l.pivot = Vector2(preset->first.x == 0.0f && preset->second.x == 1.0f ? 0.5f : pivot.x,
                      preset->first.y == 0.0f && preset->second.y == 1.0f ? 0.5f : pivot.y);
    l.position = position;
    l.size = size;
    if (!sprite.empty()) l.sprite = std::move(sprite);
    if (!text.empty()) l.text = std::move(text);
    if (fontSize > 0.0f) l.fontSize = fontSize;
    return l;
}

WidgetLayout Centred(Vector2 position, Vector2 size, std::string sprite = {}, std::string text = {},
                     float fontSize = 0.0f) {
    return At("center", position, size, std::move(sprite), std::move(text), fontSize);
}

WidgetLayout Stretch() {
    WidgetLayout l = At("stretch", Vector2(0.0f), Vector2(0.0f));
    l.pivot = Vector2(0.5f, 0.5f);
    return l;
}

WidgetLayout Coloured(WidgetLayout l, Color c) {
    l.colour = c;
    return l;
}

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

struct CatalogueEntry {
    const char* sprite;
    const char* title;
    const char* text;
    const char* value;  ///< the number the card face leaves room for; "" = none
};

// One description per card kind, in the catalogue's order.
constexpr CatalogueEntry kCatalogue[] = {
    {"card_multiply", "Multiply", "Every monster in the circle is copied: x3 turns each one into three.", "x3"},
    {"card_add", "Add", "More monsters join the ones in the circle: +5 adds five of their kind.", "+5"},
    {"card_upgrade", "Upgrade", "Every monster in the circle gains health for the fights ahead.", ""},
    {"card_transform", "Transform", "Enemies in the circle turn into harmless sheep.", ""},
    {"card_action", "Lightning", "A bolt from the sky knocks out every enemy in the circle.", ""},
    {"card_color_blue", "Colour", "Monsters in the circle take on the card's colour and its fighting style.", ""},
};

void BuildStartPanel(Builder& b, GameObject& root, GamePlayCanvas& hud) {
    GameObject& start = b.node(root, "StartPanel");
    hud.startPanel = &start;
    // Top bar: settings, level, gold, catalogue, progress.
    GameObject& upper = b.node(start, "UpperPanel");
    hud.upperPanel = upper.getComponent<engine::RectTransform>();
    engine::Button& setting = b.button(upper, "SettingButton", [&hud] { hud.Btn_OpenSetting(); });
    b.decal(setting.gameObject(), "SettingIcon");
    hud.levelTxt = &b.text(upper, "LevelText", true, true);
    GameObject& goldPill = b.image(upper, "GoldPill").gameObject();
    b.decal(goldPill, "GoldIcon");
    hud.goldTxt = &b.text(goldPill, "GoldText", true, false);
    hud.goldTxt->setColor(kInk);
    hud.goldTxt->setAlignment(engine::TextAlignment::Right);
    engine::Button& catalogue = b.button(upper, "CatalogueButton", [&hud] { hud.Btn_OpenCard_Panel(); });
    b.decal(catalogue.gameObject(), "CatalogueIcon");
    GameObject& progress = b.image(upper, "ProgressBar").gameObject();
    hud.last_boss_img = &b.decal(progress, "LastBoss");
    hud.next_boss_img = &b.decal(progress, "NextBoss");
    for (int i = 0; i < 10; ++i) hud.progress_imgs.push_back(&b.decal(progress, "Progress_" + std::to_string(i)));
    hud.bosses = {SpriteOf("boss_brontle"), SpriteOf("boss_vesk"), SpriteOf("boss_pellow")};
    hud.finishLevel_sprite = SpriteOf("progress_done");
    hud.unfinishLevel_sprite = SpriteOf("progress_todo");
    hud.last_boss_img->setSprite(SpriteOf("boss_brontle"));
    hud.last_boss_img->setColor(Color(1.0f, 1.0f, 1.0f, 0.55f));  // the beaten one, faded

    // Bottom bar: the two upgrades and start.
    GameObject& lower = b.node(start, "LowerPanel");
    hud.lowerPanel = lower.getComponent<engine::RectTransform>();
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
    const auto field = [&](const std::string& name, const std::string& hint) {
        GameObject& go = b.image(cheat, name).gameObject();
        engine::InputField& f = go.addComponent<engine::InputField>();
        f.setContentType(engine::InputContentType::IntegerNumber);
        f.setCharacterLimit(9);
        engine::Text& value = b.text(go, name + "Text", true, false);
        value.setColor(kInk);
        engine::Text& placeholder = b.text(go, name + "Hint", false, false);
        placeholder.setText(hint);
        placeholder.setColor(Color::fromBytes(120, 124, 140));
        f.setTextComponent(&value);
        f.setPlaceholder(&placeholder);
        return &f;
    };
    hud.levelCheat_if = field("LevelCheatField", "level");
    hud.goldCheat_if = field("GoldCheatField", "gold");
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
        // Fewer cards spread wider, so a short hand does not huddle in the middle.
        const float step = n == 1 ? 0.0f : std::min(210.0f, 860.0f / static_cast<float>(n - 1));
        for (int i = 0; i < n; ++i) {
            const float offset = static_cast<float>(i) - static_cast<float>(n - 1) * 0.5f;
            GameObject& anchor = b.node(set, "Anchor_" + std::to_string(i));
            anchor.transform().setLocalPosition(engine::Vector3(offset * step, -offset * offset * 2.0f, 0.0f));
            anchor.transform().setLocalEulerAngles(engine::Vector3(0.0f, 0.0f, -offset * 3.0f));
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
    hud.bonusCardTxt->setText("x3");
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
    b.text(offerBox, "OfferTitle", true, false).setColor(kInk);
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
    b.text(freshBox, "NewCardTitle", true, false).setColor(kInk);
    hud.newCard_img = &b.decal(freshBox, "NewCardImage");
    engine::Button& cont = b.button(freshBox, "NewCardCloseButton", [&hud] { hud.Btn_Close_NewCard(); });
    b.text(cont.gameObject(), "NewCardCloseLabel", true, true);
}

void BuildSettings(Builder& b, GameObject& root, GamePlayCanvas& hud) {
    GameObject& panel = b.modal(root, "SettingPanel");
    hud.settingPanel = &panel;
    GameObject& box = b.image(panel, "SettingBox").gameObject();
    b.text(box, "SettingTitle", true, false).setColor(kInk);
    const auto row = [&](const std::string& name, std::function<void()> action, GameObject*& on, GameObject*& off) {
        b.text(box, name + "Label", true, false).setColor(kInk);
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
    for (int i = 0; i < static_cast<int>(std::size(kCatalogue)); ++i) {
        engine::Button& card =
            b.button(panel, "CatalogueCard_" + std::to_string(i), [&hud, i] { hud.OpenDescription(i); });
        b.text(card.gameObject(), "CatalogueName_" + std::to_string(i), true, true);
        if (*kCatalogue[i].value) b.text(card.gameObject(), "CatalogueValue_" + std::to_string(i), true, true);
    }
    engine::Button& close = b.button(panel, "CatalogueCloseButton", [&hud] { hud.Btn_Close_CardPanel(); });
    b.text(close.gameObject(), "CatalogueCloseLabel", true, true);

    // The description popup over the catalogue; one entry per card kind.
    GameObject& desc = b.modal(panel, "DescPanel");
    hud.Desc_Panel = &desc;
    GameObject& box = b.image(desc, "DescBox").gameObject();
    for (int i = 0; i < static_cast<int>(std::size(kCatalogue)); ++i) {
        GameObject& entry = b.node(box, "Desc_" + std::to_string(i), false);
        GameObject& picture = b.decal(entry, "DescImage_" + std::to_string(i)).gameObject();
        if (*kCatalogue[i].value) b.text(picture, "DescValue_" + std::to_string(i), true, true);
        b.text(entry, "DescTitle_" + std::to_string(i), true, false).setColor(kInk);
        engine::Text& text = b.text(entry, "DescText_" + std::to_string(i), false, false);
        text.setColor(kInk);
        text.setWrap(true);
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

ScreenLayout HudLayout() {
    std::vector<std::pair<std::string, WidgetLayout>> l;
    const auto add = [&l](const std::string& name, WidgetLayout entry) { l.emplace_back(name, std::move(entry)); };
    const Color white = Color::white();
    // Start panel: top bar.
    add("StartPanel", Stretch());
    add("UpperPanel", At("top-stretch", Vector2(0.0f), Vector2(0.0f, 420.0f)));
    add("SettingButton", At("top-left", Vector2(40.0f, -60.0f), Vector2(150.0f, 150.0f), "button_blue"));
    add("SettingIcon", Centred(Vector2(0.0f, 6.0f), Vector2(96.0f, 96.0f), "icon_gear"));
    add("LevelText", At("top", Vector2(0.0f, -74.0f), Vector2(420.0f, 120.0f), "", "Level 1", 76.0f));
    add("GoldPill", At("top-right", Vector2(-40.0f, -72.0f), Vector2(280.0f, 120.0f), "panel_light"));
    add("GoldIcon", At("left", Vector2(16.0f, 0.0f), Vector2(92.0f, 92.0f), "icon_coin"));
    add("GoldText", At("right", Vector2(-22.0f, 0.0f), Vector2(160.0f, 90.0f), "", "0", 54.0f));
    add("CatalogueButton", At("top-right", Vector2(-40.0f, -224.0f), Vector2(150.0f, 150.0f), "button_purple"));
    add("CatalogueIcon", Centred(Vector2(0.0f, 6.0f), Vector2(96.0f, 96.0f), "icon_catalogue"));
    // Beside the catalogue button, above the enemies the player is about to meet.
    add("ProgressBar", At("top-left", Vector2(40.0f, -236.0f), Vector2(820.0f, 150.0f), "panel"));
    add("LastBoss", At("left", Vector2(8.0f, 0.0f), Vector2(136.0f, 136.0f), "boss_brontle"));
    add("NextBoss", At("right", Vector2(-8.0f, 0.0f), Vector2(136.0f, 136.0f), "boss_brontle"));
    for (int i = 0; i < 10; ++i)
        add("Progress_" + std::to_string(i),
            Centred(Vector2(-238.5f + 53.0f * static_cast<float>(i), 0.0f), Vector2(46.0f, 46.0f), "progress_todo"));
    // Start panel: bottom bar.
    // The bottom 168 units are the ad banner's: nothing to press goes under it.
    add("LowerPanel", At("bottom-stretch", Vector2(0.0f), Vector2(0.0f, 700.0f)));
    const float upgradeX[] = {-262.0f, 262.0f};
    const char* upgradeSprite[] = {"button_yellow", "button_orange"};
    const char* upgradeIcon[] = {"icon_coin", "icon_power"};
    const char* upgradeTitle[] = {"INCOME", "POWER"};
    for (int k = 0; k < 2; ++k) {
        const std::string p = "Upgrade" + std::to_string(k + 1);
        add(p + "Button", At("bottom", Vector2(upgradeX[k], 420.0f), Vector2(480.0f, 250.0f), upgradeSprite[k]));
        add(p + "Icon", At("left", Vector2(24.0f, 12.0f), Vector2(120.0f, 120.0f), upgradeIcon[k]));
        add(p + "Title",
            Coloured(At("top", Vector2(60.0f, -22.0f), Vector2(300.0f, 64.0f), "", upgradeTitle[k], 52.0f), white));
        add(p + "Level",
            Coloured(At("center", Vector2(60.0f, 4.0f), Vector2(300.0f, 56.0f), "", "Level 1", 44.0f), white));
        add(p + "Price", At("bottom", Vector2(60.0f, 26.0f), Vector2(300.0f, 72.0f)));
        add(p + "Coin", At("left", Vector2(10.0f, 0.0f), Vector2(64.0f, 64.0f), "icon_coin"));
        add(p + "Ads", At("left", Vector2(10.0f, 0.0f), Vector2(64.0f, 64.0f), "icon_video"));
        add(p + "Cost", Coloured(At("left", Vector2(86.0f, 0.0f), Vector2(210.0f, 64.0f), "", "50", 52.0f), white));
    }
    add("StartButton", At("bottom", Vector2(0.0f, 200.0f), Vector2(680.0f, 190.0f), "button_green"));
    add("StartLabel", Coloured(Stretch(), white));
    l.back().second.text = "START";
    l.back().second.fontSize = 96.0f;
    // Developer panel (developer builds only): mid-screen, where the start panel leaves room.
    add("CheatLevelPanel", Centred(Vector2(0.0f, 40.0f), Vector2(900.0f, 190.0f), "panel"));
    add("LevelCheatField", At("left", Vector2(30.0f, 0.0f), Vector2(300.0f, 140.0f), "panel_light"));
    add("LevelCheatFieldText", Coloured(Stretch(), kInk));
    l.back().second.fontSize = 56.0f;
    add("LevelCheatFieldHint", Stretch());
    l.back().second.fontSize = 48.0f;
    add("GoldCheatField", Centred(Vector2(-10.0f + 0.0f, 0.0f), Vector2(300.0f, 140.0f), "panel_light"));
    add("GoldCheatFieldText", Coloured(Stretch(), kInk));
    l.back().second.fontSize = 56.0f;
    add("GoldCheatFieldHint", Stretch());
    l.back().second.fontSize = 48.0f;
    add("CheatGoButton", At("right", Vector2(-30.0f, 0.0f), Vector2(200.0f, 140.0f), "button_red"));
    add("CheatGoLabel", Coloured(Stretch(), white));
    l.back().second.text = "GO";
    l.back().second.fontSize = 60.0f;

    // In-game panel.
    add("GamePanel", Stretch());
    // Cards and anchors sit at local positions around the hand's centre: its pivot is there too,
    // so the resting cards' centres are 340 above the bottom edge, clear of the banner.
    WidgetLayout handLayout = At("bottom", Vector2(0.0f, 340.0f), Vector2(1000.0f, 300.0f));
    handLayout.pivot = Vector2(0.5f, 0.5f);
    add("Hand", handLayout);
    add("Cards", Centred(Vector2(0.0f), Vector2(0.0f)));
    add("SpawnPoint", Centred(Vector2(0.0f, -420.0f), Vector2(0.0f)));
    add("ControlPoint", Centred(Vector2(0.0f, -200.0f), Vector2(0.0f)));
    add("RetryButton", At("top-right", Vector2(-40.0f, -60.0f), Vector2(150.0f, 150.0f), "button_red"));
    add("RetryIcon", Centred(Vector2(0.0f, 6.0f), Vector2(96.0f, 96.0f), "icon_retry"));
    add("InGameHiding", Stretch());
    add("BonusCardButton", At("bottom-right", Vector2(-30.0f, 520.0f), Vector2(170.0f, 238.0f), "card_bg_multiply"));
    add("BonusCardVideo", At("top", Vector2(0.0f, -18.0f), Vector2(84.0f, 84.0f), "icon_video"));
    add("BonusCardText", Coloured(At("bottom", Vector2(0.0f, 30.0f), Vector2(150.0f, 100.0f), "", "x3", 80.0f), white));

    // Notification.
    // Under the top row, above where the enemies stand in the stage view.
    add("Notification", At("top", Vector2(0.0f, -250.0f), Vector2(900.0f, 140.0f), "panel_light"));
    add("NotificationText", Coloured(Centred(Vector2(0.0f), Vector2(840.0f, 120.0f), "", "", 50.0f), kInk));

    // Offer popup.
    add("OfferCardPanel", Stretch());
    add("OfferBox", Centred(Vector2(0.0f, 60.0f), Vector2(760.0f, 920.0f), "panel"));
    add("OfferTitle",
        Coloured(At("top", Vector2(0.0f, -60.0f), Vector2(660.0f, 100.0f), "", "Special card!", 72.0f), white));
    add("OfferCardImage", Centred(Vector2(0.0f, 60.0f), Vector2(280.0f, 392.0f), "card_transform"));
    // The card's value in its picture's middle box, as on a dealt card (this picture is 1.4 times as large).
    add("OfferCardValue", Coloured(Centred(Vector2(0.0f, -21.0f), Vector2(185.0f, 154.0f), "", "", 90.0f), white));
    add("OfferGetButton", At("bottom", Vector2(0.0f, 60.0f), Vector2(460.0f, 170.0f), "button_green"));
    add("OfferGetVideo", At("left", Vector2(30.0f, 0.0f), Vector2(90.0f, 90.0f), "icon_video"));
    add("OfferGetLabel",
        Coloured(At("right", Vector2(-40.0f, 0.0f), Vector2(270.0f, 110.0f), "", "GET", 80.0f), white));
    add("OfferCloseButton", At("top-right", Vector2(40.0f, 40.0f), Vector2(140.0f, 140.0f), "icon_close"));

    // New-card popup.
    add("NewCardPanel", Stretch());
    add("NewCardBox", Centred(Vector2(0.0f, 60.0f), Vector2(760.0f, 920.0f), "panel"));
    add("NewCardTitle",
        Coloured(At("top", Vector2(0.0f, -60.0f), Vector2(660.0f, 100.0f), "", "New card!", 76.0f), white));
    add("NewCardImage", Centred(Vector2(0.0f, 60.0f), Vector2(280.0f, 392.0f)));
    add("NewCardCloseButton", At("bottom", Vector2(0.0f, 60.0f), Vector2(460.0f, 170.0f), "button_green"));
    add("NewCardCloseLabel", Coloured(Stretch(), white));
    l.back().second.text = "CONTINUE";
    l.back().second.fontSize = 64.0f;

    // Settings.
    add("SettingPanel", Stretch());
    add("SettingBox", Centred(Vector2(0.0f, 60.0f), Vector2(800.0f, 860.0f), "panel"));
    add("SettingTitle",
        Coloured(At("top", Vector2(0.0f, -60.0f), Vector2(700.0f, 110.0f), "", "Settings", 84.0f), white));
    add("SoundLabel", Coloured(Centred(Vector2(-150.0f, 150.0f), Vector2(360.0f, 100.0f), "", "Sound", 64.0f), white));
    add("SoundButton", Centred(Vector2(200.0f, 150.0f), Vector2(200.0f, 160.0f), "button_blue"));
    add("SoundOn", Centred(Vector2(0.0f, 6.0f), Vector2(104.0f, 104.0f), "icon_sound_on"));
    add("SoundOff", Centred(Vector2(0.0f, 6.0f), Vector2(104.0f, 104.0f), "icon_sound_off"));
    add("VibrationLabel",
        Coloured(Centred(Vector2(-150.0f, -60.0f), Vector2(360.0f, 100.0f), "", "Vibration", 64.0f), white));
    add("VibrationButton", Centred(Vector2(200.0f, -60.0f), Vector2(200.0f, 160.0f), "button_blue"));
    add("VibrationOn", Centred(Vector2(0.0f, 6.0f), Vector2(104.0f, 104.0f), "icon_vibration_on"));
    add("VibrationOff", Centred(Vector2(0.0f, 6.0f), Vector2(104.0f, 104.0f), "icon_vibration_off"));
    add("SettingCloseButton", At("bottom", Vector2(0.0f, 60.0f), Vector2(440.0f, 160.0f), "button_green"));
    add("SettingCloseLabel", Coloured(Stretch(), white));
    l.back().second.text = "CLOSE";
    l.back().second.fontSize = 64.0f;

    // Catalogue: a 3 × 2 grid of the card kinds.
    add("CataloguePanel", Stretch());
    add("CatalogueTitle",
        Coloured(At("top", Vector2(0.0f, -170.0f), Vector2(900.0f, 130.0f), "", "Cards", 100.0f), white));
    for (int i = 0; i < static_cast<int>(std::size(kCatalogue)); ++i) {
        const float x = -330.0f + 330.0f * static_cast<float>(i % 3);
        const float y = 330.0f - 520.0f * static_cast<float>(i / 3);
        add("CatalogueCard_" + std::to_string(i),
            Centred(Vector2(x, y), Vector2(260.0f, 364.0f), kCatalogue[i].sprite));
        add("CatalogueName_" + std::to_string(i),
            Coloured(At("bottom", Vector2(0.0f, -80.0f), Vector2(300.0f, 70.0f), "", kCatalogue[i].title, 48.0f),
                     white));
        if (*kCatalogue[i].value)
            add("CatalogueValue_" + std::to_string(i),
                Coloured(Centred(Vector2(0.0f, -20.0f), Vector2(200.0f, 110.0f), "", kCatalogue[i].value, 84.0f),
                         white));
    }
    add("CatalogueCloseButton", At("bottom", Vector2(0.0f, 210.0f), Vector2(440.0f, 160.0f), "button_green"));
    add("CatalogueCloseLabel", Coloured(Stretch(), white));
    l.back().second.text = "CLOSE";
    l.back().second.fontSize = 64.0f;
    add("DescPanel", Stretch());
    add("DescBox", Centred(Vector2(0.0f, 40.0f), Vector2(860.0f, 1000.0f), "panel_light"));
    for (int i = 0; i < static_cast<int>(std::size(kCatalogue)); ++i) {
        const std::string n = std::to_string(i);
        add("Desc_" + n, Stretch());
        add("DescImage_" + n, At("top", Vector2(0.0f, -50.0f), Vector2(240.0f, 336.0f), kCatalogue[i].sprite));
        if (*kCatalogue[i].value)
            add("DescValue_" + n,
                Coloured(Centred(Vector2(0.0f, -20.0f), Vector2(200.0f, 110.0f), "", kCatalogue[i].value, 80.0f),
                         white));
        add("DescTitle_" + n,
            At("top", Vector2(0.0f, -410.0f), Vector2(760.0f, 100.0f), "", kCatalogue[i].title, 76.0f));
        add("DescText_" + n, At("top", Vector2(0.0f, -520.0f), Vector2(740.0f, 240.0f), "", kCatalogue[i].text, 46.0f));
    }
    add("DescCloseButton", At("bottom", Vector2(0.0f, 50.0f), Vector2(400.0f, 150.0f), "button_blue"));
    add("DescCloseLabel", Coloured(Stretch(), white));
    l.back().second.text = "OK";
    l.back().second.fontSize = 64.0f;

    // Tutorial hand: its tip sits at the anchored position (the pivot is the fingertip).
    add("TutPanel", Stretch());
    WidgetLayout hand = Centred(Vector2(-45.0f, -500.0f), Vector2(160.0f, 200.0f), "tutorial_hand");
    hand.pivot = Vector2(0.38f, 0.95f);
    add("TutHand", hand);
    return ScreenLayout(std::move(l));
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

    ScreenLayout layout = HudLayout();
    layout.loadFile(ContentDir(w) + "/ui/hud.json", w.log());
    layout.applyTree(root, w.log());
    root.setActive(false);  // getting a screen does not open it
    return root;
}

void RegisterHudTemplate(World& w) { w.templates().registerTemplate("UI/UICGamePlay", BuildHud); }
