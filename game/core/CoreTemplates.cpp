/*
 * Stores builder functions under string keys in the world's template registry; a builder runs
 * later, when its key is asked for, and returns the root of a new object tree.
 * RegisterCoreTemplates is the entry point, and the helpers above it each turn a few parameters
 * into one builder. Since builders outlive the call that registers them, they capture their
 * parameters by value. Cards, themes and screens differ mostly in those parameters, while the
 * castle has a builder of its own.
 */
#include "game/core/CoreTemplates.h"

#include <cmath>
#include <string>

#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Templates.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/art/models/Models.h"
#include "game/cards/ActionCard.h"
#include "game/cards/AddCard.h"
#include "game/cards/BaseCard.h"
#include "game/cards/CardAlignment.h"
#include "game/cards/CardFace.h"
#include "game/cards/ColorCard.h"
#include "game/cards/MultipleCard.h"
#include "game/cards/TransformCard.h"
#include "game/cards/UpgradeCard.h"
#include "game/core/Catalogue.h"
#include "game/levels/CastleDestroy.h"
#include "game/ui/EndScreenTemplates.h"
#include "game/ui/HudTemplate.h"
#include "game/ui/UICanvas.h"
#include "game/ui/UIID.h"
#include "game/units/ModelLook.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using engine::World;

// The position is in the parent's space, so the child follows when the parent is placed or moved.
GameObject& Child(World& w, GameObject& parent, const std::string& name, Vector3 local = Vector3(0.0f),
                  bool active = true) {
    GameObject& go = w.createObject(name, &parent.transform());
    go.transform().setLocalPosition(local);
    go.setActive(active);
    return go;
}

// Kind must derive from BaseCard: the new component is handled through a BaseCard reference, which
// lets one builder set up six card classes.
template <class Kind>
void RegisterCard(World& w, EnumPrefab id, CardType type, bool canAffectEnemy, EnumPrefab label) {
    w.templates().registerTemplate(std::string(EnumPrefabName(id)), [=](World& world) -> GameObject& {
        GameObject& root = world.createObject("card");
        BaseCard& card = root.addComponent<Kind>();
        card.type = type;
        // Only cards that harm or change a unit may pick enemies; copies are always player units.
        card.canAffectEnemy = canAffectEnemy;
        // The id of the label template is stored here, before the text widget below reuses the
        // name label and hides it.
        card.usedCard = label;
        card.img = CardFaceSprite(type);
        card.canvasGroup = &root.addComponent<engine::CanvasGroup>();  // the used card fades out
        // The picture is the widget the finger starts its drag on.
        root.addComponent<engine::Image>(engine::Sprite(card.img, engine::Vector2(200.0f, 280.0f)));
        // Same size as the sprite, so the picture is not stretched. The pointer is used at once,
        // so the root must have its RectTransform by now.
        root.getComponent<engine::RectTransform>()->setSizeDelta(engine::Vector2(200.0f, 280.0f));
        // The value sits in the picture's dark middle box (canvas units from the card's centre).
        GameObject& value = Child(world, root, "Value");
        engine::RectTransform& valueRect = engine::requireRectTransform(value);
        // With a centred pivot the box reaches 66 units to each side, 40 up and 70 down, well
        // inside the card's 100 and 140.
        valueRect.setAnchoredPosition(engine::Vector2(0.0f, -15.0f));
        valueRect.setSizeDelta(engine::Vector2(132.0f, 110.0f));
        engine::Text& label = value.addComponent<engine::Text>();
        label.setFontSize(kCardValueFontSize);
        label.setBold(true);
        label.setWrap(false);
        label.setColor(engine::Color(1.0f, 1.0f, 1.0f, 1.0f));
        label.setOutline(true);
        label.setEffectColor(engine::Color(0.1f, 0.1f, 0.15f, 1.0f));
        label.setRaycastTarget(false);  // a press on the number is a press on the card
        return root;
    });
}

void RegisterTheme(World& w, EnumPrefab id, ThemeKind kind, const std::string& look, engine::Vector4 colour) {
    // look is captured as a copy because the caller's string is a temporary that is gone before
    // the builder runs.
    w.templates().registerTemplate(std::string(EnumPrefabName(id)), [kind, look, colour](World& world) -> GameObject& {
        GameObject& root = world.createObject("theme");
        root.addComponent<ModelLook>("theme:" + look, colour);
        buildTheme(world, kind, &root.transform());
        return root;
    });
}

