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
