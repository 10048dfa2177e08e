// Animator states, parameters and clip events; legacy clips with keyframe tracks and events.
// Everything runs through the world's frame loop.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/anim/LegacyAnimation.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

void run(World& w, float seconds, float step = kFrame) {
    const int frames = static_cast<int>(std::lround(seconds / step));
    for (int i = 0; i < frames; ++i) w.tick(step);
}

// Counts the named operations that animation events call on it.
struct EventCounter : Component {
    EventCounter(GameObject& o, std::initializer_list<const char*> names) : Component(o) {
        for (const char* n : names) {
            const std::string name = n;
            registerOperation(name, [this, name] { ++calls[name]; });
        }
    }
    std::map<std::string, int> calls;
};

std::shared_ptr<AnimatorController> unitController() {
    auto c = std::make_shared<AnimatorController>();
    c->name = "Unit";
    c->crossFade = 0.2f;
    c->states = {
        {0, {"Idle", 1.0f, true, "", {{0.5f, "Step"}}}},
        {1, {"Run", 0.5f, true, "", {}}},
        {2, {"Attack", 1.0f, true, "AtkSpd", {{0.25f, "Hit"}}}},
        {4, {"Die", 2.0f, false, "", {{2.0f, "Dead"}}}},
        {5, {"Stagger", 2.5f, false, "", {}}},
    };
    return c;
}

struct ModelFixture {
    World w;
    GameObject& model = w.createObject("Model");
    EventCounter& counter = model.addComponent<EventCounter>(std::initializer_list<const char*>{"Step", "Hit", "Dead"});
    Animator& anim = model.addComponent<Animator>(unitController());
    int calls(const std::string& name) { return counter.calls[name]; }
};

}  // namespace

TEST(Animator, StateParameterSwitchesStateAndTheSameValueDoesNotRestart) {
    ModelFixture f;
    EXPECT_EQ(f.anim.stateValue(), 0);
    run(f.w, 0.3f);
    f.anim.setInteger("Action", 2);
    EXPECT_EQ(f.anim.stateValue(), 2);
    EXPECT_EQ(f.anim.previousStateValue(), 0);
    EXPECT_FLOAT_EQ(f.anim.blendWeight(), 0.0f);
    run(f.w, 0.1f);
    EXPECT_NEAR(f.anim.blendWeight(), 0.5f, 1e-3f);
    EXPECT_NEAR(f.anim.previousNormalizedTime(), 0.4f, 1e-3f);  // the old clip plays on while fading

    f.anim.setInteger("Action", 2);
    EXPECT_NEAR(f.anim.clipTime(), 0.1f, 1e-4f);
    EXPECT_NEAR(f.anim.timeInState(), 0.1f, 1e-4f);
    run(f.w, 0.2f);
    EXPECT_FLOAT_EQ(f.anim.blendWeight(), 1.0f);
    EXPECT_EQ(f.anim.previousStateValue(), -1);

    // Another parameter, or a value without a state, leaves the state alone; the missing state
    // is reported once.
    f.anim.setInteger("Other", 9);
    f.anim.setInteger("Action", 7);
    f.anim.setInteger("Action", 8);
    f.anim.setInteger("Action", 7);
    EXPECT_EQ(f.anim.stateValue(), 2);
    EXPECT_EQ(f.w.log().count("no state for Action = 7"), 1u);
}

TEST(Animator, EventsFireOncePerCrossingOnEveryLoopAtAnyStep) {
    struct Case {
        float step;
        int frames;
        int expected;  // Step sits at 0.5 s of a 1 s looping clip
    };
    const Case cases[] = {
        {0.3f, 1, 0},      {0.3f, 2, 1}, {0.3f, 4, 1}, {0.3f, 5, 2}, {0.75f, 4, 3},  // 3.0 s crosses 0.5, 1.5 and 2.5
        {2.6f, 1, 3},  // one huge step crosses three loops
        {kFrame, 610, 10},
    };
    for (const Case& c : cases) {
        ModelFixture f;
        for (int i = 0; i < c.frames; ++i) f.w.tick(c.step);
        EXPECT_EQ(f.calls("Step"), c.expected) << "step " << c.step << " x " << c.frames;
        EXPECT_EQ(f.anim.loopCount(), static_cast<int>(c.step * static_cast<float>(c.frames) + 1e-3f))
            << "step " << c.step << " x " << c.frames;
    }
}

