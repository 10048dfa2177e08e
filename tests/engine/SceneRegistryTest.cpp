// The world's per-step lists and per-type look-ups while objects are enabled, disabled, created
// and destroyed in the middle of a step: who runs this frame, who waits, and in what order.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Step : Component {
    Step(GameObject& o, std::vector<std::string>& log, std::string tag) : Component(o), log(log), tag(std::move(tag)) {}
    std::vector<std::string>& log;
    std::string tag;
    std::function<void()> duringUpdate;  ///< runs once, in this component's next update
    std::function<void()> duringStart;
    void onStart() override {
        log.push_back(tag + ":start");
        if (auto f = std::exchange(duringStart, nullptr)) f();
    }
    void onUpdate() override {
        log.push_back(tag + ":update");
        if (auto f = std::exchange(duringUpdate, nullptr)) f();
    }
    void onLateUpdate() override { log.push_back(tag + ":late"); }
};

/// No per-frame step of its own: the world never lists it, yet it is found and started.
struct Quiet : Component {
    using Component::Component;
};
struct LoudQuiet : Quiet {
    LoudQuiet(GameObject& o, int& updates) : Quiet(o), updates(updates) {}
    int& updates;
    void onUpdate() override { ++updates; }
};

/// Three started components a, b, c in creation order, each on its own object.
struct Trio {
    std::vector<std::string> log;  // outlives the world, whose destroy steps still record
    World world;
    std::vector<Step*> steps;
    Trio() {
        for (const char* tag : {"a", "b", "c"}) steps.push_back(&world.createObject(tag).addComponent<Step>(log, tag));
        world.tick(kFrame);
        log.clear();
    }
    Step& operator[](std::size_t i) { return *steps[i]; }
    /// The updates of one frame, in order.
    std::vector<std::string> updates() {
        std::vector<std::string> out;
        for (const auto& line : log)
            if (line.ends_with(":update")) out.push_back(line.substr(0, line.find(':')));
        log.clear();
        return out;
    }
};

}  // namespace

