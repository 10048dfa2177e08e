// The three singleton bases: lookup, creation on demand, duplicates, lifetimes across scene loads.
#include <gtest/gtest.h>

#include "engine/log/Log.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "game/framework/Debug.h"
#include "game/framework/Singleton.h"

// At global scope, like the game's own managers, so its full name has no namespace.
class SceneSingletonProbe : public Singleton<SceneSingletonProbe> {
  public:
    using Singleton::Singleton;
};

namespace {

// This type sits in an unnamed namespace, yet the duplicate warning checked below has to print the
// bare name ProcessManager.
class ProcessManager : public PersistentSingleton<ProcessManager> {
  public:
    using PersistentSingleton::PersistentSingleton;
};
class Service : public NLX::Ultilities::Singleton<Service> {
  public:
    using NLX::Ultilities::Singleton<Service>::Singleton;
    // Registration decides which instance wins. A refused one returns before counting, so started
    // stays 0 on a duplicate and reads 1 on the winner.
    void onCreate() override {
        if (!RegisterInstance()) return;
        ++started;
    }
    int started = 0;
};

constexpr float kFrame = 1.0f / 60.0f;

}  // namespace

TEST(Singletons, PersistentIsCreatedOnDemandAndSurvivesSceneLoads) {
    engine::World w;
    w.scenes().registerScene("Next", [](engine::World&) {});
    ProcessManager* m = ProcessManager::Instance(w);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(ProcessManager::Instance(w), m);
    // The second lookup compares pointers after a scene load and a ticked frame. An instance tied
    // to the scene would have been replaced by then.
    w.scenes().loadScene("Next");
    w.tick(kFrame);
    EXPECT_EQ(ProcessManager::Instance(w), m);
}

TEST(Singletons, PersistentWithTwoLiveObjectsTakesFirstAndSaysSo) {
    engine::World w;
    {
        // The scope holds back the creation steps until its closing brace, so both components
        // exist before the first of them runs.
        engine::World::BuildScope scope(w);
        w.createObject("a").addComponent<ProcessManager>();
        w.createObject("b").addComponent<ProcessManager>();
    }
    // The first one's creation step already saw both.
    EXPECT_EQ(ProcessManager::Instance(w)->gameObject().name(), "a");
    EXPECT_TRUE(w.log().contains("There is more than one ProcessManager in the scene."));
}

TEST(Singletons, SceneSingletonIsNamedAfterItsTypeAndDiesWithItsScene) {
    engine::World w;
    w.scenes().registerScene("Level", [](engine::World&) {});
    w.scenes().loadScene("Level");
    w.tick(kFrame);
    SceneSingletonProbe* first = SceneSingletonProbe::Instance(w);
    EXPECT_EQ(first->gameObject().name(), "SceneSingletonProbe (Singleton)");
    // The raw pointer can't be used once the scene is gone, so a handle, which turns false, is
    // what reports the death.
    engine::Handle<SceneSingletonProbe> h(first);
    w.scenes().loadScene("Level");
    w.tick(kFrame);
    EXPECT_FALSE(h);
    // Only non-null is checked. A new instance could land at the old address, so comparing it with
    // first would prove nothing.
    EXPECT_NE(SceneSingletonProbe::Instance(w), nullptr);
}

TEST(Singletons, FrameworkSingletonFirstWinsAndClearsOnDestroy) {
    engine::World w;
    EXPECT_EQ(Service::Instance(w), nullptr);  // never created on demand
    engine::GameObject& a = w.createObject("a");
    Service& sa = a.addComponent<Service>();
    engine::GameObject& b = w.createObject("b");
    Service& sb = b.addComponent<Service>();
    // The handle watches the duplicate's whole game object, which is gone after the next tick, not
    // just its component.
    engine::Handle<engine::GameObject> hb(b);
    EXPECT_EQ(Service::Instance(w), &sa);
    EXPECT_EQ(sa.started, 1);
    EXPECT_EQ(sb.started, 0);
    w.tick(kFrame);
    EXPECT_FALSE(hb);
    w.destroy(a);
    w.tick(kFrame);
    // Null here means the winner's registration was cleared with it. Nothing refills it, because
    // this base does not create on demand.
    EXPECT_EQ(Service::Instance(w), nullptr);
}

TEST(FrameworkLog, KeyedLinesCarryTheColourMarkup) {
    engine::World w;
    NLX::Debugger::Debug::Log(w, "[ADS]", "Show banner");
    NLX::Debugger::Debug::LogError(w, "[ADS]", "Not Enable Ads");
    NLX::Debugger::Debug::Log(w, "plain");
    const auto lines = w.log().lines();
    // A fatal check, because the indexing below would run past the end of a shorter list.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].text, "<color=green>[ADS]</color> Show banner");
    EXPECT_EQ(lines[1].severity, engine::Severity::Error);
    EXPECT_EQ(lines[1].text, "<color=green>[ADS]</color> Not Enable Ads");
    EXPECT_EQ(lines[2].text, "plain");
}
