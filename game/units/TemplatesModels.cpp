// Unit models: what the shell wears. Each carries its animation controller, its described parts,
// an outline drawer and a ModelSetup; red models throw test tubes, purple models fire two beams.
#include <array>
#include <functional>
#include <string>

#include "engine/render/ModelRig.h"
#include "engine/render/Renderers.h"
#include "engine/scene/Templates.h"
#include "engine/scene/World.h"
#include "game/art/models/Models.h"
#include "game/core/Catalogue.h"
#include "game/units/Lazer.h"
#include "game/units/ModelLook.h"
#include "game/units/ModelSetup.h"
#include "game/units/OutlineDrawer.h"
#include "game/units/PurpleFindEnemy.h"
#include "game/units/PurpleMonsterAnimEvent.h"
#include "game/units/RedMonsterAnimEvent.h"
#include "game/units/TemplateParts.h"
#include "game/units/UnitTemplates.h"

using engine::Vector3;
using engine::Vector4;
using unit_templates::AddPart;

namespace {

// Chooses both the controller a model shares and the extra parts BuildModel gives it: none for
// Melee, a potion in the hand for Potion, an enemy finder and two emitters for Beam.
enum class Style { Melee, Potion, Beam };

// What sets one model apart from another. Each registered builder keeps its own copy and uses it
// long after registration, so the fields own their data and `build` must not capture references to
// locals.
struct ModelRecipe {
    std::string look;  ///< name without the "Prefab_" prefix
    Vector4 colour;
    float scale;  ///< where the beams start, relative to a tier-one monster
    Style style;
    // Builds the visible model under the given parent. The result must have a root and a rig, and
    // for Potion and Beam also a hand, because BuildModel uses them without testing for null.
    std::function<Model(engine::World&, engine::Transform*)> build;
};

// Builds one model; the controllers are shared by every model of a style.
engine::GameObject& BuildModel(engine::World& w, const std::string& key, const ModelRecipe& r,
                               const std::shared_ptr<const engine::AnimatorController>& controller) {
    engine::GameObject& go = w.createObject(key);
    auto& animator = go.addComponent<engine::Animator>(controller);
    auto& setup = go.addComponent<ModelSetup>();
    setup.anim = &animator;

    ModelLook& body = AddPart(w, go, "Body", r.look, Vector3(0.0f), r.colour);
    body.outlineMaterial = "Outline";
    const Model model = r.build(w, &body.gameObject().transform());
    // The shell casts the shadow, so it stays put while models are swapped.
    if (auto* shadow = model.root->getComponent<engine::BlobShadow>()) shadow->setEnabled(false);
    // The rig's own step looks for an animator on its own object; the setup drives it from ours.
    model.rig->setEnabled(false);
    // With its own step off, the rig moves only through this pointer; leave it out and the model
    // would stand still.
    setup.rig = model.rig;
    auto& outline = body.gameObject().addComponent<OutlineDrawer>();
    outline.setEnabled(false);
    // Body and outline go in together, so both lists describe the same part at index 0.
    setup.skinList.push_back(&body);
    setup.outliner.push_back(&outline);

    // Melee models end here and keep ModelSetup's defaults for the ranger flag, the hand and the
    // weapon type.
    if (r.style == Style::Melee) return go;

    // From here on the model is ranged. What both ranged styles need is set before they part, so a
    // new ranged style would get it too.
    engine::GameObject& hand = model.hand->gameObject();
    setup.isRanger = true;
    setup.handPos = model.hand;
    setup.weaponType = EnumPrefab::Prefab_TestTube;

    if (r.style == Style::Potion) {
        // Parented to the hand, so the potion follows it through the animation without any code of
        // its own.
        ModelLook& potion = AddPart(w, hand, "Potion", "Potion", Vector3(0.0f), Vector4(0.3f, 1.0f, 0.4f, 1.0f));
        buildTestTube(w, &potion.gameObject().transform());
        setup.meshList.push_back(&potion);
        auto& events = go.addComponent<RedMonsterAnimEvent>();
        // The setup has no owner yet: which actor wears the model is known only once it is put on
        // a shell. RedMonsterAnimEvent::SpawnWeapon therefore looks the owner up at the throw and
        // skips the spawn if there is none.
        events.model = &setup;
        events.potionObj = &potion.gameObject();
        return go;
    }

    // Added before the event component, which keeps a pointer to it for the second beam's enemy.
    auto& finder = go.addComponent<PurpleFindEnemy>();
    finder.modelSetup = &setup;
    auto& events = go.addComponent<PurpleMonsterAnimEvent>();
    events.modelSetup = &setup;
    events.purpleFindEnemy = &finder;
    for (int side = 0; side < 2; ++side) {
        engine::GameObject& emitter = w.createObject(side == 0 ? "LazerLeft" : "LazerRight", &go.transform());
        // The two emitters sit 0.25 either side of the middle, 0.3 forward, at a height that
        // follows the tier: scale 1.0 gives 1.0, and the third tier's 1.3 gives 1.3.
        emitter.transform().setLocalPosition(Vector3(side == 0 ? -0.25f : 0.25f, 1.0f * r.scale, 0.3f));
        auto& lazer = emitter.addComponent<Lazer>();
        auto& line = emitter.addComponent<engine::LineRenderer>();
        // Drawn over the ground rather than added to it, so the beam keeps its colour on sand and snow.
        line.additive = false;
        line.startWidth = 0.2f;
        line.endWidth = 0.12f;
        line.startColour = Vector4(1.0f, 0.55f, 1.0f, 1.0f);
        line.endColour = Vector4(0.75f, 0.2f, 1.0f, 1.0f);
        lazer.lr = &line;
        ModelLook& hit = AddPart(w, emitter, "HitEffect", "BeamHit", Vector3(0.0f), Vector4(0.8f, 0.4f, 1.0f, 1.0f));
        buildBeamSpark(w, &hit.gameObject().transform());
        lazer.hitEffect = &hit.gameObject();
        // Both beams start switched off, so a model that is not attacking shows none; the clip's
        // EnableLazer event brings them on.
        emitter.setActive(false);
        (side == 0 ? events.leftLazer : events.rightLazer) = &lazer;
    }
    return go;
}

void Register(engine::World& world, const std::string& key, const ModelRecipe& recipe,
              const std::shared_ptr<const engine::AnimatorController>& controller) {
    // Key, recipe and controller are captured by value because the callers pass temporaries that
    // are gone when the template is first used. The shared pointer keeps the controller alive for
    // every model built from it.
    world.templates().registerTemplate(key, [key, recipe, controller](engine::World& w) -> engine::GameObject& {
        return BuildModel(w, key, recipe, controller);
    });
}

}  // namespace

