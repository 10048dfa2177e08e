// Unit shells: the collider, the walking agent, the health bar and the side component; the model
// is put in by Transformation.
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Templates.h"
#include "engine/scene/World.h"
#include "game/units/EnemySide.h"
#include "game/units/PlayerSide.h"
#include "game/units/TemplateParts.h"
#include "game/units/UnitTemplates.h"

namespace {

// Walkers of the battlefield: quick enough to close a stage's gap in about two seconds, and
// stopping short of the target so that two agents side by side stay within melee reach (1.3).
engine::NavAgentSettings ShellAgent() {
    engine::NavAgentSettings s;
    s.speed = 3.5f;
    s.acceleration = 12.0f;
    s.angularSpeed = 720.0f;
    s.stoppingDistance = 0.6f;
    s.radius = 0.35f;
    s.height = 1.2f;
    return s;
}

template <class Side>
engine::GameObject& BuildShell(engine::World& w, const char* name) {
    engine::GameObject& go = w.createObject(name);
    go.setLayer(kUnitLayer);
    auto& col = go.addComponent<engine::CapsuleCollider>(0.35f, 1.2f);
    col.setCenter(engine::Vector3(0.0f, 0.6f, 0.0f));
    auto& agent = go.addComponent<engine::NavMeshAgent>(ShellAgent());
    // Off until the unit walks: an agent owns its object's position while it is on.
    agent.setEnabled(false);
    auto& unit = go.addComponent<Side>();
    unit.col = &col;
    unit.agent = &agent;
    unit_templates::AddHealthBar(w, unit, 1.6f);
    // On the shell rather than the model: it stays under the unit while its model is swapped.
    unit_templates::AddShadow(go, 0.45f);
    return go;
}

}  // namespace

void RegisterShellTemplates(engine::World& world) {
    world.templates().registerTemplate("Prefab_PlayerSideActor", [](engine::World& w) -> engine::GameObject& {
        return BuildShell<PlayerSide>(w, "Prefab_PlayerSideActor");
    });
    world.templates().registerTemplate("Prefab_EnemySideActor", [](engine::World& w) -> engine::GameObject& {
        return BuildShell<EnemySide>(w, "Prefab_EnemySideActor");
    });
}

void RegisterUnitTemplates(engine::World& world) {
    RegisterShellTemplates(world);
    RegisterModelTemplates(world);
    RegisterBossTemplates(world);
    RegisterEffectTemplates(world);
}
