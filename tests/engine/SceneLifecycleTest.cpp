// Lifecycle order of components, deferred destroy, handles, build scopes, scene loads.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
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

namespace {

struct Counted {
    int resumes = 0;
    int freed = 0;  ///< coroutine frames destroyed
};

struct FreedGuard {
    Counted& counted;
    ~FreedGuard() { ++counted.freed; }
};

// Waits forever, one kind of wait at a time, counting every resume.
template <class Wait>
Routine CountResumes(Counted& counted, Wait wait) {
    FreedGuard guard{counted};
    for (;;) {
        co_await wait;
        ++counted.resumes;
    }
}

}  // namespace

TEST(SceneLifecycle, ReactivationRunsEnableOnlyAndStopsRoutines) {
    std::vector<std::string> log;  // outlives the world, whose destroy steps still record
    Counted counted;
    World w;
    GameObject& go = w.createObject("a");
    auto& rec = go.addComponent<Recorder>(log, "a");
    rec.startRoutine(CountResumes(counted, WaitFrames{1}));
    rec.startRoutine(CountResumes(counted, WaitSeconds{0.0f}));
    rec.startRoutine(CountResumes(counted, WaitEndOfFrame{}));
    w.tick(kFrame);
    EXPECT_EQ(counted.resumes, 3);  // each kind once in the first frame
    log.clear();

    go.setActive(false);  // deactivation stops every routine of the object and frees them
    EXPECT_EQ(w.runningRoutineCount(), 0u);
    EXPECT_EQ(counted.freed, 3);
    go.setActive(true);  // ...and reactivation does not bring them back
    w.tick(kFrame);
    w.tick(kFrame);
    EXPECT_EQ(counted.resumes, 3);
    EXPECT_EQ(log, (std::vector<std::string>{"a:disable", "a:enable", "a:fixed", "a:update", "a:late", "a:fixed",
                                             "a:update", "a:late"}));

    // A routine started after reactivation runs as usual.
    rec.startRoutine(CountResumes(counted, WaitFrames{1}));
    w.tick(kFrame);
    EXPECT_EQ(counted.resumes, 4);
    EXPECT_EQ(w.runningRoutineCount(), 1u);
}

namespace {

/// Drops the named steps at creation, or when told to.
struct Dropper : Recorder {
    Dropper(GameObject& o, std::vector<std::string>& log, std::string tag, unsigned atCreate)
        : Recorder(o, log, std::move(tag)), atCreate(atCreate) {}
    unsigned atCreate;
    void onCreate() override {
        Recorder::onCreate();
        dropSteps(atCreate);
    }
    void drop(unsigned steps) { dropSteps(steps); }
};

}  // namespace

TEST(SceneLifecycle, DroppedStepsAreNotVisitedAgain) {
    std::vector<std::string> log;
    World w;
    GameObject& go = w.createObject("d");
    auto& d = go.addComponent<Dropper>(log, "d", Component::kLateStep);
    w.tick(kFrame);
    EXPECT_EQ(log, (std::vector<std::string>{"d:create", "d:enable", "d:start", "d:fixed", "d:update"}));
    log.clear();

    // Dropped while listed: the next frame already leaves it out, and so does a re-enable.
    d.drop(Component::kFixedStep);
    w.tick(kFrame);
    go.setActive(false);
    go.setActive(true);
    w.tick(kFrame);
    EXPECT_EQ(log, (std::vector<std::string>{"d:update", "d:disable", "d:enable", "d:update"}));
    log.clear();

    // Dropping every step before the first frame still starts it.
    GameObject& quiet = w.createObject("q");
    quiet.addComponent<Dropper>(log, "q", Component::kAllSteps);
    w.tick(kFrame);
    EXPECT_EQ(log, (std::vector<std::string>{"q:create", "q:enable", "q:start", "d:update"}));
}

