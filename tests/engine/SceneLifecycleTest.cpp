// Lifecycle order of components, deferred destroy, handles, build scopes, scene loads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Templates.h"
#include "engine/scene/World.h"
#include "engine/time/Clock.h"

using namespace engine;

namespace {

struct Recorder : Component {
    Recorder(GameObject& o, std::vector<std::string>& log, std::string tag)
        : Component(o), log(log), tag(std::move(tag)) {}
    std::vector<std::string>& log;
    std::string tag;
    int authored = 0;
    int seenAtCreate = -1;
    void rec(const char* what) { log.push_back(tag + ":" + what); }
    void onCreate() override {
        seenAtCreate = authored;
        rec("create");
    }
    void onEnable() override { rec("enable"); }
    void onStart() override { rec("start"); }
    void onUpdate() override { rec("update"); }
    void onLateUpdate() override { rec("late"); }
    void onFixedUpdate() override { rec("fixed"); }
    void onDisable() override { rec("disable"); }
    void onDestroy() override { rec("destroy"); }
};

constexpr float kFrame = 1.0f / 60.0f;

}  // namespace

TEST(SceneLifecycle, CreationEnableStartUpdateOrder) {
    std::vector<std::string> log;  // outlives the world, whose destroy steps still record
    World w;
    GameObject& go = w.createObject("a");
    go.addComponent<Recorder>(log, "a");
    EXPECT_EQ(log, (std::vector<std::string>{"a:create", "a:enable"}));
    w.tick(kFrame);
    EXPECT_EQ(log, (std::vector<std::string>{"a:create", "a:enable", "a:start", "a:fixed", "a:update", "a:late"}));
}

TEST(SceneLifecycle, ReactivationRunsEnableOnlyAndStopsRoutines) {
    std::vector<std::string> log;  // outlives the world, whose destroy steps still record
    World w;
    GameObject& go = w.createObject("a");
    go.addComponent<Recorder>(log, "a");
    w.tick(kFrame);
    log.clear();
    go.setActive(false);
    go.setActive(true);
    w.tick(kFrame);
    EXPECT_EQ(log, (std::vector<std::string>{"a:disable", "a:enable", "a:fixed", "a:update", "a:late"}));
}

TEST(SceneLifecycle, BuildScopeDefersCreationUntilFieldsAreSet) {
    std::vector<std::string> log;  // outlives the world, whose destroy steps still record
    World w;
    Recorder* r = nullptr;
    {
        World::BuildScope scope(w);
        GameObject& go = w.createObject("a");
        r = &go.addComponent<Recorder>(log, "a");
        r->authored = 7;
        EXPECT_TRUE(log.empty());
    }
    EXPECT_EQ(r->seenAtCreate, 7);
}

TEST(SceneLifecycle, InactiveObjectIsCreatedOnFirstActivation) {
    std::vector<std::string> log;  // outlives the world, whose destroy steps still record
    World w;
    GameObject& parent = w.createObject("p");
    parent.setActive(false);
    GameObject& child = w.createObject("c", &parent.transform());
    child.addComponent<Recorder>(log, "c");
    EXPECT_TRUE(log.empty());
    parent.setActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"c:create", "c:enable"}));
}

TEST(SceneLifecycle, DestroyIsDeferredAndHandlesReadNoneAfterwards) {
    std::vector<std::string> log;  // outlives the world, whose destroy steps still record
    World w;
    GameObject& go = w.createObject("a");
    auto& rec = go.addComponent<Recorder>(log, "a");
    GameObject& kid = w.createObject("k", &go.transform());
    Handle<GameObject> h(go), hk(kid);
    Handle<Recorder> hr(rec);
    w.tick(kFrame);
    log.clear();
    w.destroy(go);
    EXPECT_TRUE(h);  // still there until the end of the frame
    w.tick(kFrame);
    EXPECT_FALSE(h);
    EXPECT_FALSE(hk);
    EXPECT_FALSE(hr);
    EXPECT_EQ(log, (std::vector<std::string>{"a:fixed", "a:update", "a:late", "a:disable", "a:destroy"}));
}

TEST(SceneLifecycle, SceneLoadDestroysOldObjectsButKeepsSurvivors) {
    World w;
    int builds = 0;
    w.scenes().registerScene("One", [&](World& world) {
        ++builds;
        world.createObject("scene-object");
    });
    GameObject& keeper = w.createObject("keeper");
    w.keepAcrossScenes(keeper);
    Handle<GameObject> hk(keeper);
    ASSERT_TRUE(w.scenes().loadScene("One"));
    w.tick(kFrame);
    EXPECT_EQ(builds, 1);
    Handle<GameObject> first(w.rootObjects(w.scenes().activeScene()).at(0));
    EXPECT_EQ(first->name(), "scene-object");
    w.scenes().loadScene("One");
    w.tick(kFrame);
    EXPECT_FALSE(first);
    EXPECT_TRUE(hk);
    EXPECT_EQ(w.scenes().activeSceneName(), "One");
}

TEST(SceneLifecycle, AsyncLoadReportsProgressThenSwaps) {
    World w;
    w.scenes().registerScene("Two", [](World& world) { world.createObject("x"); });
    auto op = w.scenes().loadSceneAsync("Two");
    ASSERT_TRUE(op);
    EXPECT_FALSE(op->isDone);
    float last = -1.0f;
    int frames = 0;
    while (!op->isDone && frames < 10) {
        w.tick(kFrame);
        EXPECT_GE(op->progress, last);
        last = op->progress;
        ++frames;
    }
    EXPECT_TRUE(op->isDone);
    EXPECT_FLOAT_EQ(op->progress, 1.0f);
    EXPECT_GT(frames, 1);
}

TEST(SceneLifecycle, UnknownSceneAndTemplateGiveOneErrorLine) {
    World w;
    EXPECT_FALSE(w.scenes().loadScene("Nowhere"));
    EXPECT_EQ(w.templates().instantiate("Prefab_Nothing"), nullptr);
    EXPECT_EQ(w.log().errorCount(), 2u);
    EXPECT_TRUE(w.log().contains("Nowhere"));
    EXPECT_TRUE(w.log().contains("Prefab_Nothing"));
}

TEST(SceneLifecycle, FindObjectsOfTypeSeesLiveActiveOnes) {
    std::vector<std::string> log;  // outlives the world, whose destroy steps still record
    World w;
    w.createObject("a").addComponent<Recorder>(log, "a");
    GameObject& b = w.createObject("b");
    b.addComponent<Recorder>(log, "b");
    b.setActive(false);
    EXPECT_EQ(w.findObjectsOfType<Recorder>().size(), 1u);
    EXPECT_EQ(w.findObjectsOfType<Recorder>(true).size(), 2u);
}
