// 61 agents walk head-on through 61 others, across a row of trigger volumes: they steer round
// each other instead of through, they get to the far side, and every trigger pair sees
// enter, stays and exit in that order.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "engine/log/Log.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"
#include "tests/scenario/CrowdScene.h"

using namespace engine;

TEST(CrowdScenario, HeadOnBlocksSteerRoundEachOtherThroughTriggers) {
    World world;
    crowdscene::Scene scene = crowdscene::build(world);
    ASSERT_EQ(scene.agents.size(), 122u);

    constexpr float kFrame = 1.0f / 60.0f;
    std::vector<float> closest;
    float minClosest = 1e30f;
    int frames = 0;
    auto allArrived = [&] {
        return std::all_of(scene.agents.begin(), scene.agents.end(), [](NavMeshAgent* a) { return a->hasArrived(); });
    };
    for (; frames < 30 * 60 && !(frames > 0 && allArrived()); ++frames) {
        world.tick(kFrame);
        const float d = crowdscene::closestPair(scene);
        closest.push_back(d);
        minClosest = std::min(minClosest, d);
    }
    std::nth_element(closest.begin(), closest.begin() + closest.size() / 2, closest.end());
    const float median = closest[closest.size() / 2];
    RecordProperty("frames", frames);
    RecordProperty("minClosest", std::to_string(minClosest));
    RecordProperty("medianClosest", std::to_string(median));

    EXPECT_GE(minClosest, 0.1f);
    EXPECT_GT(median, crowdscene::kAgentRadius);
    // Everybody crosses over; a few whose places are inside the block may find them walled in by
    // comrades who arrived first and stand still.
    const auto arrived =
        std::count_if(scene.agents.begin(), scene.agents.end(), [](NavMeshAgent* a) { return a->hasArrived(); });
    EXPECT_GE(arrived, 110) << "after " << frames << " frames";
    for (std::size_t i = 0; i < scene.agents.size(); ++i) {
        const Vector3 p = scene.agents[i]->transform().position();
        EXPECT_LT(std::hypot(p.x - scene.goals[i].x, p.z - scene.goals[i].z), 4.0f) << "agent " << i;
    }

    // Per trigger and collider: (enter, stay*, exit)+ and nothing left inside at the end.
    for (crowdscene::TriggerLog* t : scene.triggers) {
        SCOPED_TRACE(t->gameObject().name());
        std::map<std::uint64_t, char> last;
        for (const auto& [col, kind] : t->events) {
            const std::uint64_t key = (std::uint64_t(col.id().index) << 32) | col.id().generation;
            const char before = last.count(key) ? last[key] : 'x';
            if (kind == 'e')
                EXPECT_EQ(before, 'x');
            else
                EXPECT_NE(before, 'x') << "stay or exit without enter";
            last[key] = kind;
        }
        EXPECT_GE(last.size(), 5u) << "too few agents crossed";
        for (const auto& [key, kind] : last) EXPECT_EQ(kind, 'x');
    }
    EXPECT_EQ(world.physics().pairCount(), 0u);
    EXPECT_EQ(world.log().errorCount(), 0u);
    std::printf("crowd scenario: %d frames, %d arrived, closest pair min %.3f, median %.3f\n", frames,
                static_cast<int>(arrived), minClosest, median);
}
