// The projectile, the effects, the gold label, the used-card labels and the confetti.
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/anim/LegacyAnimation.h"
#include "engine/physics/Collider.h"
#include "engine/render/Renderers.h"
#include "engine/scene/Templates.h"
#include "engine/scene/World.h"
#include "game/art/models/Models.h"
#include "game/cards/UsedCard.h"
#include "game/ui/EffectGold.h"
#include "game/units/ModelLook.h"
#include "game/units/TemplateParts.h"
#include "game/units/TubeWeap.h"
#include "game/units/UnitTemplates.h"

using engine::Vector3;
using engine::Vector4;

namespace {

// An effect plays each time its object is enabled, so pooled effects replay on every reuse.
void RegisterEffect(engine::World& world, const std::string& key, EffectKind kind, Vector4 colour) {
    // The captures are copies because the builder runs later, when an object is made from the
    // template, long after the arguments of this call are gone.
    world.templates().registerTemplate(key, [key, kind, colour](engine::World& w) -> engine::GameObject& {
        engine::GameObject& go = w.createObject(key);
        // Drops the seven characters of "Prefab_", so "Prefab_HitEffect" gets the look
        // "HitEffect". Each key must therefore carry that prefix; one shorter than seven
        // characters would make substr throw.
        go.addComponent<ModelLook>(key.substr(7), colour);
        buildEffect(w, kind, &go.transform());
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
        buildTestTube(w, &potion.gameObject().transform());
        // Bigger in flight than in the hand, so a throw reads over the crowd.
        potion.gameObject().transform().setLocalScale(Vector3(1.8f));
        // The weapon refers to the child, not to the projectile itself. The 1.8 scale is on that
        // child too, so the trigger on the parent keeps its 0.2 radius however large the tube is
        // drawn.
        weapon.potion_obj = &potion.gameObject();
        return go;
    });

    // Key, shape and colour of each plain effect. A new one needs only a row here, provided its
    // key starts with "Prefab_" and buildEffect knows its kind.
    const std::vector<std::tuple<const char*, EffectKind, Vector4>> effects = {
        {"Prefab_HitEffect", EffectKind::Hit, Vector4(1.0f, 0.9f, 0.4f, 1.0f)},
        {"Prefab_MeteorEffect", EffectKind::Meteor, Vector4(1.0f, 0.4f, 0.1f, 1.0f)},
        {"Prefab_PunchHitEffect", EffectKind::PunchHit, Vector4(1.0f, 1.0f, 1.0f, 1.0f)},
        {"Prefab_TransformEffect", EffectKind::Transform, Vector4(0.9f, 0.9f, 1.0f, 1.0f)},
        {"Prefab_LightningEffect", EffectKind::Lightning, Vector4(0.6f, 0.8f, 1.0f, 1.0f)},
        {"Prefab_ExplosionEffect", EffectKind::Explosion, Vector4(1.0f, 0.5f, 0.1f, 1.0f)},
        {"Prefab_TargetEffect", EffectKind::Target, Vector4(1.0f, 0.2f, 0.2f, 1.0f)},
        {"Prefab_Confetti", EffectKind::Confetti, Vector4(1.0f, 0.8f, 0.9f, 1.0f)},
    };
    for (const auto& [key, kind, colour] : effects) RegisterEffect(world, key, kind, colour);

    world.templates().registerTemplate("Prefab_GoldEffect", [](engine::World& w) -> engine::GameObject& {
        engine::GameObject& go = w.createObject("Prefab_GoldEffect");
        auto& gold = go.addComponent<EffectGold>();
        ModelLook& text =
            unit_templates::AddPart(w, go, "Txt", "GoldText", Vector3(0.0f), Vector4(1.0f, 0.85f, 0.1f, 1.0f));
        engine::GameObject& label = text.gameObject();
        auto& words = label.addComponent<engine::TextRenderer>("+0$");
        // Replaces the label's default look; the alpha of this colour is what the fade track below
        // drives, so it starts at 1.
        words.colour = Vector4(0.992f, 0.878f, 0.278f, 1.0f);
        words.outlineColour = Vector4(0.231f, 0.165f, 0.02f, 1.0f);
        words.height = 0.7f;
        gold.txtTrans = &label.transform();
        gold.goldTxt = &words;
        // Pops in, rises about a unit and a half, fades over its last half second.
        engine::Handle<engine::Transform> t(label.transform());
        // The tracks hold handles, not references, and test them before each write, so a clip that
        // outlives the label writes nothing.
        engine::Handle<engine::TextRenderer> r(words);
        engine::AnimationClip rise(EffectGold::kRiseClip, 1.25f);
        // Fast, then slow: the first unit takes 0.45 s, about 2.2 units a second on average, and
        // the last half unit takes 0.8 s, about 0.6 a second.
        rise.vector3Track(
            [t](const Vector3& p) {
                if (t) t->setLocalPosition(p);
            },
            {{0.0f, Vector3(0.0f)}, {0.45f, Vector3(0.0f, 1.0f, 0.0f)}, {1.25f, Vector3(0.0f, 1.5f, 0.0f)}});
        // Starts at 0.6, overshoots to 1.15 at 0.12 s and settles at full size by 0.25 s, while
        // the label is still in the quick part of its rise.
        rise.floatTrack(
            [t](float k) {
                if (t) t->setLocalScale(Vector3(k));
            },
            {{0.0f, 0.6f}, {0.12f, 1.15f}, {0.25f, 1.0f}});
        // Opaque until 0.75 s and at zero by 1.2 s, 0.05 s before the 1.25 s clip ends, so the
        // text colour is already gone at the last frame.
        rise.floatTrack(
            [r](float a) {
                if (r) r->colour.a = a;
            },
            {{0.0f, 1.0f}, {0.75f, 1.0f}, {1.2f, 0.0f}});
        // The animation sits on the parent but moves the label child, so the rise is relative to
        // wherever the effect is placed and leaves the effect's own position alone.
        auto& anim = go.addComponent<engine::LegacyAnimation>();
        // The clip is moved in, so all of its tracks must be added before this call.
        anim.addClip(std::move(rise));
        gold.anim = &anim;
        return go;
    });
    RegisterUsedCardTemplates(world);
}
