// Bosses: a shell with its own model (never swapped), its hit event and, for Brontle, the reach
// zone that keeps its list of player units.
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/render/ModelRig.h"
#include "engine/scene/Templates.h"
#include "engine/scene/World.h"
#include "game/art/models/Models.h"
#include "game/units/BrontleAnimEvent.h"
#include "game/units/BrontleBoss.h"
#include "game/units/BrontleRange.h"
#include "game/units/ModelLook.h"
#include "game/units/ModelSetup.h"
#include "game/units/OutlineDrawer.h"
#include "game/units/PellowAnimEvent.h"
#include "game/units/PellowBoss.h"
#include "game/units/TemplateParts.h"
#include "game/units/UnitTemplates.h"
#include "game/units/VeskAnimEvent.h"
#include "game/units/VeskBoss.h"

using engine::Vector3;
using engine::Vector4;

namespace {

// Heavier and slower than the small units; the wider radius keeps the crowd off its body.
engine::NavAgentSettings BossAgent() {
    engine::NavAgentSettings s;
    s.speed = 2.5f;
    s.acceleration = 8.0f;
    s.angularSpeed = 360.0f;
    s.stoppingDistance = 1.2f;
    s.radius = 0.8f;
    s.height = 2.5f;
    return s;
}

// Builds the whole boss in one go: the shell with collider, agent and `Boss` component, then a
// model child with animator, setup, body and hit event. `bossField` is a pointer to member because
// each event class has its own name for the pointer back to its boss, so one template can fill
// `brontleBoss`, `veskBoss` or `pellowBoss`.
template <class Boss, class Event>
engine::GameObject& BuildBoss(engine::World& w, const char* key, EnumPrefab id, BossKind kind, const char* look,
                              Vector4 colour, const std::shared_ptr<const engine::AnimatorController>& controller,
                              Boss* Event::*bossField) {
    engine::GameObject& go = w.createObject(key);
    go.setLayer(kUnitLayer);
    auto& col = go.addComponent<engine::CapsuleCollider>(0.8f, 2.5f);
    // Half of the capsule's 2.5 height, so its base rests at the object's origin. Radius and
    // height repeat those in BossAgent; change them together.
    col.setCenter(Vector3(0.0f, 1.25f, 0.0f));
    auto& agent = go.addComponent<engine::NavMeshAgent>(BossAgent());
    // Starts off, as on the small units' shells: an enabled agent owns its object's position.
    agent.setEnabled(false);
    auto& boss = go.addComponent<Boss>();
    boss.id = id;
    boss.col = &col;
    boss.agent = &agent;

    engine::GameObject& model = w.createObject("Model", &go.transform());
    // The half turn is on the model child only, so the shell's own heading, collider and health
    // bar are not turned with it.
    model.transform().setLocalEulerAngles(Vector3(0.0f, 180.0f, 0.0f));
    auto& animator = model.addComponent<engine::Animator>(controller);
    auto& setup = model.addComponent<ModelSetup>();
    setup.anim = &animator;
    // The owner is known at build time because this model stays with its boss; models that are
    // swapped get no owner in their builder.
    setup.owner = &boss;
    ModelLook& body = unit_templates::AddPart(w, model, "Body", look, Vector3(0.0f), colour);
    const Model built = buildBossModel(w, kind, &body.gameObject().transform());
    // The rig's own step looks for an animator on its own object; the setup drives it from ours.
    built.rig->setEnabled(false);
    setup.rig = built.rig;
    auto& outline = body.gameObject().addComponent<OutlineDrawer>();
    outline.setEnabled(false);
    // Body and outline are added in step, so index 0 of both lists refers to the same part.
    setup.skinList.push_back(&body);
    setup.outliner.push_back(&outline);
    auto& hit = model.addComponent<Event>();
    // The event component sits on the animator's object, where the clip's events are raised, and
    // reaches the boss on the parent through this pointer.
    hit.*bossField = &boss;

    // No later model swap fills these in, so the boss gets the same transform, animator, body and
    // outline that the setup holds.
    boss.modelTrans = &model.transform();
    boss.anim = &animator;
    boss.skinnedMeshRenderer.emplace_back(&body);
    boss.outlineDrawer.emplace_back(&outline);
    // A width of 1.6 scales the 100 x 18 canvas by 0.016, giving a bar of 1.6 by about 0.29 world
    // units.
    unit_templates::AddHealthBar(w, boss, 3.4f, 1.6f);  // above the tallest boss's head, wide
    return go;
}

}  // namespace

void RegisterBossTemplates(engine::World& world) {
    // One controller serves all three bosses; each builder holds a shared pointer to it, so it
    // lives as long as the templates do. The event time is a fraction of the clip: with an attack
    // speed of 2 s the swing lasts 2 s and the hit comes at 1 s.
    const auto controller = unit_templates::MakeController("Boss", {{0.5f, "AttackHit"}});
    world.templates().registerTemplate("Prefab_Boss_Brontle", [controller](engine::World& w) -> engine::GameObject& {
        engine::GameObject& go = BuildBoss<BrontleBoss, BrontleAnimEvent>(
            w, "Prefab_Boss_Brontle", EnumPrefab::Prefab_Boss_Brontle, BossKind::Brontle, "Boss_Brontle",
            Vector4(0.9f, 0.5f, 0.1f, 1.0f), controller, &BrontleAnimEvent::brontleBoss);
        // The zone matches the authored reach of 2.5 (squared 6.25) around the boss.
        engine::GameObject& zone = w.createObject("Range", &go.transform());
        auto& trigger = zone.addComponent<engine::SphereCollider>(2.5f);
        trigger.setTrigger(true);
        // Level with the middle of the 1.2-high unit capsules, where the sphere has its full 2.5
        // reach. At ground height it is slightly narrower: the root of 6.25 - 0.36, about 2.43.
        trigger.setCenter(Vector3(0.0f, 0.6f, 0.0f));
        // The zone can only be wired after BuildBoss has returned, since that call adds the
        // BrontleBoss looked up here.
        zone.addComponent<BrontleRange>().boss = go.getComponent<BrontleBoss>();
        return go;
    });
    world.templates().registerTemplate("Prefab_Boss_Vesk", [controller](engine::World& w) -> engine::GameObject& {
        return BuildBoss<VeskBoss, VeskAnimEvent>(w, "Prefab_Boss_Vesk", EnumPrefab::Prefab_Boss_Vesk, BossKind::Vesk,
                                                  "Boss_Vesk", Vector4(0.6f, 0.2f, 0.8f, 1.0f), controller,
                                                  &VeskAnimEvent::veskBoss);
    });
    world.templates().registerTemplate("Prefab_Boss_Pellow", [controller](engine::World& w) -> engine::GameObject& {
        return BuildBoss<PellowBoss, PellowAnimEvent>(w, "Prefab_Boss_Pellow", EnumPrefab::Prefab_Boss_Pellow,
                                                      BossKind::Pellow, "Boss_Pellow", Vector4(0.9f, 0.2f, 0.3f, 1.0f),
                                                      controller, &PellowAnimEvent::pellowBoss);
    });
}