void RegisterModelTemplates(engine::World& world) {
    using unit_templates::MakeController;
    // No events, so a melee swing calls no operation on the model. The sheep and all enemy kinds
    // use this controller as well.
    const auto melee = MakeController("Melee", {});
    // The throw: the tube leaves the hand and the hand's potion disappears at the same moment.
    const auto potion = MakeController("Potion", {{0.4f, "SpawnWeapon"}, {0.4f, "DisablePotion"}});
    // Event names are matched as strings with the operations of the component on the animator's
    // object, so renaming one means changing both.
    const auto beam = MakeController("Beam", {{0.45f, "EnableLazer"}});

    // Names and tints are read by the same index that is cast to ActorType and MonsterColour
    // below, so all four must keep one order.
    static constexpr std::array<const char*, 5> kColours = {"Blue", "Green", "Orange", "Purple", "Red"};
    const std::array<Vector4, 5> tint = {Vector4(0.25f, 0.5f, 1.0f, 1.0f), Vector4(0.3f, 0.85f, 0.3f, 1.0f),
                                         Vector4(1.0f, 0.6f, 0.15f, 1.0f), Vector4(0.65f, 0.3f, 0.9f, 1.0f),
                                         Vector4(0.95f, 0.25f, 0.2f, 1.0f)};
    for (int c = 0; c < 5; ++c) {
        // Index 3 is purple and fires beams, index 4 is red and throws potions; the other three
        // fight hand to hand.
        const Style style = c == 3 ? Style::Beam : c == 4 ? Style::Potion : Style::Melee;
        for (int tier = 0; tier < 3; ++tier) {
            const auto id = UnitModel(static_cast<ActorType>(c), static_cast<EvolutionLevel>(tier));
            const std::string key(EnumPrefabName(id));
            // Tiers count from 0 in code but from 1 in the look: colour 3 with tier 2 becomes
            // "PurpleMonster_3".
            const std::string look =
                std::string(kColours[static_cast<std::size_t>(c)]) + "Monster_" + std::to_string(tier + 1);
            const auto colour = static_cast<MonsterColour>(c);
            // Copies the colour and tier of this pass; a reference to the loop variable would
            // dangle by the time a model is built.
            auto build = [colour, tier](engine::World& w, engine::Transform* parent) {
                return buildMonsterModel(w, colour, tier, parent);
            };
            Register(world, key,
                     {look, tint[static_cast<std::size_t>(c)], 1.0f + 0.15f * static_cast<float>(tier), style, build},
                     style == Style::Beam     ? beam
                     : style == Style::Potion ? potion
                                              : melee);
        }
    }
    Register(world, "Prefab_Sheep",
             {"Sheep", Vector4(0.95f, 0.95f, 0.9f, 1.0f), 0.8f, Style::Melee,
              [](engine::World& w, engine::Transform* parent) { return buildSheepModel(w, parent); }},
             melee);
    for (int n = 0; n < Constant::TOTAL_ENEMY_NUM; ++n) {
        const std::string key(EnumPrefabName(EnemyModel(n)));
        // Later kinds are redder and a little larger in scale: kind 0 has 0.35 and 1.0, kind 19
        // has 0.92 and 1.38. The red part would pass 1 from kind 22 on, so a much longer list
        // needs a smaller step.
        const float shade = 0.35f + 0.03f * static_cast<float>(n);
        Register(
            world, key,
            {"Enemy_Type_" + std::to_string(n), Vector4(shade, 0.2f, 0.25f, 1.0f), 1.0f + 0.02f * static_cast<float>(n),
             Style::Melee, [n](engine::World& w, engine::Transform* parent) { return buildEnemyModel(w, n, parent); }},
            melee);
    }
}
