// Trigger volumes: enter/stay/exit order delivered to both objects, pairs forgotten without an
// exit when a collider goes away, and callbacks that change colliders mid-step.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

// Drives a small world of one sphere trigger and one box through fixed frames and compares the
// text log that Events components write from their trigger hooks. Tests move or switch something,
// tick the world, then read the log, because overlaps are reported from within a tick. The Events
// in a test write to one shared log, so the order of its entries is the order of delivery across
// objects. The last test leaves events aside and checks collider handles as map keys.
constexpr float kFrame = 1.0f / 60.0f;

struct Events : Component {
    Events(GameObject& o, std::vector<std::string>& log) : Component(o), log(log) {}
    std::vector<std::string>& log;
    // Optional extra reaction. It runs after the entry is logged, so a callback that destroys its
    // own object still leaves its enter in the log.
    std::function<void(Collider&)> onEnter;
    // The listener's name comes first, then the event, then the other object: "zone:enter:unit" is
    // what zone heard about unit.
    void rec(const char* what, Collider& other) {
        log.push_back(gameObject().name() + ":" + what + ":" + other.gameObject().name());
    }
    void onTriggerEnter(Collider& other) override {
        rec("enter", other);
        if (onEnter) onEnter(other);
    }
    void onTriggerStay(Collider& other) override { rec("stay", other); }
    void onTriggerExit(Collider& other) override { rec("exit", other); }
};

// A trigger sphere at the origin and a solid box that starts well outside it.
struct TriggerScene {
    // Members are initialised in declaration order: the world and the log must stay above the
    // references, whose initialisers create objects in the one and hand out the other.
    World world;
    std::vector<std::string> log;
    GameObject& zone = world.createObject("zone");
    GameObject& unit = world.createObject("unit");
    SphereCollider& zoneCol = zone.addComponent<SphereCollider>(1.0f);
    BoxCollider& unitCol = unit.addComponent<BoxCollider>(Vector3(0.5f));
    Events& zoneEvents = zone.addComponent<Events>(log);
    Events& unitEvents = unit.addComponent<Events>(log);

    TriggerScene() {
        zoneCol.setTrigger(true);
        // The box has edge 0.5, so its near face stands at x = 4.75 while the sphere ends at x =
        // 1.
        unit.transform().setPosition({5.0f, 0.0f, 0.0f});
    }
    // A tick of kFrame makes one fixed step due, so n frames give n rounds of trigger events.
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.tick(kFrame);
    }
    // The box then spans x 0.25 to 0.75, inside the sphere. The tick is included, so both enter
    // entries are already logged on return.
    void enterZone() {
        unit.transform().setPosition({0.5f, 0.0f, 0.0f});
        frames(1);
    }
};

// The scene is a plain struct apart from the gtest base, so a test can also build several of them
// itself, one per case.
struct TriggerFixture : ::testing::Test, TriggerScene {};

}  // namespace

TEST_F(TriggerFixture, EnterStayExitReachBothObjectsInOrder) {
    frames(2);
    EXPECT_TRUE(log.empty());
    enterZone();
    frames(2);
    unit.transform().setPosition({5.0f, 0.0f, 0.0f});
    frames(2);
    // The entering step brings no stay, the two frames after it bring one stay pair each, and the
    // two frames after leaving bring a single exit pair. In each step zone hears before unit.
    const std::vector<std::string> expected = {"zone:enter:unit", "unit:enter:zone", "zone:stay:unit",
                                               "unit:stay:zone",  "zone:stay:unit",  "unit:stay:zone",
                                               "zone:exit:unit",  "unit:exit:zone"};
    EXPECT_EQ(log, expected);
}

// Stay follows fixed steps and not ticks: one tick of 4/60 s has to give four of them.
TEST_F(TriggerFixture, StayArrivesOncePerFixedStep) {
    enterZone();
    log.clear();
    world.tick(4 * kFrame);  // four fixed steps due in one frame
    EXPECT_EQ(std::count(log.begin(), log.end(), "zone:stay:unit"), 4);
}

