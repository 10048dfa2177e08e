#include "game/units/TemplateParts.h"

#include "engine/render/Renderers.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/units/BaseActor.h"
#include "game/units/FaceCamera.h"
#include "game/units/ModelLook.h"

namespace unit_templates {

std::shared_ptr<const engine::AnimatorController> MakeController(const std::string& name,
                                                                 std::vector<engine::AnimationEvent> attackEvents) {
    auto c = std::make_shared<engine::AnimatorController>();
    c->name = name;
    c->stateParameter = "Action";
    c->defaultValue = 0;
    auto state = [](int value, const char* clip, float duration, bool loop) {
        engine::AnimatorState s;
        s.value = value;
        s.clip.name = clip;
        s.clip.duration = duration;
        s.clip.loop = loop;
        return s;
    };
    c->states.push_back(state(0, "Idle", 1.0f, true));
    c->states.push_back(state(1, "Run", 0.6f, true));
    engine::AnimatorState attack = state(2, "Attack", 1.0f, true);
    // One clip per swing: at speed 1 / attackSpeed a clip lasts exactly attackSpeed seconds.
    attack.clip.speedParameter = "AtkSpd";
    attack.clip.events = std::move(attackEvents);
    c->states.push_back(std::move(attack));
    c->states.push_back(state(3, "Dance", 0.8f, true));
    c->states.push_back(state(4, "Die", 1.0f, false));
    return c;
}

ModelLook& AddPart(engine::World& w, engine::GameObject& parent, const std::string& name, const std::string& look,
                   engine::Vector3 localPos, engine::Vector4 colour) {
    engine::GameObject& part = w.createObject(name, &parent.transform());
    part.transform().setLocalPosition(localPos);
    return part.addComponent<ModelLook>(look, colour);
}

void AddShadow(engine::GameObject& go, float radius) { go.addComponent<engine::BlobShadow>(radius); }

void AddHealthBar(engine::World& w, BaseActor& unit, float height, float width) {
    // A world-space canvas 100 x 18 units, scaled to `width` world units above the unit: narrower
    // than the formation's spacing, so a crowd's bars do not merge into one wall.
    engine::GameObject& bar = w.createObject("HealthBar", &unit.gameObject().transform());
    bar.transform().setLocalPosition(engine::Vector3(0.0f, height, 0.0f));
    bar.transform().setLocalScale(engine::Vector3(width / 100.0f));
    bar.addComponent<FaceCamera>();
    auto& canvas = bar.addComponent<engine::Canvas>(engine::CanvasRenderMode::WorldSpace);
    canvas.rectTransform().setSizeDelta(engine::Vector2(100.0f, 18.0f));
    // The bar is only read: the pointer passes through it to the battlefield and the hand.

    engine::GameObject& back = w.createObject("Back", &bar.transform());
    auto& backImg = back.addComponent<engine::Image>(engine::Sprite("bar_back", engine::Vector2(100.0f, 18.0f)));
    backImg.setColor(engine::Color(0.1f, 0.1f, 0.1f, 0.8f));
    backImg.setRaycastTarget(false);
    backImg.rectTransform().setSizeDelta(engine::Vector2(100.0f, 18.0f));

    engine::GameObject& fill = w.createObject("Fill", &bar.transform());
    auto& fillImg = fill.addComponent<engine::Image>(engine::Sprite("bar_fill", engine::Vector2(96.0f, 14.0f)));
    fillImg.setType(engine::ImageType::Filled);
    fillImg.setRaycastTarget(false);
    fillImg.setFillMethod(engine::FillMethod::Horizontal);
    fillImg.setColor(unit.sideId == EnumPrefab::Prefab_PlayerSideActor ? engine::Color(0.25f, 0.85f, 0.3f)
                                                                       : engine::Color(0.9f, 0.25f, 0.2f));
    fillImg.rectTransform().setSizeDelta(engine::Vector2(96.0f, 14.0f));

    engine::GameObject& label = w.createObject("Text", &bar.transform());
    // The number rides on the bar, taller than it: from the stage view a bar is about 40 pixels
    // wide on a 591 x 1280 screen, and a font of the bar's own height would be 4 to 5 pixels.
    auto& text = label.addComponent<engine::Text>();
    text.setFontSize(36.0f);
    text.setBold(true);
    text.setOutline(true);
    text.setEffectColor(engine::Color(0.08f, 0.08f, 0.12f, 1.0f));
    text.setRaycastTarget(false);
    text.setAlignment(engine::TextAlignment::Center);
    text.rectTransform().setSizeDelta(engine::Vector2(140.0f, 44.0f));

    unit.healthBar = &bar;
    unit.healthImg = &fillImg;
    unit.healthText = &text;
}

}  // namespace unit_templates