TEST(Animator, SpeedParameterScalesTheClip) {
    ModelFixture f;
    f.anim.setFloat("AtkSpd", 2.0f);
    f.anim.setInteger("Action", 2);
    run(f.w, 0.1f);
    EXPECT_EQ(f.calls("Hit"), 0);
    EXPECT_NEAR(f.anim.normalizedTime(), 0.2f, 1e-3f);
    run(f.w, 0.05f);  // 0.15 s at double speed is past the hit at 0.25
    EXPECT_EQ(f.calls("Hit"), 1);
    run(f.w, 0.5f);  // one more loop
    EXPECT_EQ(f.calls("Hit"), 2);
    EXPECT_NEAR(f.anim.timeInState(), 0.65f, 1e-3f);  // state time is game time
}

TEST(Animator, SpeedParameterWrittenWhilePlayingCountsFromTheNextStep) {
    ModelFixture f;
    f.anim.setInteger("Action", 2);  // AtkSpd never written: normal speed
    run(f.w, 0.1f);
    EXPECT_NEAR(f.anim.normalizedTime(), 0.1f, 1e-3f);
    f.anim.setFloat("AtkSpd", 3.0f);  // the parameter's first write
    run(f.w, 0.1f);
    EXPECT_NEAR(f.anim.normalizedTime(), 0.4f, 1e-3f);
    f.anim.setFloat("AtkSpd", 0.0f);
    run(f.w, 0.1f);
    EXPECT_NEAR(f.anim.normalizedTime(), 0.4f, 1e-3f);
    // The clip being blended out keeps following its parameter.
    f.anim.setFloat("AtkSpd", 2.0f);
    f.anim.setInteger("Action", 1);
    run(f.w, 0.1f);
    EXPECT_NEAR(f.anim.previousNormalizedTime(), 0.6f, 1e-3f);
    EXPECT_NEAR(f.anim.normalizedTime(), 0.2f, 1e-3f);  // Run has no speed parameter
}

TEST(Animator, OneShotClipEndsOnceAndHolds) {
    ModelFixture f;
    f.anim.setInteger("Action", 4);
    run(f.w, 1.9f);
    EXPECT_EQ(f.calls("Dead"), 0);
    run(f.w, 0.2f);
    EXPECT_EQ(f.calls("Dead"), 1);
    run(f.w, 5.0f);
    EXPECT_EQ(f.calls("Dead"), 1);
    EXPECT_FLOAT_EQ(f.anim.normalizedTime(), 1.0f);
}

TEST(Animator, ClipsWithoutEventsEndAndWrapAndTheNextStateFiresItsOwn) {
    ModelFixture f;
    f.anim.setInteger("Action", 5);  // Stagger: 2.5 s, once, no events
    run(f.w, 2.7f);
    EXPECT_EQ(f.anim.loopCount(), 0);
    EXPECT_FLOAT_EQ(f.anim.normalizedTime(), 1.0f);
    EXPECT_FLOAT_EQ(f.anim.clipTime(), 2.5f);
    f.anim.setInteger("Action", 1);  // Run: 0.5 s, looping, no events
    run(f.w, 1.3f);
    EXPECT_EQ(f.anim.loopCount(), 2);
    EXPECT_NEAR(f.anim.clipTime(), 0.3f, 1e-3f);
    f.anim.setInteger("Action", 0);  // Idle: its event at 0.5 s fires again each loop
    run(f.w, 1.6f);
    EXPECT_EQ(f.calls("Step"), 2);
    EXPECT_EQ(f.anim.loopCount(), 1);
}

TEST(Animator, MissingOperationIsReportedOncePerName) {
    World w;
    GameObject& model = w.createObject("Boss");
    auto c = std::make_shared<AnimatorController>();
    c->name = "Boss";
    c->states = {{0, {"Attack", 0.5f, true, "", {{0.1f, "Smash"}, {0.2f, "Roar"}}}}};
    model.addComponent<Animator>(c);
    run(w, 3.0f);
    EXPECT_EQ(w.log().errorCount(), 2u);
    EXPECT_EQ(w.log().count("'Smash'"), 1u);
    EXPECT_TRUE(w.log().contains("'Boss'"));
}

