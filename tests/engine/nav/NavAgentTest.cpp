// Navigation agents on the battlefield mesh: arrival within stopping distance, standing still
// once arrived, switching off and on where the object stands, facing the movement, surfaces.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "engine/log/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavSurface.h"
#include "engine/nav/Navigation.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "tests/TempDir.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

float flatDistance(const Vector3& a, const Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

struct NavFixture : ::testing::Test {
    World world;
    NavMeshAgent& spawn(const std::string& name, Vector3 at, NavAgentSettings s = {}) {
        GameObject& o = world.createObject(name);
        o.transform().setPosition(at);
        return o.addComponent<NavMeshAgent>(s);
    }
    // Ticks until `done` holds or `seconds` pass; returns the frames ticked.
    template <class F>
    int runUntil(F done, float seconds) {
        int frames = 0;
        while (!done() && frames < seconds / kFrame) {
            world.tick(kFrame);
            ++frames;
        }
        return frames;
    }
    void run(float seconds) {
        for (int i = 0; i < seconds / kFrame; ++i) world.tick(kFrame);
    }
};

}  // namespace

TEST_F(NavFixture, ReachesDestinationAndStopsWithinStoppingDistance) {
    struct Case {
        float stoppingDistance;
        float crowdRate;
    };
    for (const Case c : {Case{0.0f, 30.0f}, Case{1.5f, 30.0f}, Case{0.5f, 0.0f}}) {
        SCOPED_TRACE(testing::Message() << "stopping " << c.stoppingDistance << " rate " << c.crowdRate);
        World w;
        w.navigation().setCrowdRate(c.crowdRate);
        GameObject& o = w.createObject("walker");
        o.transform().setPosition({0, 0, 0});
        NavAgentSettings s;
        s.speed = 4.0f;
        s.stoppingDistance = c.stoppingDistance;
        auto& agent = o.addComponent<NavMeshAgent>(s);
        const Vector3 goal(3, 0, 10);
        ASSERT_TRUE(agent.setDestination(goal));
        EXPECT_FALSE(agent.hasArrived());
        EXPECT_NEAR(agent.remainingDistance(), flatDistance({0, 0, 0}, goal), 0.2f);

        int frames = 0;
        float topSpeed = 0.0f;
        while (!agent.hasArrived() && frames++ < 600) {
            w.tick(kFrame);
            topSpeed = std::max(topSpeed, glm::length(agent.velocity()));
        }
        ASSERT_TRUE(agent.hasArrived());
        EXPECT_LE(topSpeed, s.speed + 1e-3f);
        EXPECT_GT(topSpeed, s.speed * 0.9f);
        // Let interpolation catch up, then it must stand still at the right distance.
        for (int i = 0; i < 5; ++i) w.tick(kFrame);
        const Vector3 stoppedAt = o.transform().position();
        const float d = flatDistance(stoppedAt, goal);
        EXPECT_LE(d, c.stoppingDistance + 0.06f);
        EXPECT_GE(d, c.stoppingDistance - 0.3f);  // it stops near the edge, not on top of the goal
        EXPECT_NEAR(stoppedAt.y, 0.0f, 1e-3f);
        for (int i = 0; i < 60; ++i) w.tick(kFrame);
        EXPECT_LT(flatDistance(o.transform().position(), stoppedAt), 1e-4f);
        EXPECT_EQ(agent.velocity(), Vector3(0.0f));
        EXPECT_TRUE(agent.hasArrived());
    }
}

TEST_F(NavFixture, ArrivedAgentIsNotShovedByOneWalkingIntoIt) {
    NavAgentSettings s;
    s.radius = 0.4f;
    auto& sitter = spawn("sitter", {0, 0, 5}, s);
    auto& walker = spawn("walker", {0, 0, 0}, s);
    walker.setDestination({0, 0, 5});  // where the sitter stands
    run(4.0f);
    EXPECT_LT(flatDistance(sitter.transform().position(), {0, 0, 5}), 0.05f);
    EXPECT_GT(flatDistance(walker.transform().position(), {0, 0, 5}), 0.6f);
}

