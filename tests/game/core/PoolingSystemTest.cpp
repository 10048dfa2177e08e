// The object pool: placement, reuse by template name, dropping still-active queued objects,
// delayed releases, missing templates and objects that vanished while queued.
#include <gtest/gtest.h>

#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Templates.h"
#include "engine/scene/World.h"
#include "game/core/PoolingSystem.h"

namespace {

// Builds a world holding one pool with a single registered template, then follows objects through
// spawning, release, reuse and destruction. An object leaves a spawn call active, goes back
// through RemoveObject into a queue kept under its template name, and comes out again at a later
// spawn. The tests track it by pointer and by the queue count. The fixture is rebuilt for each
// test, so queues start empty, and delayed releases advance only when a test ticks the world, a
// quarter second at a time.
constexpr float kFrame = 0.25f;
constexpr EnumPrefab kEffect = EnumPrefab::Prefab_HitEffect;

struct PoolFixture : ::testing::Test {
    engine::World w;
    PoolingSystem* pool = nullptr;
    PoolFixture() {
        // The created object is called "fx", so the name check in the placement test passes only
        // if the object is renamed after creation.
        w.templates().registerTemplate(
            "Prefab_HitEffect", [](engine::World& world) -> engine::GameObject& { return world.createObject("fx"); });
        engine::GameObject& obj = w.createObject("PoolingSystem");
        {
            engine::World::BuildScope scope(w);
            pool = &obj.addComponent<PoolingSystem>();
            // The list is filled while the build scope is still open, so the pool has its one
            // entry by the time the scope ends.
            pool->Prefabs = {ObjPrefab{kEffect, "Prefab_HitEffect"}};
        }
    }
};

}  // namespace

TEST_F(PoolFixture, SpawnPlacesHalfAUnitTowardsTheViewerUnderTheTemplateName) {
    engine::GameObject* fx = pool->SpawnOnNewPooling(kEffect, {1.0f, 2.0f, 3.0f});
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->name(), "Prefab_HitEffect");
    EXPECT_TRUE(fx->activeSelf());
    const engine::Vector3 p = fx->transform().position();
    EXPECT_FLOAT_EQ(p.x, 1.0f);
    EXPECT_FLOAT_EQ(p.y, 2.0f);
    // A requested z of 3.0 comes back as 2.5, while x and y stay as given.
    EXPECT_FLOAT_EQ(p.z, 2.5f);
}

TEST_F(PoolFixture, ReleasedObjectIsReusedFromUnderThePool) {
    engine::GameObject* fx = pool->SpawnOnNewPooling(kEffect, {0, 0, 0});
    pool->RemoveObject(fx);
    EXPECT_FALSE(fx->activeSelf());
    EXPECT_EQ(fx->transform().parent(), pool->pools);
    EXPECT_EQ(pool->QueuedCount("Prefab_HitEffect"), 1u);
    // SpawnOnParent draws on the same queue as SpawnOnNewPooling, and a null parent is accepted.
    engine::GameObject* again = pool->SpawnOnParent(kEffect, nullptr);
    EXPECT_EQ(again, fx);
    EXPECT_TRUE(again->activeSelf());
    EXPECT_EQ(pool->QueuedCount("Prefab_HitEffect"), 0u);
}

TEST_F(PoolFixture, DoubleReleaseQueuesTwiceAndTheStillActiveCopyIsDropped) {
    engine::GameObject* fx = pool->SpawnOnNewPooling(kEffect, {0, 0, 0});
    pool->RemoveObject(fx);
    pool->RemoveObject(fx);
    // Releasing does not look for an earlier entry, so fx now stands in the queue twice. The next
    // spawn takes one entry and activates fx, which leaves the other pointing at an object in use.
    EXPECT_EQ(pool->QueuedCount("Prefab_HitEffect"), 2u);
    EXPECT_EQ(pool->SpawnOnNewPooling(kEffect, {0, 0, 0}), fx);
    // The second entry is the same object, now in use: dropped, and a fresh one made.
    engine::GameObject* other = pool->SpawnOnNewPooling(kEffect, {0, 0, 0});
    EXPECT_NE(other, fx);
    EXPECT_EQ(pool->QueuedCount("Prefab_HitEffect"), 0u);
}

TEST_F(PoolFixture, QueuedObjectDestroyedMeanwhileIsSkipped) {
    engine::GameObject* fx = pool->SpawnOnNewPooling(kEffect, {0, 0, 0});
    pool->RemoveObject(fx);
    w.destroy(*fx);
    // The destruction gets a frame to take effect, so the queue entry then refers to an object
    // that is gone.
    w.tick(kFrame);
    engine::GameObject* fresh = pool->SpawnOnNewPooling(kEffect, {0, 0, 0});
    // The result is not compared with fx, because a new object may be given the freed address.
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->activeSelf());
}

TEST_F(PoolFixture, DelayedReleaseHappensAfterItsWaitUnlessStopped) {
    engine::GameObject* a = pool->SpawnOnNewPooling(kEffect, {0, 0, 0});
    engine::GameObject* b = pool->SpawnOnNewPooling(kEffect, {0, 0, 0});
    pool->RemoveObject(a, 1.0f, 0);
    pool->RemoveObject(b, 1.0f, 0);
    // The stop repeats the object, delay and last argument of the release it cancels. The release
    // of a has the same timing but another object, and must stay pending.
    pool->StopRemove(b, 1.0f, 0);
    w.tick(kFrame);
    EXPECT_TRUE(a->activeSelf());
    // One frame has passed, so four more bring the total to 1.25 s, one frame beyond the 1.0 s
    // wait.
    for (int i = 0; i < 4; ++i) w.tick(kFrame);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_TRUE(b->activeSelf());
    // Both the completed release and the stopped one must leave the list.
    EXPECT_TRUE(pool->_lstObjRemove.empty());
}

TEST_F(PoolFixture, MissingTemplateGivesNothingAndOneErrorLine) {
    EXPECT_EQ(pool->SpawnOnNewPooling(EnumPrefab::Prefab_Castle, {0, 0, 0}), nullptr);
    EXPECT_EQ(w.log().errorCount(), 1u);
    EXPECT_TRUE(w.log().contains("Prefab_Castle"));
}

TEST_F(PoolFixture, DefaultListNamesEveryIdentifierOnce) {
    const std::vector<ObjPrefab> list = PoolingSystem::DefaultPrefabs();
    ASSERT_EQ(list.size(), static_cast<std::size_t>(kEnumPrefabCount));
    for (int v = 0; v < kEnumPrefabCount; ++v) {
        // The identifier's value is also its index, which rules out gaps, duplicates and a changed
        // order.
        EXPECT_EQ(static_cast<int>(list[static_cast<std::size_t>(v)].id), v);
        EXPECT_EQ(list[static_cast<std::size_t>(v)].prefab, EnumPrefabName(static_cast<EnumPrefab>(v)));
    }
}

TEST_F(PoolFixture, ColliderThatNeverRegisteredHasNoUnit) {
    auto& col = w.createObject("stranger").addComponent<engine::SphereCollider>(0.5f);
    EXPECT_EQ(pool->GetActorFromDict(&col), nullptr);
}