TEST(Trigger, PairIsForgottenWithoutExit) {
    struct Case {
        const char* name;
        std::function<void(TriggerScene&)> goAway;
    };
    const std::vector<Case> cases = {
        {"trigger disabled", [](TriggerScene& f) { f.zoneCol.setEnabled(false); }},
        {"unit collider disabled", [](TriggerScene& f) { f.unitCol.setEnabled(false); }},
        {"trigger object deactivated", [](TriggerScene& f) { f.zone.setActive(false); }},
        {"unit object deactivated", [](TriggerScene& f) { f.unit.setActive(false); }},
        {"unit destroyed", [](TriggerScene& f) { f.world.destroy(f.unit); }},
        {"trigger turned solid", [](TriggerScene& f) { f.zoneCol.setTrigger(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TriggerScene f;  // a fresh world per case
        f.enterZone();
        // Drops the enter entries, so anything found later was caused by goAway or the frames
        // after it.
        f.log.clear();
        c.goAway(f);
        // Several frames, so that an exit delivered late would be caught as well.
        f.frames(3);
        // The streamed message is evaluated only when the check fails, which is when the log has a
        // front entry to show.
        EXPECT_TRUE(f.log.empty()) << f.log.front();
        // A silent log is not enough: a pair still remembered would count here.
        EXPECT_EQ(f.world.physics().pairCount(), 0u);
    }
}

TEST_F(TriggerFixture, SwitchingBackOnEntersAgain) {
    enterZone();
    zoneCol.setEnabled(false);
    // This frame runs with the zone off, so the pair is forgotten and the overlap after switching
    // on is a new one, reported as enter and not as stay.
    frames(1);
    log.clear();
    zoneCol.setEnabled(true);
    frames(1);
    EXPECT_EQ(log.front(), "zone:enter:unit");
}

TEST_F(TriggerFixture, OnlyTriggersAgainstSolidsOfOtherObjects) {
    // A second trigger overlapping the first (not the box), and a solid on the zone's own object.
    GameObject& other = world.createObject("otherZone");
    // This sphere covers x 0.5 to 2.5: it overlaps the zone, which ends at 1, and stays clear of
    // the unit's box at 4.75.
    other.transform().setPosition({1.5f, 0.0f, 0.0f});
    other.addComponent<SphereCollider>(1.0f).setTrigger(true);
    other.addComponent<Events>(log);
    // Edge 0.2 keeps this box within x = 0.1, short of the other trigger's start at 0.5. A larger
    // one could enter that trigger and rightly be logged.
    zone.addComponent<BoxCollider>(Vector3(0.2f));
    frames(2);
    EXPECT_TRUE(log.empty());
}

TEST_F(TriggerFixture, CallbacksMayChangeCollidersMidStep) {
    // The unit's enter disables the zone, creates a new solid inside it and destroys itself.
    GameObject* spawned = nullptr;
    // Runs inside world.tick, while the step is still delivering events. The unit reference must
    // not be used once this has run.
    unitEvents.onEnter = [&](Collider&) {
        zoneCol.setEnabled(false);
        spawned = &world.createObject("spawned");
        spawned->addComponent<SphereCollider>(0.2f);
        spawned->addComponent<Events>(log);
        world.destroy(unit);
    };
    enterZone();
    // The unit's own entry was written before its callback ran. Neither an exit nor an enter for
    // the new solid follows, since the zone is off by then.
    EXPECT_EQ(log, (std::vector<std::string>{"zone:enter:unit", "unit:enter:zone"}));
    zoneCol.setEnabled(true);
    log.clear();
    frames(1);
    // Only the spawned sphere is left to meet the zone. The destroyed unit brings neither an enter
    // nor a late exit.
    EXPECT_EQ(log, (std::vector<std::string>{"zone:enter:spawned", "spawned:enter:zone"}));
}

TEST_F(TriggerFixture, DisabledComponentsHearNothing) {
    // Switches off the listening component and not the collider, so the pair still forms and the
    // zone still hears of it.
    unitEvents.setEnabled(false);
    enterZone();
    EXPECT_EQ(log, (std::vector<std::string>{"zone:enter:unit"}));
}

// Hook bodies found on a base between the type and Component, or on one hook alone, count.
struct ExitOnly : Component {
    ExitOnly(GameObject& o, std::vector<std::string>& log) : Component(o), log(log) {}
    std::vector<std::string>& log;
    void onTriggerExit(Collider& other) override { log.push_back("exit-only:" + other.gameObject().name()); }
};
struct InheritedEvents : Events {
    using Events::Events;
};

TEST_F(TriggerFixture, ComponentsHearThroughInheritedOrSingleHooks) {
    GameObject& probe = world.createObject("probe");
    probe.addComponent<SphereCollider>(0.3f);
    probe.addComponent<InheritedEvents>(log);
    probe.addComponent<ExitOnly>(log);
    frames(1);
    probe.transform().setPosition({9.0f, 0.0f, 0.0f});
    frames(1);
    // On leaving, the probe's two components hear in the order they were added. ExitOnly has no
    // enter hook and so adds nothing to the first step.
    EXPECT_EQ(log, (std::vector<std::string>{"zone:enter:probe", "probe:enter:zone", "zone:exit:probe",
                                             "probe:exit:zone", "exit-only:zone"}));
}

TEST(Trigger, ManySolidsEnterInCreationOrderWithTouchingBoundsCounted) {
    // A unit sphere trigger at the origin among boxes of edge 0.5; names say where each stands.
    struct Solid {
        const char* name;
        Vector3 at;
    };
    // The boxes reach 0.25 from their centres. At 1.25 the nearest face is exactly 1.0 away and
    // counts; at 1.26 a gap of 0.01 remains. The corner-gap box has its nearest corner at (0.95,
    // 0.95), about 1.34 from the origin, so it misses the sphere although it overlaps the sphere's
    // bounding box.
    const Solid solids[] = {
        {"touching+x", {1.25f, 0.0f, 0.0f}},  {"far", {5.0f, 0.0f, 0.0f}},          {"inside", {0.0f, 0.2f, 0.0f}},
        {"just-off-z", {0.0f, 0.0f, -1.26f}}, {"touching-y", {0.0f, -1.25f, 0.0f}}, {"corner-gap", {1.2f, 1.2f, 0.0f}},
        {"behind", {0.0f, 0.0f, -30.0f}},     {"edge-z", {0.0f, 0.0f, 1.0f}},
    };
    World world;
    std::vector<std::string> log;
    GameObject& zone = world.createObject("zone");
    zone.addComponent<SphereCollider>(1.0f).setTrigger(true);
    // Only the zone listens, so each pair leaves one line and the log shows the order of the
    // pairs.
    zone.addComponent<Events>(log);
    for (const Solid& s : solids) {
        GameObject& o = world.createObject(s.name);
        o.transform().setPosition(s.at);
        o.addComponent<BoxCollider>(Vector3(0.5f));
    }
    world.tick(kFrame);
    EXPECT_EQ(log, (std::vector<std::string>{"zone:enter:touching+x", "zone:enter:inside", "zone:enter:touching-y",
                                             "zone:enter:edge-z"}));
}

TEST(ColliderKey, HandleKeysSurviveReuseAndReadNoneWhenGone) {
    World world;
    GameObject& a = world.createObject("a");
    GameObject& b = world.createObject("b");
    std::unordered_map<Handle<Collider>, std::string> owner;
    owner[Handle<Collider>(&a.addComponent<SphereCollider>())] = "a";
    owner[Handle<Collider>(&b.addComponent<CapsuleCollider>())] = "b";
    a.setActive(false);  // pooled
    a.setActive(true);
    // A handle made afresh from the same collider must hash and compare equal to the stored key,
    // even after the object was switched off and on.
    EXPECT_EQ(owner.at(Handle<Collider>(a.getComponent<Collider>())), "a");
    EXPECT_EQ(owner.at(Handle<Collider>(b.getComponent<Collider>())), "b");
    // Taken while b still exists, since the collider cannot be looked up through b after the
    // destroy.
    const Handle<Collider> gone(b.getComponent<Collider>());
    world.destroy(b);
    world.tick(kFrame);
    EXPECT_FALSE(gone);
    EXPECT_EQ(owner.count(gone), 1u);  // the key stays usable for clean-up
}
