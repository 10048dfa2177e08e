// The unit model templates wear built models: meshes under the described body part, the hand
// point on the model, outlines over every limb, and a rig posed from the template's animator.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/ModelRig.h"
#include "engine/render/Renderers.h"
#include "engine/scene/Templates.h"
#include "engine/scene/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/core/Catalogue.h"
#include "game/core/CoreTemplates.h"
#include "game/units/ModelSetup.h"
#include "game/units/OutlineDrawer.h"
#include "game/units/UnitTemplates.h"

namespace {

struct LookCase {
    std::string key;
    bool ranger;
};

class ModelLooks : public ::testing::TestWithParam<LookCase> {};

bool IsBelow(const engine::Transform* t, const engine::Transform& ancestor) {
    for (; t; t = t->parent())
        if (t == &ancestor) return true;
    return false;
}

TEST_P(ModelLooks, BodyCarriesTheBuiltModelAndItsOutline) {
    engine::World world;
    RegisterUnitTemplates(world);
    engine::GameObject* go = world.templates().instantiate(GetParam().key);
    ASSERT_NE(go, nullptr);
    // Bosses keep their setup on the turned "Model" child.
    ModelSetup* setup = go->getComponentInChildren<ModelSetup>();
    ASSERT_NE(setup, nullptr);
    ASSERT_FALSE(setup->outliner.empty());
    engine::GameObject& body = setup->outliner.front()->gameObject();

    const auto meshes = body.getComponentsInChildren<engine::MeshRenderer>(true);
    EXPECT_GE(meshes.size(), 3u) << "no built model under " << GetParam().key;
    ASSERT_NE(setup->rig, nullptr);
    EXPECT_TRUE(IsBelow(&setup->rig->transform(), body.transform()));

    EXPECT_EQ(setup->isRanger, GetParam().ranger);
    if (GetParam().ranger) {
        EXPECT_TRUE(IsBelow(setup->handPos, setup->rig->transform()));
    }

    setup->outliner.front()->setEnabled(true);
    for (auto* m : meshes) EXPECT_TRUE(m->outline) << m->gameObject().name();
    setup->outliner.front()->setEnabled(false);
    for (auto* m : meshes) EXPECT_FALSE(m->outline) << m->gameObject().name();
}

INSTANTIATE_TEST_SUITE_P(Templates, ModelLooks,
                         ::testing::Values(LookCase{"Prefab_BlueMonster_3", false},
                                           LookCase{"Prefab_RedMonster_2", true},
                                           LookCase{"Prefab_PurpleMonster_1", true}, LookCase{"Prefab_Sheep", false},
                                           LookCase{std::string(EnumPrefabName(EnemyModel(19))), false},
                                           LookCase{"Prefab_Boss_Vesk", false}));

// The rig sits below the animator's object, so only the setup can pose it; headless it rests.
TEST(ModelLooksRig, FollowsTheAnimatorInAWindowAndRestsHeadless) {
    for (bool headless : {false, true}) {
        engine::WorldConfig config;
        config.headless = headless;
        engine::World world(config);
        RegisterUnitTemplates(world);
        engine::GameObject* go = world.templates().instantiate("Prefab_GreenMonster_1");
        ASSERT_NE(go, nullptr);
        auto* setup = go->getComponent<ModelSetup>();
        engine::Transform* leg = setup->rig->part(engine::RigPart::LegLeft);
        ASSERT_NE(leg, nullptr);
        const engine::Quaternion rest = leg->localRotation();
        setup->anim->setInteger("Action", 1);  // run
        for (int i = 0; i < 10; ++i) world.tick(1.0f / 60.0f);
        const float turn = 1.0f - std::abs(glm::dot(rest, leg->localRotation()));
        if (headless) {
            EXPECT_FLOAT_EQ(turn, 0.0f);
        } else {
            EXPECT_GT(turn, 1e-4f) << "running legs did not swing";
        }
    }
}

}  // namespace

