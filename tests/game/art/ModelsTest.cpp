// Built models: every template kind builds with its parts, sizes rise with tier, level and boss
// rank, meshes are shared between instances, and a built model's rig follows its animator.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <set>

#include "engine/anim/Animator.h"
#include "engine/log/Log.h"
#include "engine/render/ModelRig.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/Renderers.h"
#include "engine/scene/World.h"
#include "game/art/models/Models.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// World-space height of everything a model draws.
float modelHeight(const GameObject& root) {
    float lo = 1e9f, hi = -1e9f;
    for (MeshRenderer* r : root.getComponentsInChildren<MeshRenderer>()) {
        if (!r->visible || !r->mesh) continue;
        for (const Vector3& p : r->mesh->positions) {
            const float y = r->transform().transformPoint(p).y;
            lo = std::min(lo, y);
            hi = std::max(hi, y);
        }
    }
    return hi - lo;
}

// What an effect shows: every part's local pose, colour and visibility, and its lines.
std::vector<float> effectPose(GameObject& root) {
    std::vector<float> out;
    const auto put = [&out](const auto& v) {
        for (int i = 0; i < v.length(); ++i) out.push_back(v[i]);
    };
    for (Transform* t : root.getComponentsInChildren<Transform>(true)) {
        put(t->localPosition());
        put(t->localScale());
        put(t->localRotation());
    }
    for (MeshRenderer* r : root.getComponentsInChildren<MeshRenderer>(true)) {
        put(r->colour);
        out.push_back(r->visible ? 1.0f : 0.0f);
    }
    for (TextRenderer* r : root.getComponentsInChildren<TextRenderer>(true)) {
        put(r->colour);
        out.push_back(r->visible ? 1.0f : 0.0f);
    }
    for (LineRenderer* l : root.getComponentsInChildren<LineRenderer>(true)) {
        put(l->start);
        put(l->end);
        out.push_back(l->enabled() ? 1.0f : 0.0f);
    }
    return out;
}

const MonsterColour kColours[] = {MonsterColour::Blue, MonsterColour::Green, MonsterColour::Orange,
                                  MonsterColour::Purple, MonsterColour::Red};

}  // namespace

TEST(Models, MonstersGrowPerTierAndEachKindHasItsOwnSilhouette) {
    World world;
    std::set<const Mesh*> bodies;
    for (MonsterColour c : kColours) {
        float previous = 0.0f;
        for (int tier = 0; tier < 3; ++tier) {
            Model m = buildMonsterModel(world, c, tier);
            ASSERT_NE(m.root, nullptr);
            ASSERT_NE(m.hand, nullptr) << monsterName(c);
            ASSERT_NE(m.rig, nullptr);
            EXPECT_NE(m.root->getComponent<BlobShadow>(), nullptr);
            for (RigPart p : {RigPart::Body, RigPart::Head, RigPart::ArmLeft, RigPart::ArmRight, RigPart::LegLeft,
                              RigPart::LegRight})
                EXPECT_NE(m.rig->part(p), nullptr) << monsterName(c);
            const float h = modelHeight(*m.root);
            EXPECT_GT(h, previous * 1.1f) << monsterName(c) << " tier " << tier;
            previous = h;
            bodies.insert(m.rig->part(RigPart::Body)->gameObject().getComponent<MeshRenderer>()->mesh.get());
        }
        EXPECT_EQ(c == MonsterColour::Purple, buildMonsterModel(world, c, 0).glow != nullptr);
    }
    EXPECT_EQ(bodies.size(), 15u);  // no two kinds or tiers share a body shape
}

TEST(Models, ThreatRisesWithEnemyLevelAndBossesTowerOverMonsters) {
    World world;
    const float monster = modelHeight(*buildMonsterModel(world, MonsterColour::Blue, 0).root);
    float previous = 0.0f;
    for (int level = 0; level < 20; level += 3) {
        const float h = modelHeight(*buildEnemyModel(world, level).root);
        EXPECT_GT(h, previous) << "level " << level;
        previous = h;
    }
    for (BossKind kind : {BossKind::Brontle, BossKind::Pellow, BossKind::Vesk}) {
        const float h = modelHeight(*buildBossModel(world, kind).root);
        EXPECT_GE(h, 2.0f * monster);
        EXPECT_LE(h, 3.2f * monster);
    }
    // Out-of-range levels use the nearest kind instead of failing.
    EXPECT_NE(buildEnemyModel(world, 40).root, nullptr);
}

TEST(Models, InstancesShareMeshesWithinAWorld) {
    World world;
    Model a = buildMonsterModel(world, MonsterColour::Red, 1);
    Model b = buildMonsterModel(world, MonsterColour::Red, 1);
    const auto ra = a.root->getComponentsInChildren<MeshRenderer>();
    const auto rb = b.root->getComponentsInChildren<MeshRenderer>();
    ASSERT_EQ(ra.size(), rb.size());
    for (std::size_t i = 0; i < ra.size(); ++i) EXPECT_EQ(ra[i]->mesh, rb[i]->mesh);
}

