// Every authored enemy stands where the army can fight it and the finger can aim at it: on the
// walkable ground, and under a screen point whose ray from that stage's camera view hits the
// ground inside the targeting bounds.
#include <string>

#include "engine/nav/Navigation.h"
#include "engine/physics/Physics.h"
#include "tests/scenario/levels/LevelScenario.h"

using engine::Vector3;
using level_scenario::LevelScenario;

TEST(BattlefieldReach, EveryAuthoredEnemyIsOnTheGroundAndUnderTheFinger) {
    LevelScenario s(1);
    engine::Transform& cam = *CameraFollow::Instance(s.w)->mainCamera;
    const Vector3 container = s.enemies().enemyContainer->position();
    const std::vector<LevelData>& levels = DataManager::Instance(s.w)->levels;
    ASSERT_FALSE(levels.empty());
    for (std::size_t l = 0; l < levels.size(); ++l) {
        for (std::size_t st = 0; st < levels[l].stages.size(); ++st) {
            const float shift = 28.0f * static_cast<float>(st);
            cam.setPosition(Vector3(0.0f, 13.3f, -15.3f + shift));  // the stage view of this stage
            cam.setEulerAngles(Vector3(43.5f, 0.0f, 0.0f));
            const LevelBaseData& stage = levels[l].stages[st];
            std::vector<Vector3> at;
            for (const ObjectMapData& e : stage.enemySides) at.push_back(container + e.position);
            for (const EnemyMapData& b : stage.boss) at.push_back(container + b.position);
            for (const Vector3& p : at) {
                SCOPED_TRACE("level " + std::to_string(l) + " stage " + std::to_string(st) + " enemy at z " +
                             std::to_string(p.z));
                Vector3 onMesh;
                EXPECT_TRUE(s.w.navigation().samplePosition(p, 0.5f, onMesh)) << "off the walkable ground";
                const Vector3 finger(p.x, 0.0f, p.z - 2.0f);
                engine::RaycastHit hit;
                ASSERT_TRUE(s.w.physics().raycast(s.camera().screenPointToRay(s.screenOf(finger)), 100.0f,
                                                  s.circle().layerMask, hit))
                    << "the finger's ray misses the ground";
                EXPECT_NEAR(hit.point.z, finger.z, 0.01f);
                EXPECT_LT(hit.point.z, s.circle().mousePosY_max + shift);
                EXPECT_GT(hit.point.z, s.circle().mousePosY_min + shift);
            }
        }
    }
}