TEST(SceneSteps, ChangesDuringAnUpdateTakeEffectAsTheLoopReachesThem) {
    // a, b, c, the forty made before the frame, and `made` more made during it.
    const auto withMany = [](int made) {
        std::vector<std::string> out = {"a", "b", "c"};
        for (int i = 0; i < 40; ++i) out.push_back("d" + std::to_string(i));
        out.insert(out.end(), static_cast<std::size_t>(made), "e");
        return out;
    };
    struct Case {
        const char* name;
        std::function<void(Trio&)> before;  ///< set-up before the frame
        std::function<void(Trio&)> during;  ///< run inside b's update
        std::vector<std::string> thisFrame;
        std::vector<std::string> nextFrame;
    };
    const std::vector<Case> cases = {
        {"disable the next one", nullptr, [](Trio& t) { t[2].setEnabled(false); }, {"a", "b"}, {"a", "b"}},
        {"deactivate the next one",
         nullptr,
         [](Trio& t) { t[2].gameObject().setActive(false); },
         {"a", "b"},
         {"a", "b"}},
        {"disable the one before", nullptr, [](Trio& t) { t[0].setEnabled(false); }, {"a", "b", "c"}, {"b", "c"}},
        {"re-enable the next one",
         [](Trio& t) { t[2].setEnabled(false); },
         [](Trio& t) { t[2].setEnabled(true); },
         {"a", "b", "c"},
         {"a", "b", "c"}},
        {"re-enable the one before",
         [](Trio& t) { t[0].setEnabled(false); },
         [](Trio& t) { t[0].setEnabled(true); },
         {"b", "c"},
         {"a", "b", "c"}},
        {"disable itself", nullptr, [](Trio& t) { t[1].setEnabled(false); }, {"a", "b", "c"}, {"a", "c"}},
        // A destroy waits for the end of the frame: the object still runs until then.
        {"destroy the next one",
         nullptr,
         [](Trio& t) { t.world.destroy(t[2].gameObject()); },
         {"a", "b", "c"},
         {"a", "b"}},
        // New components start next frame, then update after the older ones.
        {"create one",
         nullptr,
         [](Trio& t) { t.steps.push_back(&t.world.createObject("d").addComponent<Step>(t.log, "d")); },
         {"a", "b", "c"},
         {"a", "b", "c", "d"}},
        // The step list grows past its room while it is walked: those made before the frame
        // still run in it, after the ones already listed; those made during it wait.
        {"re-enable many made before, then make more",
         [](Trio& t) {
             for (int i = 0; i < 40; ++i) {
                 const std::string tag = "d" + std::to_string(i);
                 t.steps.push_back(&t.world.createObject(tag).addComponent<Step>(t.log, tag));
             }
             t.world.tick(kFrame);
             for (std::size_t i = 3; i < t.steps.size(); ++i) t[i].setEnabled(false);
         },
         [](Trio& t) {
             for (std::size_t i = 3; i < t.steps.size(); ++i) t[i].setEnabled(true);
             for (int i = 0; i < 100; ++i) t.world.createObject("e").addComponent<Step>(t.log, "e");
         },
         withMany(0), withMany(100)},
        // Many shifts at once, before and behind the one running.
        {"toggle all off and back on",
         nullptr,
         [](Trio& t) {
             for (int i : {2, 0, 1}) t[i].gameObject().setActive(false);
             for (int i : {1, 2, 0}) t[i].gameObject().setActive(true);
         },
         {"a", "b", "c"},
         {"a", "b", "c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Trio t;
        if (c.before) {
            c.before(t);
            t.world.tick(kFrame);
            t.log.clear();
        }
        t[1].duringUpdate = [&] { c.during(t); };
        t.world.tick(kFrame);
        EXPECT_EQ(t.updates(), c.thisFrame);
        t.world.tick(kFrame);
        EXPECT_EQ(t.updates(), c.nextFrame);
    }
}

TEST(SceneSteps, OrderIsCreationOrderWhateverTheOrderOfEnabling) {
    Trio t;
    // Re-enabled last to first, and a newer object in between: still a, b, c, then d.
    for (int i : {0, 1, 2}) t[i].gameObject().setActive(false);
    t.steps.push_back(&t.world.createObject("d").addComponent<Step>(t.log, "d"));
    for (int i : {2, 0, 1}) t[i].gameObject().setActive(true);
    t.world.tick(kFrame);
    EXPECT_EQ(t.log, (std::vector<std::string>{"d:start", "a:update", "b:update", "c:update", "d:update", "a:late",
                                               "b:late", "c:late", "d:late"}));
    std::vector<std::string> found;
    for (Step* s : t.world.findObjectsOfType<Step>()) found.push_back(s->tag);
    EXPECT_EQ(found, (std::vector<std::string>{"a", "b", "c", "d"}));
}

TEST(SceneSteps, StartsInCreationOrderAndObjectsMadeDuringAStartWaitAFrame) {
    std::vector<std::string> log;
    World w;
    GameObject& pooled = w.createObject("old");
    Step& old = pooled.addComponent<Step>(log, "old");
    pooled.setActive(false);  // enabled, then withdrawn before it ever started
    Step& fresh = w.createObject("new").addComponent<Step>(log, "new");
    fresh.duringStart = [&] { w.createObject("child").addComponent<Step>(log, "child"); };
    pooled.setActive(true);
    w.tick(kFrame);
    EXPECT_EQ(log,
              (std::vector<std::string>{"old:start", "new:start", "old:update", "new:update", "old:late", "new:late"}));
    log.clear();
    w.tick(kFrame);
    EXPECT_EQ(log.front(), "child:start");
    EXPECT_TRUE(old.started());
}

TEST(SceneSteps, InactiveSubtreesAndStepFreeComponentsAreSkipped) {
    std::vector<std::string> log;
    int loud = 0;
    World w;
    GameObject& parent = w.createObject("parent");
    GameObject& child = w.createObject("child", &parent.transform());
    child.addComponent<Step>(log, "child");
    Quiet& quiet = parent.addComponent<Quiet>();
    child.addComponent<LoudQuiet>(loud);  // a step of its own, on a base without one
    w.tick(kFrame);
    EXPECT_TRUE(quiet.started());
    EXPECT_EQ(loud, 1);
    parent.setActive(false);
    log.clear();
    for (int i = 0; i < 3; ++i) w.tick(kFrame);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(loud, 1);
    // Re-parenting under an inactive object also withdraws the steps.
    parent.setActive(true);
    GameObject& shelf = w.createObject("shelf");
    shelf.setActive(false);
    w.tick(kFrame);
    EXPECT_EQ(loud, 2);
    child.transform().setParent(&shelf.transform());
    w.tick(kFrame);
    EXPECT_EQ(loud, 2);
    EXPECT_EQ(w.findObjectsOfType<LoudQuiet>().size(), 0u);
    EXPECT_EQ(w.findObjectsOfType<Quiet>().size(), 1u);      // a LoudQuiet is a Quiet too
    EXPECT_EQ(w.findObjectsOfType<Quiet>(true).size(), 2u);  // ... and still lives
}

TEST(SceneFind, TypeListsFollowCreationAndDestruction) {
    std::vector<std::string> log;
    World w;
    // A type asked for before any exists, and one asked for only after some exist.
    EXPECT_EQ(w.findObjectOfType<Step>(), nullptr);
    GameObject& a = w.createObject("a");
    a.addComponent<Step>(log, "a");
    a.addComponent<Quiet>();
    EXPECT_EQ(w.findObjectsOfType<Quiet>().size(), 1u);
    Step& b = w.createObject("b").addComponent<Step>(log, "b");
    w.createObject("b2", &b.transform()).addComponent<Quiet>();
    EXPECT_EQ(w.findObjectsOfType<Step>().size(), 2u);
    EXPECT_EQ(w.findObjectsOfType<Quiet>().size(), 2u);
    // Destroyed: found until the end of the frame, gone after.
    w.destroy(a);
    EXPECT_EQ(w.findObjectOfType<Step>(), a.getComponent<Step>());
    w.tick(kFrame);
    EXPECT_EQ(w.findObjectOfType<Step>(), &b);
    EXPECT_EQ(w.findObjectsOfType<Quiet>().size(), 1u);
    // Recreated after the destruction: behind the survivors.
    Step& c = w.createObject("c").addComponent<Step>(log, "c");
    EXPECT_EQ(w.findObjectsOfType<Step>(), (std::vector<Step*>{&b, &c}));
    // The first active one wins; an inactive earlier one is passed over.
    b.gameObject().setActive(false);
    EXPECT_EQ(w.findObjectOfType<Step>(), &c);
    EXPECT_EQ(w.findObjectOfType<Step>(true), &b);
}

TEST(SceneFind, MainCameraIsTheFirstActiveEnabledTaggedOne) {
    World w;
    auto camera = [&](const char* name, bool tagged) -> Camera& {
        GameObject& go = w.createObject(name);
        if (tagged) go.setTag("MainCamera");
        return go.addComponent<Camera>();
    };
    Camera& other = camera("other", false);
    Camera& first = camera("first", true);
    Camera& second = camera("second", true);
    EXPECT_EQ(Camera::main(w), &first);
    first.setEnabled(false);
    EXPECT_EQ(Camera::main(w), &second);
    first.setEnabled(true);
    first.gameObject().setActive(false);
    EXPECT_EQ(Camera::main(w), &second);
    other.gameObject().setTag("MainCamera");  // a tag set later counts at once
    EXPECT_EQ(Camera::main(w), &other);
    w.destroy(other.gameObject());
    w.destroy(second.gameObject());
    w.tick(kFrame);
    EXPECT_EQ(Camera::main(w), nullptr);
    first.gameObject().setActive(true);
    EXPECT_EQ(Camera::main(w), &first);
}

TEST(SceneFind, RootsKeepCreationOrderThroughReparenting) {
    World w;
    GameObject& a = w.createObject("a");
    GameObject& b = w.createObject("b");
    GameObject& c = w.createObject("c", &a.transform());
    const SceneId scene = a.scene();
    EXPECT_EQ(w.rootObjects(scene), (std::vector<GameObject*>{&a, &b}));
    c.transform().setParent(nullptr);
    b.transform().setParent(&c.transform());
    EXPECT_EQ(w.rootObjects(scene), (std::vector<GameObject*>{&a, &c}));
    w.keepAcrossScenes(a);
    EXPECT_EQ(w.rootObjects(scene), (std::vector<GameObject*>{&c}));
    EXPECT_EQ(w.rootObjects(w.persistentScene()), (std::vector<GameObject*>{&a}));
    w.destroy(c);
    w.tick(kFrame);
    EXPECT_TRUE(w.rootObjects(scene).empty());
    EXPECT_EQ(w.liveObjectCount(), 1u);
}

TEST(SceneFind, TreeVersionMovesWithEveryChangeASearchByNameCouldSee) {
    // root > panel > {button, label}; other stands apart. Whatever could change what a search
    // of root's subtree by name finds moves root's version; moves, turns and changes elsewhere
    // do not.
    World w;
    GameObject& root = w.createObject("root");
    GameObject& panel = w.createObject("panel", &root.transform());
    GameObject& button = w.createObject("button", &panel.transform());
    GameObject& label = w.createObject("label", &panel.transform());
    GameObject& other = w.createObject("other");
    const struct {
        const char* change;
        std::function<void()> apply;
        bool seen;
    } cases[] = {
        {"a deep rename", [&] { button.setName("ok"); }, true},
        {"a child added below", [&] { w.createObject("extra", &label.transform()); }, true},
        {"child order", [&] { label.transform().setAsFirstSibling(); }, true},
        {"a child moved out", [&] { button.transform().setParent(&other.transform()); }, true},
        {"a child moved in", [&] { other.transform().setParent(&panel.transform()); }, true},
        {"a child destroyed",
         [&] {
             w.destroy(label);
             w.tick(kFrame);
         },
         true},
        {"root renamed", [&] { root.setName("hud"); }, true},
        {"a move and a turn",
         [&] {
             panel.transform().setLocalPosition({1.0f, 2.0f, 3.0f});
             panel.transform().setLocalEulerAngles({0.0f, 90.0f, 0.0f});
             panel.setActive(false);
         },
         false},
        {"a change elsewhere", [&] { w.createObject("loose").setName("looser"); }, false},
        {"root given a parent", [&] { root.transform().setParent(&w.createObject("above").transform()); }, false},
    };
    for (const auto& c : cases) {
        const std::uint64_t before = root.transform().treeVersion();
        c.apply();
        EXPECT_EQ(root.transform().treeVersion() != before, c.seen) << c.change;
    }
}

TEST(SceneFind, ActiveInHierarchyFollowsEveryChangeAboveAfterBeingAsked) {
    // Each step asks first, so that a remembered answer would be the stale one.
    World w;
    GameObject& top = w.createObject("top");
    GameObject& mid = w.createObject("mid", &top.transform());
    GameObject& leaf = w.createObject("leaf", &mid.transform());
    GameObject& off = w.createObject("off");
    off.setActive(false);
    const struct {
        const char* change;
        std::function<void()> apply;
        bool leafActive;
    } steps[] = {
        {"the top switched off", [&] { top.setActive(false); }, false},
        {"the top back on", [&] { top.setActive(true); }, true},
        {"the middle moved under an inactive root", [&] { mid.transform().setParent(&off.transform()); }, false},
        {"that root switched on", [&] { off.setActive(true); }, true},
        {"the leaf moved under the switched-off top",
         [&] {
             top.setActive(false);
             leaf.transform().setParent(&top.transform());
         },
         false},
        {"the leaf made a root", [&] { leaf.transform().setParent(nullptr); }, true},
        {"the leaf itself off", [&] { leaf.setActive(false); }, false},
    };
    for (const auto& step : steps) {
        (void)leaf.activeInHierarchy();
        step.apply();
        EXPECT_EQ(leaf.activeInHierarchy(), step.leafActive) << step.change;
    }
}

TEST(SceneFind, TagsAreFoundByTheObjectsThatCarryThem) {
    World w;
    GameObject& a = w.createObject("a");
    GameObject& b = w.createObject("b");
    GameObject& c = w.createObject("c", &a.transform());
    auto names = [&](const std::string& tag) {
        std::string out;
        for (GameObject* o : w.findGameObjectsWithTag(tag)) out += o->name();
        return out;
    };
    // Tagged out of creation order: found in creation order.
    c.setTag("Enemy");
    b.setTag("Enemy");
    a.setTag("Enemy");
    EXPECT_EQ(names("Enemy"), "abc");
    EXPECT_EQ(w.findWithTag("Enemy"), &a);
    b.setTag("Player");  // moves from one tag to the other
    EXPECT_EQ(names("Enemy"), "ac");
    EXPECT_EQ(names("Player"), "b");
    a.setActive(false);  // inactive, and so is its child
    EXPECT_EQ(names("Enemy"), "");
    EXPECT_EQ(w.findWithTag("Enemy"), nullptr);
    a.setActive(true);
    c.setTag("Untagged");
    EXPECT_EQ(names("Untagged"), "c");
    w.destroy(a);
    w.tick(kFrame);
    EXPECT_EQ(names("Enemy"), "");
    EXPECT_EQ(names("Untagged"), "");
    EXPECT_EQ(w.findWithTag("Player"), &b);
    EXPECT_EQ(w.findWithTag("Nobody"), nullptr);
}

TEST(SceneFind, ManyDestructionsLeaveTheRestInCreationOrder) {
    std::vector<std::string> log;
    World w;
    // Enough objects that the world squeezes out the destroyed ones more than once.
    std::vector<Handle<GameObject>> all;
    for (int i = 0; i < 300; ++i) {
        GameObject& go = w.createObject("o" + std::to_string(i));
        go.addComponent<Step>(log, go.name());
        all.emplace_back(go);
    }
    auto kept = [](int i) { return i % 7 == 3; };
    // Half go in one frame, the rest of the doomed (children included) in the next.
    for (int i = 0; i < 300; i += 2)
        if (!kept(i)) w.destroy(*all[static_cast<std::size_t>(i)]);
    w.tick(kFrame);
    for (int i = 1; i < 300; i += 2)
        if (!kept(i)) all[static_cast<std::size_t>(i)]->transform().setParent(&all[10]->transform());
    GameObject& late = w.createObject("late", &all[3]->transform());
    for (int i = 1; i < 300; i += 2)
        if (!kept(i)) w.destroy(*all[static_cast<std::size_t>(i)]);
    w.tick(kFrame);
    std::string expected;
    std::size_t survivors = 0;
    for (int i = 0; i < 300; ++i) {
        EXPECT_EQ(static_cast<bool>(all[static_cast<std::size_t>(i)]), kept(i)) << i;
        if (!kept(i)) continue;
        expected += "o" + std::to_string(i) + " ";
        ++survivors;
    }
    GameObject& last = w.createObject("last");
    expected += "late last ";
    std::string found;
    for (GameObject* o : w.findGameObjectsWithTag("Untagged")) found += o->name() + " ";
    EXPECT_EQ(found, expected);
    EXPECT_EQ(w.liveObjectCount(), survivors + 2);
    EXPECT_EQ(w.findObjectsOfType<Step>().size(), survivors);
    EXPECT_EQ(late.transform().parent(), &all[3]->transform());
    // The object list still finds its entries by creation rank after the squeezes.
    w.destroy(last);
    w.destroy(*all[3]);
    w.tick(kFrame);
    EXPECT_EQ(w.liveObjectCount(), survivors - 1);
    found.clear();
    for (GameObject* o : w.rootObjects(w.scenes().activeScene())) found += o->name() + " ";
    EXPECT_EQ(found.substr(0, 7), "o10 o17");
}

namespace {
template <int N>
struct Numbered {
    int value = -1;
};
template <int... N>
void setEach(World& w, std::integer_sequence<int, N...>) {
    ((w.state<Numbered<N>>().value = N), ...);
}
template <int... N>
std::vector<int> readEach(World& w, std::integer_sequence<int, N...>) {
    return {w.state<Numbered<N>>().value...};
}
}  // namespace

// More kinds of state than the recent answers have room for: some share a place there, and each
// must still reach its own state, however the asking interleaves.
TEST(WorldState, EachTypeKeepsItsOwnStateThroughSharedRecentAnswers) {
    World w;
    constexpr auto all = std::make_integer_sequence<int, 24>{};
    setEach(w, all);
    std::vector<int> expected(24);
    for (int i = 0; i < 24; ++i) expected[static_cast<std::size_t>(i)] = i;
    EXPECT_EQ(readEach(w, all), expected);
    // Back and forth between two types, then all again in the other order.
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(w.state<Numbered<0>>().value, 0);
        EXPECT_EQ(w.state<Numbered<23>>().value, 23);
    }
    EXPECT_EQ(readEach(w, std::integer_sequence<int, 23, 17, 9, 1, 16, 0>{}), (std::vector<int>{23, 17, 9, 1, 16, 0}));
    Numbered<5>* const first = &w.state<Numbered<5>>();
    readEach(w, all);
    EXPECT_EQ(&w.state<Numbered<5>>(), first);
}