TEST(Models, SceneryCastleTubeAndEffectsBuild) {
    World world;
    for (ThemeKind kind : {ThemeKind::Forest, ThemeKind::Desert, ThemeKind::Snow}) {
        GameObject& theme = buildTheme(world, kind);
        EXPECT_GE(theme.getComponentsInChildren<MeshRenderer>().size(), 2u);
    }
    // The last theme enabled sets the sky.
    EXPECT_GT(world.state<RenderSettings>().skyBottom.b, world.state<RenderSettings>().skyBottom.r * 0.9f);
    GameObject& castle = buildCastle(world);
    bool gate = false, flag = false;
    for (Transform* child : castle.transform().children()) {
        gate = gate || child->gameObject().name() == "Gate";
        flag = flag || child->gameObject().name() == "Flag";
    }
    EXPECT_TRUE(gate && flag);
    EXPECT_FALSE(buildTestTube(world).getComponentsInChildren<MeshRenderer>().empty());
    for (EffectKind k :
         {EffectKind::Confetti, EffectKind::Hit, EffectKind::PunchHit, EffectKind::Gold, EffectKind::Lightning,
          EffectKind::Explosion, EffectKind::Transform, EffectKind::Meteor, EffectKind::Target})
        buildEffect(world, k);
    for (int i = 0; i < 120; ++i) world.tick(kFrame);  // every effect plays through without a fault
    EXPECT_EQ(world.log().errorCount(), 0u);
}

// Effects pose their parts only for a drawn frame, from the time since they were enabled: a
// world nobody draws leaves them as built, and one frame at the end shows what a frame drawn
// on every tick would.
TEST(Effects, ArePosedForADrawnFrameFromTheirTimeAlone) {
    const CameraView cam =
        makeCameraView({0.0f, 13.3f, -15.3f}, quatFromEuler({43.5f, 0.0f, 0.0f}), 60.0f, 0.3f, 1000.0f, 591, 1280);
    for (EffectKind k :
         {EffectKind::Confetti, EffectKind::Hit, EffectKind::PunchHit, EffectKind::Gold, EffectKind::Lightning,
          EffectKind::Explosion, EffectKind::Transform, EffectKind::Meteor, EffectKind::Target}) {
        SCOPED_TRACE(static_cast<int>(k));
        World lazy, eager;
        GameObject& a = buildEffect(lazy, k);
        GameObject& b = buildEffect(eager, k);
        lazy.tick(kFrame);  // enabled: its clock starts
        eager.tick(kFrame);
        const std::vector<float> built = effectPose(a);
        for (int i = 0; i < 14; ++i) {
            lazy.tick(kFrame);
            eager.tick(kFrame);
            collectFrame(eager, cam);
        }
        EXPECT_EQ(effectPose(a), built);
        collectFrame(lazy, cam);
        EXPECT_EQ(effectPose(a), effectPose(b));
        EXPECT_NE(effectPose(a), built);
    }
}

// The battle fills the strip (|x| < 6.5): only flat details may lie on it, and the scenery
// beside it covers the screen's edges at the top of the stage view. Only a drawn frame builds the
// ground and scenery meshes; a second theme of the same kind and length shares them.
TEST(Models, ThemeSceneryStaysOffTheFightingStrip) {
    const CameraView cam =
        makeCameraView({0.0f, 13.3f, -15.3f}, quatFromEuler({43.5f, 0.0f, 0.0f}), 60.0f, 0.3f, 1000.0f, 591, 1280);
    for (ThemeKind kind : {ThemeKind::Forest, ThemeKind::Desert, ThemeKind::Snow}) {
        SCOPED_TRACE(static_cast<int>(kind));
        World world;
        GameObject& theme = buildTheme(world, kind);
        GameObject& twin = buildTheme(world, kind);
        world.tick(kFrame);
        const auto renderers = theme.getComponentsInChildren<MeshRenderer>();
        const auto twinRenderers = twin.getComponentsInChildren<MeshRenderer>();
        ASSERT_EQ(renderers.size(), 2u);
        ASSERT_EQ(twinRenderers.size(), 2u);
        for (const MeshRenderer* r : renderers) EXPECT_EQ(r->mesh, nullptr) << r->gameObject().name();
        collectFrame(world, cam);
        const MeshRenderer* scenery = nullptr;
        for (std::size_t i = 0; i < renderers.size(); ++i) {
            ASSERT_NE(renderers[i]->mesh, nullptr) << renderers[i]->gameObject().name();
            EXPECT_FALSE(renderers[i]->mesh->empty());
            EXPECT_EQ(renderers[i]->mesh, twinRenderers[i]->mesh);
            if (renderers[i]->gameObject().name() == "Scenery") scenery = renderers[i];
        }
        ASSERT_NE(scenery, nullptr);
        float tallestOnStrip = 0.0f;
        int tallBeside = 0;
        for (const Vector3& p : scenery->mesh->positions) {
            if (std::abs(p.x) < 6.5f) tallestOnStrip = std::max(tallestOnStrip, p.y);
            if (std::abs(p.x) > 7.0f && std::abs(p.x) < 10.0f && p.y > 0.5f) ++tallBeside;
        }
        EXPECT_LT(tallestOnStrip, 0.3f);
        EXPECT_GT(tallBeside, 100) << "bare beside the strip";
    }
}

TEST(ModelRigPose, FollowsTheModelsAnimatorAndRestsWhenReused) {
    World world;
    auto controller = std::make_shared<AnimatorController>();
    for (int v = 0; v <= 4; ++v) controller->states.push_back({v, AnimatorClip{"clip", 1.0f, v != 4, "", {}}});
    Model m = buildMonsterModel(world, MonsterColour::Green, 0);
    Animator& animator = m.root->addComponent<Animator>(controller);
    Transform& body = *m.rig->part(RigPart::Body);
    const Quaternion rest = body.localRotation();
    animator.setInteger("Action", 4);
    for (int i = 0; i < 60; ++i) world.tick(kFrame);
    EXPECT_NEAR(eulerFromQuat(body.localRotation()).x, 360.0f - 85.0f, 1.0f);  // lying on its back
    // Back from the pool: idle again, upright.
    animator.setInteger("Action", 0);
    world.tick(kFrame);
    EXPECT_LT(glm::degrees(glm::angle(body.localRotation() * glm::inverse(rest))), 3.0f);
}