TEST(Animator, OnlyActiveEnabledAnimatorsAdvance) {
    ModelFixture f;
    f.anim.setEnabled(false);
    run(f.w, 1.0f);
    EXPECT_FLOAT_EQ(f.anim.clipTime(), 0.0f);
    f.anim.setEnabled(true);
    f.model.setActive(false);
    run(f.w, 1.0f);
    EXPECT_FLOAT_EQ(f.anim.clipTime(), 0.0f);
    f.model.setActive(true);
    run(f.w, 0.6f);
    EXPECT_EQ(f.calls("Step"), 1);
}

TEST(Animator, EnabledAnimatorsAloneAreListedAndAdvanceInCreationOrder) {
    World w;
    std::vector<std::string> order;
    std::vector<GameObject*> models;
    for (const char* name : {"a", "b", "c"}) {
        GameObject& m = w.createObject(name);
        m.addComponent<EventCounter>(std::initializer_list<const char*>{}).registerOperation("Step", [&order, name] {
            order.push_back(name);
        });
        m.addComponent<Animator>(unitController());
        models.push_back(&m);
    }
    EXPECT_EQ(w.animation().playerCount(), 3u);
    // Put away (as the pool does) and brought back newest first: still advanced oldest first.
    for (GameObject* m : models) m->setActive(false);
    EXPECT_EQ(w.animation().playerCount(), 0u);
    for (auto it = models.rbegin(); it != models.rend(); ++it) (*it)->setActive(true);
    run(w, 0.6f);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c"}));
    w.destroy(*models[1]);
    run(w, 0.1f);
    EXPECT_EQ(w.animation().playerCount(), 2u);
}

TEST(Animator, EventThatChangesStateEndsTheOldClipsPass) {
    World w;
    GameObject& model = w.createObject("Model");
    Animator* anim = nullptr;
    auto& counter = model.addComponent<EventCounter>(std::initializer_list<const char*>{"Late"});
    counter.registerOperation("Switch", [&] { anim->setInteger("Action", 1); });
    auto c = std::make_shared<AnimatorController>();
    c->states = {{0, {"A", 1.0f, true, "", {{0.2f, "Switch"}, {0.4f, "Late"}}}}, {1, {"B", 1.0f, true, "", {}}}};
    anim = &model.addComponent<Animator>(c);
    w.tick(0.5f);
    EXPECT_EQ(anim->stateValue(), 1);
    EXPECT_EQ(counter.calls["Late"], 0);
    EXPECT_FLOAT_EQ(anim->clipTime(), 0.0f);
}

namespace {

// Clips without events: an animator on them rests and is stepped only when read or changed.
// `ticking` gives every clip a do-nothing event at its end, which keeps that animator stepped
// each frame: the reference the resting ones must match bit for bit.
std::shared_ptr<AnimatorController> quietController(bool ticking) {
    auto c = std::make_shared<AnimatorController>();
    c->name = ticking ? "Ticking" : "Quiet";
    c->crossFade = 0.2f;
    c->states = {
        {0, {"Idle", 1.0f, true, "", {}}},
        {1, {"Run", 0.5f, true, "AtkSpd", {}}},
        {5, {"Stagger", 0.7f, false, "", {}}},
    };
    if (ticking)
        for (AnimatorState& s : c->states) s.clip.events.push_back({s.clip.duration, "Tick"});
    return c;
}

struct Pose {
    int state, previous, loops;
    float timeInState, clipTime, normalized, previousNormalized, weight;
    friend bool operator==(const Pose&, const Pose&) = default;
};

Pose poseOf(const Animator& a) {
    return {a.stateValue(),     a.previousStateValue(),     a.loopCount(),  a.timeInState(), a.clipTime(),
            a.normalizedTime(), a.previousNormalizedTime(), a.blendWeight()};
}

std::string describe(const Pose& p) {
    return std::to_string(p.state) + "/" + std::to_string(p.previous) + " loops " + std::to_string(p.loops) + " t " +
           std::to_string(p.timeInState) + " clip " + std::to_string(p.clipTime) + " w " + std::to_string(p.weight);
}

}  // namespace