TEST_F(NavFixture, SwitchedOffMovedByHandAndSwitchedOnContinuesFromThere) {
    auto& agent = spawn("unit", {0, 0, 0});
    Transform& t = agent.transform();
    agent.setDestination({0, 0, 20});
    run(1.0f);
    const float walked = t.position().z;
    ASSERT_GT(walked, 1.0f);

    agent.setEnabled(false);
    EXPECT_FALSE(agent.isOnNavMesh());
    EXPECT_EQ(agent.velocity(), Vector3(0.0f));
    t.setPosition({4, 0, walked - 1.0f});  // a tween would do this
    run(0.5f);
    EXPECT_EQ(t.position(), Vector3(4, 0, walked - 1.0f));  // nobody moves it while off

    agent.setEnabled(true);
    EXPECT_TRUE(agent.isOnNavMesh());
    world.tick(kFrame);
    EXPECT_LT(flatDistance(t.position(), {4, 0, walked - 1.0f}), 0.2f);  // no jump back
    runUntil([&] { return agent.hasArrived(); }, 10.0f);
    EXPECT_TRUE(agent.hasArrived());
    EXPECT_LT(flatDistance(t.position(), {0, 0, 20}), 0.1f);
}

TEST_F(NavFixture, DestinationSetWhileOffIsTakenUpWhenSwitchedOn) {
    auto& agent = spawn("unit", {0, 0, 0});
    agent.setEnabled(false);
    agent.setDestination({0, 0, 6});
    run(0.5f);
    EXPECT_EQ(agent.transform().position(), Vector3(0, 0, 0));
    agent.setEnabled(true);
    runUntil([&] { return agent.hasArrived(); }, 5.0f);
    EXPECT_LT(flatDistance(agent.transform().position(), {0, 0, 6}), 0.1f);
}

TEST_F(NavFixture, StoppedAgentHaltsAndResumes) {
    auto& agent = spawn("unit", {0, 0, 0});
    agent.setDestination({0, 0, 15});
    run(1.0f);
    agent.setStopped(true);
    run(0.5f);
    const Vector3 held = agent.transform().position();
    run(1.0f);
    EXPECT_LT(flatDistance(agent.transform().position(), held), 1e-4f);
    EXPECT_FALSE(agent.hasArrived());
    agent.setStopped(false);
    runUntil([&] { return agent.hasArrived(); }, 10.0f);
    EXPECT_LT(flatDistance(agent.transform().position(), {0, 0, 15}), 0.1f);
}

TEST_F(NavFixture, TurnsToFaceItsMovementAtAngularSpeed) {
    NavAgentSettings s;
    s.angularSpeed = 90.0f;
    auto& agent = spawn("unit", {0, 0, 0}, s);  // faces +z
    agent.setDestination({6, 0, 0});            // walks along +x: a 90 degree turn
    run(0.5f);
    const float yawHalf = agent.transform().eulerAngles().y;
    EXPECT_GT(yawHalf, 20.0f);
    EXPECT_LE(yawHalf, 46.0f);  // no faster than 90 degrees per second
    run(1.0f);
    EXPECT_NEAR(agent.transform().eulerAngles().y, 90.0f, 1.0f);
}

TEST_F(NavFixture, KeepsFacingItsWalkWhenItsParentTurnsOrItIsTurnedByHand) {
    // Facing along +z in the world, within a couple of degrees.
    const auto facesUpTheField = [](const Transform& t) {
        return glm::dot(t.forward(), Vector3(0, 0, 1)) > std::cos(glm::radians(2.0f));
    };
    GameObject& army = world.createObject("army");
    GameObject& unit = world.createObject("unit", &army.transform());
    NavAgentSettings s;
    s.angularSpeed = 720.0f;
    auto& agent = unit.addComponent<NavMeshAgent>(s);
    agent.setDestination({0, 0, 50});  // straight up the field: faces +z from the start
    run(0.5f);
    ASSERT_TRUE(facesUpTheField(unit.transform()));
    // A small turn is undone at the next step, a large one at the agent's speed.
    for (const float degrees : {5.0f, 90.0f}) {
        army.transform().setRotation(quatFromEuler({0, degrees, 0}));  // carries the unit round
        EXPECT_FALSE(facesUpTheField(unit.transform())) << degrees;
        world.tick(kFrame);
        EXPECT_EQ(facesUpTheField(unit.transform()), degrees < 10.0f) << degrees;
        run(0.25f);
        EXPECT_TRUE(facesUpTheField(unit.transform())) << degrees;
        unit.transform().setRotation(quatFromEuler({0, degrees, 0}));
        world.tick(kFrame);
        EXPECT_EQ(facesUpTheField(unit.transform()), degrees < 10.0f) << degrees;
        run(0.25f);
        EXPECT_TRUE(facesUpTheField(unit.transform())) << degrees;
    }
}

