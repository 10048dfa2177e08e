#include "game/units/TemplateParts.h"

#include "engine/scene/World.h"
#include "game/units/BaseActor.h"
#include "game/units/HealthBarLook.h"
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

void AddHealthBar(engine::World& w, BaseActor& unit, float height) {
    engine::GameObject& bar = w.createObject("HealthBar", &unit.gameObject().transform());
    bar.transform().setLocalPosition(engine::Vector3(0.0f, height, 0.0f));
    bar.addComponent<ModelLook>("HealthBar", engine::Vector4(0.2f, 0.9f, 0.2f, 1.0f));
    unit.healthBar = &bar;
    unit.healthLook = &bar.addComponent<HealthBarLook>();
}

}  // namespace unit_templates
