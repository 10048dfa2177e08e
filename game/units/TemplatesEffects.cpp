// The projectile, the effects, the gold label, the used-card labels and the confetti.
#include <string>
#include <utility>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/scene/Templates.h"
#include "engine/scene/World.h"
#include "game/ui/EffectGold.h"
#include "game/units/ModelLook.h"
#include "game/units/TemplateParts.h"
#include "game/units/TubeWeap.h"
#include "game/units/UnitTemplates.h"

using engine::Vector3;
using engine::Vector4;

namespace {

void RegisterLook(engine::World& world, const std::string& key, std::string look, Vector4 colour, float scale) {
    world.templates().registerTemplate(key, [key, look, colour, scale](engine::World& w) -> engine::GameObject& {
        engine::GameObject& go = w.createObject(key);
        go.addComponent<ModelLook>(look, colour);
        go.transform().setLocalScale(Vector3(scale));
        return go;
    });
}

}  // namespace

void RegisterEffectTemplates(engine::World& world) {
    world.templates().registerTemplate("Prefab_TestTube", [](engine::World& w) -> engine::GameObject& {
        engine::GameObject& go = w.createObject("Prefab_TestTube");
        auto& weapon = go.addComponent<TubeWeap>();
        // Small and a trigger: it flies through the crowd and only reports what it touches.
        auto& trigger = go.addComponent<engine::SphereCollider>(0.2f);
        trigger.setTrigger(true);
        ModelLook& potion =
            unit_templates::AddPart(w, go, "Potion", "TestTube", Vector3(0.0f), Vector4(0.3f, 1.0f, 0.4f, 1.0f));
        weapon.potion_obj = &potion.gameObject();
        return go;
    });

    const std::vector<std::pair<const char*, Vector4>> effects = {
        {"Prefab_HitEffect", Vector4(1.0f, 0.9f, 0.4f, 1.0f)},       {"Prefab_MeteorEffect", Vector4(1.0f, 0.4f, 0.1f, 1.0f)},
        {"Prefab_PunchHitEffect", Vector4(1.0f, 1.0f, 1.0f, 1.0f)},  {"Prefab_TransformEffect", Vector4(0.9f, 0.9f, 1.0f, 1.0f)},
        {"Prefab_LightningEffect", Vector4(0.6f, 0.8f, 1.0f, 1.0f)}, {"Prefab_ExplosionEffect", Vector4(1.0f, 0.5f, 0.1f, 1.0f)},
        {"Prefab_TargetEffect", Vector4(1.0f, 0.2f, 0.2f, 1.0f)},    {"Prefab_Confetti", Vector4(1.0f, 0.8f, 0.9f, 1.0f)},
    };
    for (const auto& [key, colour] : effects) RegisterLook(world, key, std::string(key).substr(7), colour, 1.0f);

    world.templates().registerTemplate("Prefab_GoldEffect", [](engine::World& w) -> engine::GameObject& {
        engine::GameObject& go = w.createObject("Prefab_GoldEffect");
        auto& gold = go.addComponent<EffectGold>();
        ModelLook& text = unit_templates::AddPart(w, go, "Txt", "GoldText", Vector3(0.0f), Vector4(1.0f, 0.85f, 0.1f, 1.0f));
        gold.txtTrans = &text.gameObject().transform();
        return go;
    });
    RegisterLook(world, "Prefab_Txt_UsedCard", "UsedCardText", Vector4(1.0f), 1.0f);
    RegisterLook(world, "Prefab_Img_UsedCard", "UsedCardImage", Vector4(1.0f), 1.0f);
}