TEST_F(NavFixture, MeshComesFromSurfacesOnSceneLoad) {
    world.scenes().registerScene("Field", [](World& w) {
        GameObject& ground = w.createObject("ground");
        ground.addComponent<NavSurface>(Vector3(0, 0, 0), Vector3(4, 0, 4));  // x, z in [-2, 2]
    });
    world.scenes().loadScene("Field");
    world.tick(kFrame);
    ASSERT_TRUE(world.navigation().hasNavMesh());
    Vector3 p;
    EXPECT_TRUE(world.navigation().samplePosition({1, 0, 1}, 0.5f, p));
    EXPECT_FALSE(world.navigation().samplePosition({0, 0, 10}, 0.5f, p));

    auto& agent = spawn("unit", {0, 0, -1});
    EXPECT_FALSE(agent.setDestination({0, 0, 10}));   // far off the surface
    EXPECT_TRUE(agent.setDestination({0, 0, 3.5f}));  // just off it: walks to its edge
    run(3.0f);
    EXPECT_LT(agent.transform().position().z, 2.01f);
    EXPECT_GT(agent.transform().position().z, 1.0f);  // wall avoidance keeps about a radius off the edge
    EXPECT_EQ(world.log().errorCount(), 0u);
}

namespace {

// Two scenes of flat ground, "Field" (4 wide) and "Wide" (10 wide), for the mesh reuse tests.
void AddFieldScenes(World& w) {
    for (const auto& [name, width] : {std::pair{"Field", 4.0f}, std::pair{"Wide", 10.0f}})
        w.scenes().registerScene(name, [width = width](World& in) {
            in.createObject("ground").addComponent<NavSurface>(Vector3(0, 0, 2), Vector3(width, 0, 8));
        });
}

// One agent walking across the field for 90 frames; its positions frame by frame.
std::vector<Vector3> WalkAcross(World& w) {
    GameObject& o = w.createObject("unit");
    o.transform().setPosition({-1.5f, 0, -1.5f});
    auto& agent = o.addComponent<NavMeshAgent>(NavAgentSettings{});
    EXPECT_TRUE(agent.setDestination({1.5f, 0, 5.5f}));
    std::vector<Vector3> path;
    for (int i = 0; i < 90; ++i) {
        w.tick(kFrame);
        path.push_back(o.transform().position());
    }
    return path;
}

}  // namespace

// A scene that comes back with the same ground gets the mesh built for it before, and agents
// walk on it exactly as on a fresh build; other ground is built anew.
TEST(NavMeshReuse, SameGroundReusesItsMeshAndWalksTheSame) {
    World fresh, again;
    AddFieldScenes(fresh);
    AddFieldScenes(again);
    fresh.scenes().loadScene("Field");
    fresh.tick(kFrame);
    EXPECT_EQ(fresh.navigation().recastBuilds(), 1u);

    for (const char* scene : {"Field", "Wide", "Field"}) {
        again.scenes().loadScene(scene);
        again.tick(kFrame);
    }
    EXPECT_EQ(again.navigation().recastBuilds(), 2u);
    Vector3 p;
    EXPECT_FALSE(again.navigation().samplePosition({4, 0, 2}, 0.3f, p));  // the wide ground is gone
    EXPECT_TRUE(again.navigation().samplePosition({1.5f, 0, 2}, 0.3f, p));

    const std::vector<Vector3> first = WalkAcross(fresh), reused = WalkAcross(again);
    EXPECT_EQ(first, reused);
    EXPECT_GT(flatDistance(reused.front(), reused.back()), 2.0f);
    EXPECT_EQ(again.log().errorCount(), 0u);
}