TEST(SceneLifecycle, RoutinesOutliveADisabledComponentButNotADestroyedObject) {
    std::vector<std::string> log;  // outlives the world, whose destroy steps still record
    Counted counted;
    World w;
    GameObject& go = w.createObject("a");
    auto& rec = go.addComponent<Recorder>(log, "a");
    rec.startRoutine(CountResumes(counted, WaitFrames{1}));
    rec.setEnabled(false);  // only deactivating the object stops its routines
    w.tick(kFrame);
    w.tick(kFrame);
    EXPECT_EQ(counted.resumes, 2);
    w.destroy(go);
    EXPECT_EQ(counted.freed, 0);  // the object lives to the end of the frame
    w.tick(kFrame);
    EXPECT_EQ(counted.freed, 1);
    EXPECT_EQ(w.runningRoutineCount(), 0u);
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

namespace {

/// Runs what it is given as its enable step.
struct OnEnable : Component {
    OnEnable(GameObject& o, std::function<void()> f) : Component(o), f(std::move(f)) {}
    std::function<void()> f;
    void onEnable() override { f(); }
};

}  // namespace

// An enable step may switch other objects, or its own, on and off while the world is still
// delivering an activation: what it switches is delivered at once, and the delivery it broke
// into carries on from where it was with what is true now.
TEST(SceneLifecycle, ActivationChangedFromAnEnableStepIsDeliveredAtOnce) {
    std::vector<std::string> log;  // outlives the world, whose destroy steps still record
    World w;
    GameObject& r = w.createObject("r");
    r.setActive(false);
    GameObject& a = w.createObject("a", &r.transform());
    GameObject& a1 = w.createObject("a1", &a.transform());
    GameObject& b = w.createObject("b", &r.transform());
    GameObject& x = w.createObject("x");
    x.setActive(false);
    GameObject& x1 = w.createObject("x1", &x.transform());
    for (auto [go, tag] : {std::pair{&r, "r"}, {&a, "a"}, {&a1, "a1"}, {&b, "b"}, {&x, "x"}, {&x1, "x1"}})
        go->addComponent<Recorder>(log, tag);
    a.addComponent<OnEnable>([&] {
        x.setActive(true);
        b.setActive(false);
    });
    r.setActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"r:create", "r:enable", "a:create", "a:enable", "x:create", "x:enable",
                                             "x1:create", "x1:enable", "a1:create", "a1:enable"}));
    log.clear();
    r.setActive(false);
    EXPECT_EQ(log, (std::vector<std::string>{"r:disable", "a:disable", "a1:disable"}));

    // Switching its own object off stops the delivery to the components after it.
    log.clear();
    GameObject& c = w.createObject("c");
    c.setActive(false);
    c.addComponent<Recorder>(log, "c1");
    c.addComponent<OnEnable>([&] { c.setActive(false); });
    c.addComponent<Recorder>(log, "c2");
    c.setActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"c1:create", "c1:enable", "c1:disable"}));
    EXPECT_FALSE(c.activeInHierarchy());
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

namespace {

/// Switches another object on when it is switched on itself.
struct Switcher : Recorder {
    Switcher(GameObject& o, std::vector<std::string>& log, std::string tag, GameObject& other)
        : Recorder(o, log, std::move(tag)), other(other) {}
    GameObject& other;
    void onEnable() override {
        Recorder::onEnable();
        other.setActive(true);
    }
};

}  // namespace

// A switch-on below one subtree that switches on another subtree mid-walk: the inner walk
// finishes first, and the outer one carries on with the children it had when it began.
TEST(SceneLifecycle, ActivationInsideAnActivationWalkFinishesBothSubtreesInOrder) {
    std::vector<std::string> log;
    World w;
    GameObject& other = w.createObject("other");
    GameObject& otherKid = w.createObject("otherKid", &other.transform());
    other.addComponent<Recorder>(log, "other");
    otherKid.addComponent<Recorder>(log, "otherKid");
    w.createObject("otherGrandkid", &otherKid.transform()).addComponent<Recorder>(log, "otherGrandkid");

    GameObject& top = w.createObject("top");
    GameObject& first = w.createObject("first", &top.transform());
    first.addComponent<Switcher>(log, "first", other);
    w.createObject("firstKid", &first.transform()).addComponent<Recorder>(log, "firstKid");
    w.createObject("second", &top.transform()).addComponent<Recorder>(log, "second");
    top.setActive(false);
    other.setActive(false);
    log.clear();

    top.setActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"first:enable", "other:enable", "otherKid:enable", "otherGrandkid:enable",
                                             "firstKid:enable", "second:enable"}));
}