namespace {

engine::GameObject* ChildNamed(engine::GameObject& parent, const std::string& name) {
    for (engine::Transform* c : parent.transform().children())
        if (c->gameObject().name() == name) return &c->gameObject();
    return nullptr;
}

// The castle's walls line their wooden gate up with the gate volume, and the banner shows only
// with the flag the castle raises when it falls.
TEST(ModelLooksCastle, WoodenGateOnTheGateVolumeAndBannerUnderTheFlag) {
    engine::World world;
    RegisterCoreTemplates(world);
    engine::GameObject* castle = world.templates().instantiate("Prefab_Castle");
    ASSERT_NE(castle, nullptr);
    castle->transform().setPosition(engine::Vector3(0.0f, 0.0f, 49.0f));
    engine::GameObject* gate = ChildNamed(*castle, "Gate");
    engine::GameObject* flag = ChildNamed(*castle, "Flag");
    engine::GameObject* walls = ChildNamed(*castle, "Castle");
    ASSERT_TRUE(gate && flag && walls);
    engine::GameObject* wooden = ChildNamed(*walls, "Gate");
    ASSERT_NE(wooden, nullptr);
    EXPECT_NEAR(wooden->transform().position().z, gate->transform().position().z, 0.01f);

    engine::GameObject* banner = ChildNamed(*flag, "Flag");
    ASSERT_NE(banner, nullptr);
    auto* mesh = banner->getComponent<engine::MeshRenderer>();
    ASSERT_NE(mesh, nullptr);
    flag->setActive(false);
    EXPECT_FALSE(mesh->drawable());
    world.tick(1.0f / 60.0f);  // the castle's first step hides its flag
    // Shown, the banner runs up its pole; shown again after a reuse it starts from the bottom.
    const float lowered = banner->transform().position().y;
    for (int round = 0; round < 2; ++round) {
        flag->setActive(true);
        EXPECT_TRUE(mesh->drawable());
        world.tick(1.0f / 60.0f);
        EXPECT_NEAR(banner->transform().position().y, lowered, 0.1f) << "round " << round;
        for (int i = 0; i < 150; ++i) world.tick(1.0f / 60.0f);
        EXPECT_NEAR(banner->transform().position().y, lowered + 2.2f, 0.01f) << "round " << round;
        flag->setActive(false);
    }
}

// Health bars hang on units that turn to face their targets; in a window they stay square to
// the camera so the number reads.
TEST(ModelLooksHealthBar, StaysSquareToTheCameraWhileTheUnitTurns) {
    engine::WorldConfig config;
    config.headless = false;
    engine::World world(config);
    RegisterUnitTemplates(world);
    engine::GameObject& cam = world.createObject("Camera");
    cam.setTag("MainCamera");
    cam.addComponent<engine::Camera>();
    cam.transform().setEulerAngles(engine::Vector3(43.5f, 0.0f, 0.0f));
    engine::GameObject* unit = world.templates().instantiate("Prefab_EnemySideActor");
    ASSERT_NE(unit, nullptr);
    engine::GameObject* bar = ChildNamed(*unit, "HealthBar");
    ASSERT_NE(bar, nullptr);
    for (float yaw : {0.0f, 90.0f, 200.0f}) {
        unit->transform().setEulerAngles(engine::Vector3(0.0f, yaw, 0.0f));
        world.tick(1.0f / 60.0f);
        const float same = std::abs(glm::dot(bar->transform().rotation(), cam.transform().rotation()));
        EXPECT_NEAR(same, 1.0f, 1e-4f) << "unit turned " << yaw;
    }
}

// The number on a health bar must be readable where the fights are seen from, on the 591 x 1280
// screen: a font of at least 11 pixels over the army, and of 9 over the far enemies of the stage.
TEST(ModelLooksHealthBar, ItsNumberIsReadableFromTheStageView) {
    engine::World world;  // the virtual screen of a phone: 591 x 1280
    RegisterUnitTemplates(world);
    engine::GameObject& cam = world.createObject("Camera");
    cam.setTag("MainCamera");
    auto& camera = cam.addComponent<engine::Camera>();
    cam.transform().setPosition(engine::Vector3(0.0f, 13.3f, -15.3f));
    cam.transform().setEulerAngles(engine::Vector3(43.5f, 0.0f, 0.0f));
    struct Case {
        const char* shell;
        float z;
        float pixels;
    };
    for (const Case& c : {Case{"Prefab_PlayerSideActor", 0.0f, 11.0f}, Case{"Prefab_EnemySideActor", 12.0f, 9.0f}}) {
        const char* shell = c.shell;
        SCOPED_TRACE(shell);
        engine::GameObject* unit = world.templates().instantiate(shell);
        ASSERT_NE(unit, nullptr);
        unit->transform().setPosition(engine::Vector3(0.0f, 0.0f, c.z));
        world.tick(1.0f / 60.0f);
        engine::GameObject* bar = ChildNamed(*unit, "HealthBar");
        ASSERT_NE(bar, nullptr);
        engine::GameObject* label = ChildNamed(*bar, "Text");
        ASSERT_NE(label, nullptr);
        const auto* text = label->getComponent<engine::Text>();
        const auto corners = label->getComponent<engine::RectTransform>()->worldCorners();
        const float pixelsTall =
            std::abs(camera.worldToScreenPoint(corners[1]).y - camera.worldToScreenPoint(corners[0]).y);
        const float unitsTall = label->getComponent<engine::RectTransform>()->rect().height;
        EXPECT_GE(text->fontSize() * pixelsTall / unitsTall, c.pixels);
        EXPECT_TRUE(text->bold());
        EXPECT_TRUE(text->outline()) << "it sits over the battlefield";
    }
}

}  // namespace