// A baked mesh stands in for Recast on the ground it was built for, and agents walk on it
// exactly as on a fresh build; other ground is still built. A bad bake file is named in one error
// line and the mesh is built instead; a missing one is no error.
TEST(NavMeshBake, BakedGroundLoadsInsteadOfBuildingAndWalksTheSame) {
    const auto bytesOf = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    testing_support::TempDir dir;
    const std::string bake = dir.file("ground.navmesh");
    World builder;
    AddFieldScenes(builder);
    builder.scenes().loadScene("Field");
    builder.tick(kFrame);
    std::string error;
    ASSERT_TRUE(builder.navigation().writeBakedMeshes(bake, error)) << error;
    EXPECT_FALSE(builder.navigation().writeBakedMeshes(dir.file("no/such/folder/x.navmesh"), error));
    EXPECT_NE(error.find("no/such/folder/x.navmesh"), std::string::npos) << error;

    World baked;
    AddFieldScenes(baked);
    baked.navigation().setBakedMeshFile(bake);
    baked.scenes().loadScene("Field");
    baked.tick(kFrame);
    EXPECT_EQ(baked.navigation().recastBuilds(), 0u);
    ASSERT_TRUE(baked.navigation().hasNavMesh());
    ASSERT_TRUE(baked.navigation().writeBakedMeshes(dir.file("again.navmesh"), error)) << error;
    EXPECT_EQ(bytesOf(dir.file("again.navmesh")), bytesOf(bake));
    EXPECT_EQ(WalkAcross(baked), WalkAcross(builder));
    baked.scenes().loadScene("Wide");
    baked.tick(kFrame);
    EXPECT_EQ(baked.navigation().recastBuilds(), 1u);
    EXPECT_EQ(baked.log().errorCount(), 0u);

    const std::string good = bytesOf(bake);
    const struct {
        const char* name;
        std::string contents;  ///< empty = no file at all
        bool error;
    } cases[] = {
        {"missing", "", false},
        {"foreign", "not a bake\n" + good, true},
        {"cut short", good.substr(0, good.size() - 10), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(std::string(c.name) + ".navmesh");
        if (!c.contents.empty()) std::ofstream(path, std::ios::binary) << c.contents;
        World w;
        AddFieldScenes(w);
        w.navigation().setBakedMeshFile(path);
        w.scenes().loadScene("Field");
        w.tick(kFrame);
        EXPECT_TRUE(w.navigation().hasNavMesh());
        EXPECT_EQ(w.navigation().recastBuilds(), 1u);
        ASSERT_EQ(w.log().errorCount(), c.error ? 1u : 0u);
        if (c.error) {
            EXPECT_NE(w.log().lines().back().text.find(path), std::string::npos);
        }
    }
}

// A destination that stays put is looked up on the mesh once; a new mesh looks it up again.
TEST_F(NavFixture, StillDestinationFollowsTheGroundWhenTheMeshChanges) {
    NavSurface& ground = world.createObject("ground").addComponent<NavSurface>(Vector3(0, 0, 2), Vector3(10, 0, 8));
    auto& agent = spawn("unit", {0, 0, 2});
    const Vector3 goal{4.0f, 0.0f, 2.0f};
    agent.setDestination(goal);
    run(0.5f);
    EXPECT_GT(agent.transform().position().x, 0.5f);  // on its way to x = 4 on the wide ground

    ground.setSize(Vector3(6, 0, 8));  // now x in [-3, 3]: the goal lies a unit off it
    ASSERT_TRUE(world.navigation().buildNavMesh());
    for (int i = 0; i < 3.0f / kFrame; ++i) {
        agent.setDestination(goal);  // chased every frame, as units do
        world.tick(kFrame);
    }
    EXPECT_LT(agent.transform().position().x, 3.01f);
    EXPECT_GT(agent.transform().position().x, 2.0f);
    // Measured to the new ground's nearest point (its edge), not to the old goal a unit further.
    agent.setDestination(goal);
    EXPECT_LT(agent.remainingDistance(), goal.x - agent.transform().position().x - 0.5f);
    EXPECT_EQ(world.log().errorCount(), 0u);
}

TEST_F(NavFixture, DefaultGroundWhenNoSurfaceExists) {
    auto& agent = spawn("unit", {-7, 0, -11});
    EXPECT_TRUE(agent.isOnNavMesh());
    agent.setDestination({7, 0, 59});
    EXPECT_TRUE(world.navigation().hasNavMesh());
    EXPECT_GT(agent.remainingDistance(), 70.0f);
    EXPECT_FALSE(agent.setDestination({40, 0, 0}));  // nowhere near the ground
}

TEST_F(NavFixture, AgentOffTheMeshWaitsUntilItsObjectStandsOnIt) {
    auto& agent = spawn("unit", {30, 0, 0});  // beside the battlefield
    agent.setDestination({0, 0, 5});
    run(0.5f);
    EXPECT_FALSE(agent.isOnNavMesh());
    EXPECT_EQ(agent.transform().position(), Vector3(30, 0, 0));
    agent.transform().setPosition({0, 0, 0});  // carried onto the field
    runUntil([&] { return agent.hasArrived(); }, 5.0f);
    EXPECT_TRUE(agent.isOnNavMesh());
    EXPECT_LT(flatDistance(agent.transform().position(), {0, 0, 5}), 0.1f);
}

// Ground too small to hold a region builds no mesh, with an error line naming why, and agents
// stay off; ground large enough builds again.
TEST_F(NavFixture, GroundTooSmallForARegionBuildsNoMesh) {
    NavSurface& ground = world.createObject("ground").addComponent<NavSurface>(Vector3(0), Vector3(0.6f, 0, 0.6f));
    EXPECT_FALSE(world.navigation().buildNavMesh());
    EXPECT_FALSE(world.navigation().hasNavMesh());
    ASSERT_EQ(world.log().errorCount(), 1u);
    EXPECT_EQ(world.log().lines().back().text, "navigation: navmesh build failed at polygons (no walkable ground)");
    auto& agent = spawn("unit", {0, 0, 0});
    EXPECT_FALSE(agent.isOnNavMesh());

    ground.setSize(Vector3(6, 0, 6));
    EXPECT_TRUE(world.navigation().buildNavMesh());
    EXPECT_TRUE(agent.isOnNavMesh());
    Vector3 p;
    EXPECT_TRUE(world.navigation().samplePosition({2.9f, 0, 0}, 0.1f, p));
    EXPECT_FALSE(world.navigation().samplePosition({3.5f, 0, 0}, 0.3f, p));
}

TEST_F(NavFixture, AGoalSharedByAgentsIsProjectedWithEachOnesReach) {
    world.createObject("ground").addComponent<NavSurface>(Vector3(0, 0, 2), Vector3(6, 0, 8));  // x in [-3, 3]
    NavAgentSettings wide;
    wide.radius = 1.0f;  // looks 4 units around its goal; a default agent looks 2
    auto& big = spawn("big", {0, 0, 0}, wide);
    auto& small = spawn("small", {0, 0, 4});
    auto& other = spawn("other", {-1, 0, 2});
    const Vector3 offGround{6.0f, 0.0f, 2.0f};  // 3 units past the edge
    // The big agent asks first; the small one must not take over its answer.
    EXPECT_TRUE(big.setDestination(offGround));
    EXPECT_FALSE(small.setDestination(offGround));
    // A goal on the ground asked by one agent after another gives each the same point.
    const Vector3 onGround{2.0f, 0.0f, 2.0f};
    ASSERT_TRUE(small.setDestination(onGround));
    ASSERT_TRUE(other.setDestination(onGround));
    EXPECT_NEAR(small.remainingDistance(), flatDistance(small.transform().position(), onGround), 0.05f);
    EXPECT_NEAR(other.remainingDistance(), flatDistance(other.transform().position(), onGround), 0.05f);
    EXPECT_EQ(world.log().errorCount(), 0u);
}

// Units set the destination they already have every frame; such a repeat is answered from what
// the last request left, so whatever changed the agent since must make it ask afresh.
TEST(NavRepeatedDestination, AskedAgainAfterAChangeAnswersAsAFreshRequest) {
    struct Case {
        const char* change;
        std::function<void(NavMeshAgent&)> apply;
        std::function<void(World&, NavMeshAgent&)> check;
    };
    const Vector3 goal(0, 0, 12);
    const Case cases[] = {
        {"stopping distance grown past what is left",
         [](NavMeshAgent& a) { a.setStoppingDistance(a.remainingDistance() + 1.0f); },
         [](World&, NavMeshAgent& a) { EXPECT_TRUE(a.hasArrived()); }},
        {"stopped, then going again",
         [](NavMeshAgent& a) {
             a.setStopped(true);
             a.setDestination({0, 0, 12});
             a.setStopped(false);
         },
         [&goal](World& w, NavMeshAgent& a) {
             for (int i = 0; i < 5.0f / kFrame && !a.hasArrived(); ++i) {
                 a.setDestination(goal);
                 w.tick(kFrame);
             }
             EXPECT_TRUE(a.hasArrived());
             EXPECT_LT(flatDistance(a.transform().position(), goal), 0.1f);
         }},
        {"path reset", [](NavMeshAgent& a) { a.resetPath(); },
         [](World& w, NavMeshAgent& a) {
             EXPECT_FALSE(a.hasArrived());
             w.tick(kFrame);
             w.tick(kFrame);
             EXPECT_GT(glm::length(a.velocity()), 0.1f);  // walking again, not left standing
         }},
        {"warped back to the start",
         [](NavMeshAgent& a) {
             a.warp({0, 0, 0});
         },
         [](World&, NavMeshAgent& a) { EXPECT_NEAR(a.remainingDistance(), 12.0f, 0.1f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        World w;
        GameObject& o = w.createObject("unit");
        auto& agent = o.addComponent<NavMeshAgent>();
        for (int i = 0; i < 30; ++i) {
            ASSERT_TRUE(agent.setDestination(goal));
            w.tick(kFrame);
        }
        ASSERT_TRUE(agent.setDestination(goal));  // twice in a step: the second is a repeat
        ASSERT_TRUE(agent.setDestination(goal));
        ASSERT_FALSE(agent.hasArrived());
        c.apply(agent);
        agent.setDestination(goal);
        c.check(w, agent);
    }
}

// Round a corner the path is longer than the straight line. A crowd step measures the path; the
// destination asked again measures straight to it, as a first request does, whether or not it
// is the same as before.
TEST(NavRepeatedDestination, AfterACrowdStepTheRepeatMeasuresFromWhereTheAgentNowStands) {
    World w;
    w.navigation().setCrowdRate(0.0f);  // a crowd step every frame: the object stands where the crowd put it
    w.createObject("along").addComponent<NavSurface>(Vector3(0, 0, 0), Vector3(10, 0, 2));  // x in [-5, 5]
    w.createObject("up").addComponent<NavSurface>(Vector3(4, 0, 5), Vector3(2, 0, 10));     // z up to 10
    GameObject& o = w.createObject("unit");
    o.transform().setPosition({-4, 0, 0});
    auto& agent = o.addComponent<NavMeshAgent>();
    const Vector3 goal(4, 0, 8);
    ASSERT_TRUE(agent.setDestination(goal));
    for (int i = 0; i < 20; ++i) {
        w.tick(kFrame);
        const float alongPath = agent.remainingDistance();
        ASSERT_TRUE(agent.setDestination(goal));
        const float straight = flatDistance(o.transform().position(), goal);
        EXPECT_NEAR(agent.remainingDistance(), straight, 0.1f) << "frame " << i;
        EXPECT_GT(alongPath, straight + 1.0f) << "frame " << i;
        ASSERT_TRUE(agent.setDestination(goal));
        EXPECT_NEAR(agent.remainingDistance(), straight, 0.1f) << "frame " << i;
    }
}