TEST(Animator, RestingAnimatorsMatchSteppedOnesBitForBitWheneverRead) {
    World w;
    std::vector<Animator*> anims;  // stepped reference, read every frame, read at changes only
    for (bool ticking : {true, false, false}) {
        GameObject& m = w.createObject(ticking ? "Stepped" : "Resting");
        m.addComponent<EventCounter>(std::initializer_list<const char*>{"Tick"});
        anims.push_back(&m.addComponent<Animator>(quietController(ticking)));
    }
    Animator& reference = *anims[0];
    Animator& watched = *anims[1];
    Animator& unwatched = *anims[2];  // read between changes only, so that they find steps owed
    EXPECT_EQ(w.animation().playerCount(), 3u);

    // What happens at a frame: every change that the owed steps must be played before.
    struct Change {
        int frame;
        const char* what;
        float value;
    };
    const Change changes[] = {
        {40, "Action", 1},  {45, "AtkSpd", 1.7f},  {52, "Action", 5},     {60, "Action", 1},   {61, "speed", 0.5f},
        {130, "off", 0},    {190, "on", 0},        {200, "AtkSpd", 0.3f}, {260, "Action", 5},  {400, "Action", 0},
        {405, "Action", 1}, {1500, "speed", 2.0f}, {1600, "pool", 0},     {1650, "unpool", 0}, {2300, "Action", 0},
    };
    std::size_t next = 0;
    for (int frame = 0; frame < 2600; ++frame) {
        for (; next < std::size(changes) && changes[next].frame == frame; ++next) {
            const Change& c = changes[next];
            const std::string what = c.what;
            for (Animator* a : anims) {
                if (what == "Action") a->setInteger("Action", static_cast<int>(c.value));
                if (what == "AtkSpd") a->setFloat("AtkSpd", c.value);
                if (what == "speed") a->setSpeed(c.value);
                if (what == "off" || what == "on") a->setEnabled(what == "on");
                if (what == "pool" || what == "unpool") a->gameObject().setActive(what == "unpool");
            }
        }
        // Uneven steps, so that sums in another order or at another speed would show.
        w.tick(0.004f + 0.0031f * static_cast<float>(frame % 7));
        const Pose want = poseOf(reference);
        if (frame % 100 == 50 || frame == 58) {
            EXPECT_EQ(poseOf(unwatched), want) << "frame " << frame << ": " << describe(poseOf(unwatched));
        }
        ASSERT_EQ(poseOf(watched), want) << "frame " << frame << ": " << describe(poseOf(watched)) << " vs "
                                         << describe(want);
    }
    EXPECT_EQ(poseOf(unwatched), poseOf(reference)) << describe(poseOf(unwatched));
    EXPECT_GT(reference.loopCount(), 3);
    EXPECT_GT(reference.timeInState(), 1.0f);
}

TEST(Animator, ARestingAnimatorReadOrChangedByAnEventSeesTheFrameAsIfSteppedInOrder) {
    // older (resting), prober (stepped, its event reads and switches both others), newer (resting)
    World w;
    auto quiet = std::make_shared<AnimatorController>();
    quiet->states = {{0, {"Idle", 1.0f, true, "", {}}}, {3, {"Hit", 1.0f, false, "", {{0.0f, "Mark"}}}}};
    auto probing = std::make_shared<AnimatorController>();
    probing->states = {{0, {"Probe", 1.0f, false, "", {{0.105f, "Probe"}}}}};

    std::vector<EventCounter*> counters;
    std::vector<Animator*> anims;
    for (const char* name : {"older", "prober", "newer"}) {
        GameObject& m = w.createObject(name);
        counters.push_back(&m.addComponent<EventCounter>(std::initializer_list<const char*>{"Mark"}));
        anims.push_back(&m.addComponent<Animator>(std::string(name) == "prober" ? probing : quiet));
    }
    int frames = 0;
    int probedAt = -1;
    float olderTime = 0.0f, newerTime = 0.0f;
    counters[1]->registerOperation("Probe", [&] {
        probedAt = frames;
        olderTime = anims[0]->timeInState();
        newerTime = anims[2]->timeInState();
        anims[0]->setInteger("Action", 3);
        anims[2]->setInteger("Action", 3);
    });
    while (probedAt < 0 && frames < 100) {
        ++frames;
        w.tick(kFrame);
    }
    ASSERT_EQ(probedAt, 7);
    // The older one has had this frame's step, the newer one not yet.
    EXPECT_NEAR(olderTime, 7.0f * kFrame, 1e-5f);
    EXPECT_NEAR(newerTime, 6.0f * kFrame, 1e-5f);
    // The newer one's new clip starts in this very frame, the older one's next frame.
    EXPECT_EQ(counters[2]->calls["Mark"], 1);
    EXPECT_EQ(counters[0]->calls["Mark"], 0);
    w.tick(kFrame);
    EXPECT_EQ(counters[0]->calls["Mark"], 1);
    EXPECT_EQ(counters[2]->calls["Mark"], 1);
    EXPECT_NEAR(anims[2]->timeInState(), 2.0f * kFrame, 1e-6f);
    EXPECT_NEAR(anims[0]->timeInState(), kFrame, 1e-6f);
}