// Offsets are local. With the root at z 49, the gate volume covers z 43.5 to 44.5 and the root's
// own zone 44.5 to 45.5, so units marching towards higher z reach the gate first; GatePoint lies
// at z 46 and TargetPoint at z 51.
GameObject& BuildCastle(World& w) {
    // Placed at (0, 0, 49): the gate faces the army's last march (about z 30 to 54).
    GameObject& root = w.createObject("castle");
    root.addComponent<ModelLook>("castle", engine::Vector4(0.6f, 0.55f, 0.5f, 1.0f));
    // Both volumes float just above the ground: any collider counts, and the ground is one.
    auto& zone = root.addComponent<engine::BoxCollider>(Vector3(14.0f, 2.6f, 1.0f));
    // Centre 1.5 and height 2.6 give y 0.2 to 2.8, clear of the ground collider, whose top is at y
    // 0.
    zone.setCenter(Vector3(0.0f, 1.5f, -4.0f));
    zone.setTrigger(true);
    CastleDestroy& castle = root.addComponent<CastleDestroy>();
    GameObject& gate = Child(w, root, "Gate", Vector3(0.0f, 0.0f, -5.0f));
    gate.setTag(Constant::CASTLE_DESTROY_TAG);
    auto& gateZone = gate.addComponent<engine::BoxCollider>(Vector3(14.0f, 2.6f, 1.0f));
    gateZone.setCenter(Vector3(0.0f, 1.5f, 0.0f));
    gateZone.setTrigger(true);
    castle.gatePoint = &Child(w, root, "GatePoint", Vector3(0.0f, 0.0f, -3.0f)).transform();
    castle.targetPoint = &Child(w, root, "TargetPoint", Vector3(0.0f, 0.0f, 2.0f)).transform();
    GameObject& flag = Child(w, root, "Flag", Vector3(0.0f, 8.0f, 0.0f));
    flag.addComponent<ModelLook>("flag", engine::Vector4(0.9f, 0.1f, 0.1f, 1.0f));
    castle.flag = &flag;
    // The walls sit so that their wooden gate is where the gate volume is; the banner hangs under
    // the flag object so that it shows (and moves) with it.
    GameObject& model = buildCastle(w, &root.transform());
    model.transform().setLocalPosition(Vector3(0.0f, 0.0f, -4.25f));
    // Moving the child changes the model's child list during the walk over it, so the loop has to
    // stop right after the move.
    for (engine::Transform* child : model.transform().children())
        if (child->gameObject().name() == "Flag") {
            child->setParent(&flag.transform(), true);
            break;
        }
    return root;
}

// The root is switched off before it is returned, so a new screen stays hidden until something
// activates it.
void RegisterScreen(World& w, UIID id, bool destroyOnClose) {
    w.templates().registerTemplate("UI/" + std::string(UIIDName(id)), [destroyOnClose](World& world) -> GameObject& {
        GameObject& root = world.createObject("screen");
        root.addComponent<UICanvas>().IsDestroyOnClose = destroyOnClose;
        root.setActive(false);
        return root;
    });
}

}  // namespace

void RegisterCoreTemplates(World& w) {
    // Multiple and Add cards leave a text label when used, the other four an image label.
    constexpr EnumPrefab kTxt = EnumPrefab::Prefab_Txt_UsedCard;
    constexpr EnumPrefab kImg = EnumPrefab::Prefab_Img_UsedCard;
    RegisterCard<MultipleCard>(w, EnumPrefab::Prefab_Multiple_Card, CardType::Multiple, false, kTxt);
    RegisterCard<AddCard>(w, EnumPrefab::Prefab_Add_Card, CardType::Add, false, kTxt);
    RegisterCard<TransformCard>(w, EnumPrefab::Prefab_Transform_Card, CardType::Transform, true, kImg);
    RegisterCard<ActionCard>(w, EnumPrefab::Prefab_Action_Card, CardType::Action, true, kImg);
    RegisterCard<ColorCard>(w, EnumPrefab::Prefab_Color_Card, CardType::Color, false, kImg);
    RegisterCard<UpgradeCard>(w, EnumPrefab::Prefab_Upgrade_Card, CardType::Upgrade, false, kImg);
    RegisterTheme(w, EnumPrefab::Prefab_Theme_Forest, ThemeKind::Forest, "forest", {0.30f, 0.55f, 0.25f, 1.0f});
    RegisterTheme(w, EnumPrefab::Prefab_Theme_Desert, ThemeKind::Desert, "desert", {0.85f, 0.75f, 0.45f, 1.0f});
    RegisterTheme(w, EnumPrefab::Prefab_Theme_Snow, ThemeKind::Snow, "snow", {0.92f, 0.95f, 1.0f, 1.0f});
    // Registered under a literal name, so a lookup must use exactly this spelling.
    w.templates().registerTemplate("Prefab_Castle", BuildCastle);
    RegisterHudTemplate(w);
    RegisterEndScreenTemplates(w);
    RegisterScreen(w, UIID::UICBlockRaycast, false);
}
