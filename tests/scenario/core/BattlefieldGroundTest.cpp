// The gameplay scene's ground against the authored levels: every enemy and boss of every stage
// stands on the navigation mesh (so both armies can reach each other), and the targeting ray
// finds the ground wherever the finger may go in a stage. A third fighting stage lies beyond
// the castle; a ground that ended there left those fights without an end.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/nav/Navigation.h"
#include "engine/physics/Physics.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/store/Store.h"
#include "engine/time/Clock.h"
#include "game/Game.h"
#include "game/core/CoreRegistry.h"
#include "game/core/DataManager.h"
#include "game/ui/UIManager.h"

namespace {

constexpr float kStage = 28.0f;
const engine::Vector3 kEnemyContainer{0.0f, 0.0f, 12.0f};

bool OnMesh(engine::World& w, engine::Vector3 p) {
    engine::Vector3 out;
    p.y = 0.0f;
    return w.navigation().samplePosition(p, 0.3f, out) && glm::length(out - p) < 0.3f;
}

bool GroundUnder(engine::World& w, float x, float z) {
    engine::RaycastHit hit;
    const engine::Ray down{engine::Vector3(x, 5.0f, z), engine::Vector3(0.0f, -1.0f, 0.0f)};
    return w.physics().raycast(down, 20.0f, engine::layerBit(kGroundLayer), hit);
}

}  // namespace

TEST(BattlefieldGround, EveryAuthoredEnemyStandsOnTheMeshAndEveryFingerPointOnTheGround) {
    engine::World w;
    RegisterGame(w);
    PlayerData record;
    record.level = 1;  // no tutorial
    w.store().setString("gamedata", engine::toJson(record));
    w.scenes().loadScene(kStartupScene);
    for (int i = 0; i < 600 && !UIManager::Instance(w)->IsOpenedUI(UIID::UICGamePlay); ++i) w.tick(1.0f / 60.0f);
    ASSERT_TRUE(UIManager::Instance(w)->IsOpenedUI(UIID::UICGamePlay)) << "the gameplay scene never opened";
    ASSERT_TRUE(w.navigation().hasNavMesh() || w.navigation().buildNavMesh());

    const std::vector<LevelData>& levels = DataManager::Instance(w)->levels;
    ASSERT_EQ(levels.size(), 30u);
    std::size_t deepest = 0;
    for (std::size_t l = 0; l < levels.size(); ++l) {
        const auto& stages = levels[l].stages;
        deepest = std::max(deepest, stages.size());
        for (std::size_t s = 0; s < stages.size(); ++s) {
            const std::string where = "level " + std::to_string(l) + " stage " + std::to_string(s);
            for (const ObjectMapData& e : stages[s].enemySides)
                EXPECT_TRUE(OnMesh(w, e.position + kEnemyContainer)) << where << ": enemy at local z " << e.position.z;
            for (const EnemyMapData& b : stages[s].boss)
                EXPECT_TRUE(OnMesh(w, b.position + kEnemyContainer)) << where << ": boss at local z " << b.position.z;
        }
    }
    // The finger's ground point lies strictly inside x (-6, 6), z (-8, 15) + 28 s.
    for (std::size_t s = 0; s < deepest; ++s) {
        const float z0 = kStage * static_cast<float>(s);
        for (const float x : {-5.9f, 0.0f, 5.9f})
            for (const float z : {-7.9f, 0.0f, 14.9f})
                EXPECT_TRUE(GroundUnder(w, x, z0 + z)) << "stage " << s << " finger at (" << x << ", " << z0 + z << ")";
    }
}