namespace {

// The notification pill: slides in, waits, fades, and hides itself at the end.
struct NotificationFixture {
    World w;
    GameObject& pill = w.createObject("Notification");
    Vector2 anchored{0, 0};
    float alpha = 0.0f;
    int hides = 0;
    LegacyAnimation& anim = pill.addComponent<LegacyAnimation>();

    NotificationFixture() {
        pill.addComponent<EventCounter>(std::initializer_list<const char*>{})
            .registerOperation("HideNotification", [this] {
                ++hides;
                pill.setActive(false);
            });
        AnimationClip clip("ShowNotification", 2.0f);
        clip.vector2Track([this](const Vector2& p) { anchored = p; }, {{0.0f, {0, -100}}, {0.5f, {0, 0}}})
            .floatTrack([this](float a) { alpha = a; }, {{0.0f, 0.0f}, {0.25f, 1.0f}, {1.5f, 1.0f}, {2.0f, 0.0f}})
            .event(2.0f, "HideNotification");
        anim.addClip(std::move(clip));
    }
};

}  // namespace

TEST(LegacyAnimation, ClipDrivesItsTracksAndEndsWithItsEvent) {
    NotificationFixture f;
    ASSERT_TRUE(f.anim.play());
    EXPECT_EQ(f.anchored, Vector2(0, -100));  // first values are written at once
    run(f.w, 0.25f);
    EXPECT_NEAR(f.anchored.y, -50.0f, 0.01f);
    EXPECT_NEAR(f.alpha, 1.0f, 1e-4f);
    run(f.w, 1.5f);
    EXPECT_NEAR(f.alpha, 0.5f, 1e-3f);
    EXPECT_EQ(f.hides, 0);
    EXPECT_TRUE(f.anim.isPlaying("ShowNotification"));
    run(f.w, 0.5f);
    EXPECT_EQ(f.hides, 1);
    EXPECT_FALSE(f.anim.isPlaying());
    EXPECT_FLOAT_EQ(f.alpha, 0.0f);
}

TEST(LegacyAnimation, PlayingAgainRestartsFromTheStart) {
    NotificationFixture f;
    f.anim.play("ShowNotification");
    run(f.w, 1.0f);
    f.anim.play("ShowNotification");  // a new notification while one shows
    EXPECT_FLOAT_EQ(f.anim.time(), 0.0f);
    EXPECT_EQ(f.anchored, Vector2(0, -100));
    run(f.w, 1.9f);
    EXPECT_EQ(f.hides, 0);
    run(f.w, 0.2f);
    EXPECT_EQ(f.hides, 1);

    // Shown again after it hid itself: the whole clip plays once more.
    f.pill.setActive(true);
    f.anim.play();
    run(f.w, 2.1f);
    EXPECT_EQ(f.hides, 2);

    f.anim.play();
    run(f.w, 0.3f);
    f.anim.stop();
    const Vector2 held = f.anchored;
    run(f.w, 3.0f);
    EXPECT_EQ(f.anchored, held);
    EXPECT_EQ(f.hides, 2);
}

TEST(LegacyAnimation, UnknownClipIsOneErrorAndPlaysNothing) {
    NotificationFixture f;
    EXPECT_FALSE(f.anim.play("Bounce"));
    EXPECT_FALSE(f.anim.isPlaying());
    EXPECT_EQ(f.w.log().errorCount(), 1u);
    EXPECT_TRUE(f.w.log().contains("Bounce"));
}
