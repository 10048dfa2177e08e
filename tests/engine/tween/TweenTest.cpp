// Tweens driven through the world's frame loop: curves, start values, rotations, paths, jumps,
// sequences, kills and callbacks.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/time/Clock.h"
#include "engine/tween/Tweens.h"

using namespace engine;

namespace {

// Checks tweens by building a small world, starting them through `w.tweens()`, ticking frames and
// comparing the transforms or captured variables they write with values worked out by hand. Tweens
// normally advance as `World::tick` runs, so the usual order is create, configure, run, assert.
// The places that assert without a tick do so on purpose: killing with completion and restarting
// act at once. Each tween test owns its world, so no clock or tween state carries over between
// tests. The ease tests need no world and call `evaluateEase` directly.
constexpr float kFrame = 1.0f / 60.0f;

// Time is turned into a whole number of ticks by rounding, since a quotient that lands just under
// 30 would lose a frame if truncated. A time that is no multiple of the step is therefore only
// approximated.
void run(World& w, float seconds, float step = kFrame) {
    const int frames = static_cast<int>(std::lround(seconds / step));
    for (int i = 0; i < frames; ++i) w.tick(step);
}

// Angle in degrees between two rotations.
float angleBetween(const Quaternion& a, const Quaternion& b) {
    // A quaternion and its negative are the same rotation, hence the absolute value. Rounding can
    // push the dot of two unit quaternions slightly above 1, where `acos` would give NaN, hence
    // the cap.
    const float d = std::min(1.0f, std::abs(glm::dot(glm::normalize(a), glm::normalize(b))));
    // The dot is the cosine of half the angle: rotations 10° apart give cos 5° = 0.9962, and
    // doubling the arc cosine brings back 10°.
    return 2.0f * std::acos(d) * 180.0f / std::numbers::pi_v<float>;
}

// Gives the kill tests a tween target that is a component, distinct from both its object and the
// object's transform.
struct Fader : Component {
    using Component::Component;
    float value = 0.0f;
};

}  // namespace

TEST(Ease, CurvesHitKnownValues) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // The numbers follow from the usual curve formulas. OutQuad at 0.5 is 1 - 0.5² = 0.75,
    // InOutCubic at 0.25 is 4 · 0.25³ = 0.0625, and InBounce at 0.5 mirrors OutBounce: 1 -
    // 0.765625 = 0.234375. InBack is negative because it pulls back before it sets off.
    const Case cases[] = {
        {Ease::Linear, 0.25f, 0.25f},      {Ease::InQuad, 0.5f, 0.25f},        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},  {Ease::InOutQuad, 0.75f, 0.875f},   {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},    {Ease::InOutCubic, 0.25f, 0.0625f}, {Ease::InOutCubic, 0.75f, 0.9375f},
        {Ease::InSine, 0.5f, 0.292893f},   {Ease::OutSine, 0.5f, 0.707107f},   {Ease::InOutSine, 0.25f, 0.146447f},
        {Ease::InBack, 0.5f, -0.0876975f}, {Ease::OutBack, 0.5f, 1.0876975f},  {Ease::InOutBack, 0.5f, 0.5f},
        {Ease::OutBounce, 0.2f, 0.3025f},  {Ease::OutBounce, 0.5f, 0.765625f}, {Ease::InBounce, 0.5f, 0.234375f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(evaluateEase(c.ease, c.t), c.expected, 1e-5f)
            << "ease " << static_cast<int>(c.ease) << " t " << c.t;
}

TEST(Ease, EveryCurveStartsAtZeroEndsAtOneAndClampsItsInput) {
    // Walks the enum by number up to `InOutBounce`, so a curve placed after that one would go
    // untested until this bound is moved.
    for (int e = 0; e <= static_cast<int>(Ease::InOutBounce); ++e) {
        const Ease ease = static_cast<Ease>(e);
        EXPECT_NEAR(evaluateEase(ease, 0.0f), 0.0f, 1e-6f) << e;
        EXPECT_NEAR(evaluateEase(ease, 1.0f), 1.0f, 1e-6f) << e;
        // Compared exactly, unlike the two checks above: a clamped input is the same input, so the
        // result must be the same float.
        EXPECT_EQ(evaluateEase(ease, -3.0f), evaluateEase(ease, 0.0f)) << e;
        EXPECT_EQ(evaluateEase(ease, 7.0f), evaluateEase(ease, 1.0f)) << e;
    }
}

TEST(Tweens, DefaultEaseIsOutQuadAndTimeIsScaled) {
    World w;
    Transform& t = w.createObject("a").transform();
    w.tweens().localMoveX(t, 10.0f, 1.0f);
    // Halfway, OutQuad has covered 1 - 0.5² = 0.75 of the way, so x is 7.5. A linear default would
    // show 5.
    run(w, 0.5f);
    EXPECT_NEAR(t.localPosition().x, 7.5f, 1e-3f);

    // With the scale at zero the next sixty frames add no time to the tween. It must hold its
    // place and then need exactly the half second it had left.
    w.clock().setTimeScale(0.0f);
    run(w, 1.0f);
    EXPECT_NEAR(t.localPosition().x, 7.5f, 1e-3f);
    w.clock().setTimeScale(1.0f);
    run(w, 0.5f);
    // OutQuad is flat at its end, so a tiny rounding error in the sum of sixty steps cannot show
    // in this value.
    EXPECT_FLOAT_EQ(t.localPosition().x, 10.0f);
}

TEST(Tweens, StartValueIsReadWhenTheTweenFirstPlays) {
    World w;
    Transform& model = w.createObject("model").transform();
    model.setLocalEulerAngles({0.0f, 90.0f, 0.0f});
    // Created, then the rotation is reset in the same frame: the turn starts from the reset.
    w.tweens().localRotate(model, Vector3(0.0f, 60.0f, 0.0f), 1.0f).setEase(Ease::Linear);
    // The identity rotation, with w first. Turning from 0° to 60° passes 30° at half time; had the
    // 90° from creation been kept as the start, the reading would be 75°.
    model.setLocalRotation(Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
    run(w, 0.5f);
    EXPECT_NEAR(model.localEulerAngles().y, 30.0f, 0.1f);

    // With a delay, the start is read when the delay is over.
    Transform& card = w.createObject("card").transform();
    w.tweens().localMoveY(card, 10.0f, 1.0f).setEase(Ease::Linear).setDelay(0.5f);
    // Still inside the delay, so the card has not been touched.
    run(w, 0.25f);
    EXPECT_FLOAT_EQ(card.localPosition().y, 0.0f);
    // Moves the card while the tween waits. The start must be this 4 and not the 0 the card had
    // when the tween was made.
    card.setLocalPosition({0.0f, 4.0f, 0.0f});
    // A quarter second ends the delay and a half second plays half the move: 4 + (10 - 4) · 0.5 =
    // 7. One frame is worth 0.1 here, so the tolerance of 0.02 also catches a delay that is off by
    // a frame.
    run(w, 0.25f + 0.5f);
    EXPECT_NEAR(card.localPosition().y, 7.0f, 0.02f);
}

TEST(Tweens, RotationTurnsTheShortestWay) {
    World w;
    Transform& t = w.createObject("a").transform();
    t.setLocalEulerAngles({0.0f, 350.0f, 0.0f});
    // The goal is 20° ahead through 0°, or 340° back the other way. Blending the Euler numbers
    // from 350 down to 10 would take the long way.
    w.tweens().localRotate(t, Vector3(0.0f, 10.0f, 0.0f), 1.0f).setEase(Ease::Linear);
    const Quaternion zero(1.0f, 0.0f, 0.0f, 0.0f);
    float worst = 0.0f;
    for (int f = 0; f < 60; ++f) {
        w.tick(kFrame);
        // Keeps the largest distance from 0° seen on any frame, because a turn the wrong way ends
        // at the same goal and only the frames between give it away.
        worst = std::max(worst, angleBetween(t.localRotation(), zero));
        if (f == 29) {
            EXPECT_LT(angleBetween(t.localRotation(), zero), 0.5f);  // halfway is 0°
        }
    }
    EXPECT_LT(worst, 10.01f);  // never further from 0° than the two ends
    EXPECT_NEAR(t.localEulerAngles().y, 10.0f, 0.01f);

    // World rotation under a turned parent reaches the world goal.
    Transform& parent = w.createObject("p").transform();
    // With the parent at 45°, the child needs a local yaw of 255° to face 300° in the world, so a
    // tween that wrote the goal as a local rotation would miss by 45°.
    parent.setEulerAngles({0.0f, 45.0f, 0.0f});
    Transform& child = w.createObject("c", &parent).transform();
    w.tweens().rotate(child, Vector3(0.0f, 300.0f, 0.0f), 0.5f);
    run(w, 0.6f);
    EXPECT_LT(angleBetween(child.rotation(), quatFromEuler({0.0f, 300.0f, 0.0f})), 0.05f);
}

TEST(Tweens, RotationStepsAreTheSphericalBlendOfItsEndsToTheBit) {
    struct Case {
        Vector3 from;  // Euler degrees
        Quaternion to;
    };
    // Nudging w by 1e-5 before normalizing gives a rotation whose dot with the start rounds to 1
    // or next to it. There `glm::slerp` falls back to a linear blend, as it would otherwise divide
    // by a sine near zero.
    const Quaternion nearFrom =
        glm::normalize(quatFromEuler({0.0f, 20.0f, 0.0f}) + Quaternion(1e-5f, 0.0f, 0.0f, 0.0f));
    const Case cases[] = {
        {{0.0f, 20.0f, 0.0f}, quatFromEuler({30.0f, 200.0f, 10.0f})},  // a long turn
        {{0.0f, 20.0f, 0.0f}, -quatFromEuler({0.0f, 60.0f, 0.0f})},    // goal given with the far sign
        {{0.0f, 20.0f, 0.0f}, nearFrom},                               // ends too close for an arc
    };
    for (const Case& c : cases) {
        World w;
        Transform& t = w.createObject("a").transform();
        t.setLocalEulerAngles(c.from);
        // Read back from the transform and not rebuilt from the Euler angles, so the expected
        // blend starts from the same bits the tween finds.
        const Quaternion from = t.localRotation();
        Quaternion to = glm::normalize(c.to);
        // Of the two signs for the goal, the one with a non-negative dot gives the shorter arc. In
        // the second case the dot is -cos 20° = -0.94, so the goal is flipped. The components are
        // compared one by one, so the sign matters here.
        if (glm::dot(from, to) < 0.0f) to = -to;
        w.tweens().localRotate(t, c.to, 1.0f).setEase(Ease::Linear);
        for (const float e : {0.25f, 0.5f, 0.75f}) {
            // Quarters add up exactly in binary, so the elapsed fraction equals `e` to the bit and
            // rounding of time cannot spoil the exact comparison.
            w.tick(0.25f);
            // Normalizing a quaternion that is already normalized can still change its last bit,
            // so both calls are part of the expected value.
            const Quaternion want = glm::normalize(glm::normalize(glm::slerp(from, to, e)));
            const Quaternion got = t.localRotation();
            for (int i = 0; i < 4; ++i) EXPECT_EQ(got[i], want[i]) << "case " << (&c - cases) << " at " << e;
        }
    }
}

TEST(Tweens, TransformTweensReachTheirGoalsAndPassTheirMidpoints) {
    struct Case {
        const char* name;
        std::function<Tween(Tweens&, Transform&)> start;
        // Picks the space to compare in, since `move` and `jump` are given world goals while the
        // others work on local values.
        std::function<Vector3(const Transform&)> read;
        Vector3 mid;  // after half the time, linear
        Vector3 end;
    };
    const auto pos = [](const Transform& t) { return t.position(); };
    const auto local = [](const Transform& t) { return t.localPosition(); };
    const Case cases[] = {
        {"move",
         [](Tweens& s, Transform& t) {
             // Starts at (1, 1, 1), so half the way to (10, 0, 0) is (5.5, 0.5, 0.5).
             return s.move(t, {10, 0, 0}, 1);
         },
         pos,
         {5.5f, 0.5f, 0.5f},
         {10, 0, 0}},
        {"localMove",
         [](Tweens& s, Transform& t) {
             return s.localMove(t, {2, 4, 6}, 1);
         },
         local,
         {1.5f, 2.5f, 3.5f},
         {2, 4, 6}},
        {"localMoveY keeps x and z",
         [](Tweens& s, Transform& t) { return s.localMoveY(t, 5, 1); },
         local,
         {1, 3, 1},
         {1, 5, 1}},
        {"scale",
         [](Tweens& s, Transform& t) { return s.scale(t, 3.0f, 1); },
         [](const Transform& t) { return t.localScale(); },
         {2, 2, 2},
         {3, 3, 3}},
        // Two hops: the first peaks a quarter of the way, touches down halfway.
        {"jump",
         [](Tweens& s, Transform& t) {
             return s.jump(t, {9, 1, 1}, 2, 2, 1);
         },
         pos,
         {5, 1, 1},
         {9, 1, 1}},
    };
    for (const Case& c : cases) {
        World w;
        Transform& t = w.createObject("a").transform();
        t.setLocalPosition({1, 1, 1});
        // Replaces the default OutQuad, which would already stand at three quarters when the
        // midpoint is read.
        c.start(w.tweens(), t).setEase(Ease::Linear);
        run(w, 0.5f);
        const Vector3 mid = c.read(t);
        EXPECT_NEAR(glm::length(mid - c.mid), 0.0f, 1e-3f)
            << c.name << " mid " << mid.x << "," << mid.y << "," << mid.z;
        // Runs 0.1 s past the end, so the goal is also shown to hold after the tween is over.
        run(w, 0.6f);
        EXPECT_NEAR(glm::length(c.read(t) - c.end), 0.0f, 1e-5f) << c.name;
    }

    World w;
    Transform& t = w.createObject("a").transform();
    // With two hops in one second, each lasts half a second. The first peaks at 0.25 s, when x has
    // covered a quarter of 8, which is 2.
    w.tweens().jump(t, {8, 0, 0}, 2.0f, 2, 1.0f).setEase(Ease::Linear);
    run(w, 0.25f);
    EXPECT_NEAR(t.position().y, 2.0f, 1e-3f);
    EXPECT_NEAR(t.position().x, 2.0f, 1e-3f);
}

TEST(Tweens, PathPassesThroughItsPointsAtAnEvenSpeed) {
    World w;
    Transform& card = w.createObject("card").transform();
    const Vector3 spawn{0, 0, 0};
    card.setLocalPosition(spawn);
    // Uneven legs; the first point is the start itself, as when dealing a card.
    const std::vector<Vector3> points{spawn, {2, 0, 0}, {2, 3, 8}, {10, 3, 8}};
    w.tweens().localPath(card, points, 1.0f, 10).setEase(Ease::Linear);

    // Speed is measured as distance per 20 frames, long enough that chords across bends and
    // the curve's sampling do not dominate.
    constexpr float step = 1.0f / 400.0f;
    // Starts far larger than any distance on the path, so the first frame always replaces it.
    std::vector<float> closest(points.size(), 1e9f);
    std::vector<float> steps;
    Vector3 last = card.localPosition();
    // The extra frame past 400 makes sure the path is finished even if the summed steps fall just
    // short of one second. It adds no speed sample, as 401 is not a multiple of 20.
    for (int f = 1; f <= 401; ++f) {
        w.tick(step);
        const Vector3 p = card.localPosition();
        for (std::size_t i = 0; i < points.size(); ++i) closest[i] = std::min(closest[i], glm::length(p - points[i]));
        if (f % 20 == 0) {
            steps.push_back(glm::length(p - last));
            last = p;
        }
    }
    // Point 0 is skipped because the card starts on it. The straight legs add up to about 18.5
    // units, or 0.046 per frame, so a frame can step over a point by a small distance and the
    // limit has to allow for that.
    for (std::size_t i = 1; i < points.size(); ++i) EXPECT_LT(closest[i], 0.06f) << "point " << i;
    EXPECT_EQ(card.localPosition(), points.back());
    // The legs are 2, 8.5 and 8 units long. Equal time per leg would make the fastest sample about
    // four times the slowest, far over the limit of 1.15.
    const auto [lo, hi] = std::minmax_element(steps.begin(), steps.end());
    EXPECT_LT(*hi / *lo, 1.15f) << "speed along the curve should be nearly constant";
}

TEST(Tweens, ValueTweensWriteThroughTheirSetters) {
    World w;
    GameObject& go = w.createObject("label");
    Vector2 anchored{0, 0};
    Vector4 colour{1, 0.5f, 0.25f, 1};
    // The lambdas capture locals by reference and run during later ticks, so these variables must
    // live for as long as the tweens are ticked.
    w.tweens()
        .tweenVector2(
            &go, [&] { return anchored; }, [&](const Vector2& v) { anchored = v; }, {100, -50}, 1.0f)
        .setEase(Ease::Linear);
    w.tweens()
        .tweenAlpha(
            &go, [&] { return colour; }, [&](const Vector4& c) { colour = c; }, 0.0f, 1.0f)
        .setEase(Ease::Linear);
    run(w, 0.5f);
    EXPECT_NEAR(anchored.x, 50.0f, 1e-3f);
    EXPECT_NEAR(anchored.y, -25.0f, 1e-3f);
    EXPECT_NEAR(colour.a, 0.5f, 1e-4f);
    // Exact, because the colour channels must come back from the getter unchanged and not be
    // blended.
    EXPECT_EQ(Vector3(colour), Vector3(1, 0.5f, 0.25f));  // alpha only
}

namespace {

// The tutorial hand: move, fade, wait, again from the start at full opacity, forever.
struct HandFixture {
    // Members are built in the order they are declared: the world has to exist before the object
    // made in it, and both before the constructor body starts the sequence.
    World w;
    GameObject& hand = w.createObject("hand");
    Vector2 pos{0, 0};
    Vector4 colour{1, 1, 1, 1};
    int atEndOfMove = 0;
    Sequence seq;

    // One loop lasts 2.25 s: move from 0 to 1, fade from 1 to 1.25, then a wait of 1 s, with the
    // callback placed at 1.0 where the move ends. The lambdas hold `this`, so a fixture must not
    // be copied or moved while its sequence lives.
    HandFixture() {
        seq = w.tweens().sequence(&hand);
        seq.append(w.tweens()
                       .tweenVector2(
                           &hand, [this] { return pos; }, [this](const Vector2& v) { pos = v; }, {100, 0}, 1.0f)
                       .setEase(Ease::Linear))
            .append(w.tweens()
                        .tweenAlpha(
                            &hand, [this] { return colour; }, [this](const Vector4& c) { colour = c; }, 0.0f, 0.25f)
                        .setEase(Ease::Linear))
            .appendInterval(1.0f)
            .insertCallback(1.0f, [this] { ++atEndOfMove; })
            .setLoops(-1);
    }
};

}  // namespace

TEST(Tweens, EndlessSequenceRestartsFromTheStartAfterItsInterval) {
    HandFixture f;
    const float loop = 2.25f;
    struct Probe {
        float at;
        float x;
        float alpha;
    };
    // 1.125 is the middle of the fade, so alpha is 0.5. The probes at `loop + 0.5` and `2 * loop +
    // 1.125` repeat earlier points of the loop and must read the same, which needs both position
    // and alpha to be put back on each restart.
    const Probe probes[] = {
        {0.5f, 50, 1}, {1.125f, 100, 0.5f}, {2.0f, 100, 0}, {loop + 0.5f, 50, 1}, {2 * loop + 1.125f, 100, 0.5f}};
    float now = 0.0f;
    for (const Probe& p : probes) {
        // Steps of 1/80 s reach each probe on a whole frame: 1.125 s is 90 of them, where 1/60
        // would need 67.5.
        run(f.w, p.at - now, 1.0f / 80.0f);
        now = p.at;
        EXPECT_NEAR(f.pos.x, p.x, 0.01f) << "at " << p.at;
        EXPECT_NEAR(f.colour.a, p.alpha, 0.01f) << "at " << p.at;
    }
    // The callback time was passed at 1.0, 3.25 and 5.5 s, and the last probe is at 5.625 s.
    EXPECT_EQ(f.atEndOfMove, 3);
    EXPECT_TRUE(f.seq.isActive());
    EXPECT_EQ(f.seq.duration(), loop);

    // One huge frame still crosses each loop's callback once.
    f.w.tick(10 * loop);
    EXPECT_EQ(f.atEndOfMove, 13);
    EXPECT_NEAR(f.pos.x, 100.0f, 0.01f);
    EXPECT_NEAR(f.colour.a, 0.5f, 0.01f);

    f.seq.kill();
    f.w.tick(kFrame);
    EXPECT_FALSE(f.seq.isActive());
    // Zero also means that the two tweens inside the sequence are no longer counted as active.
    EXPECT_EQ(f.w.tweens().activeCount(), 0);
}

TEST(Tweens, SequenceJoinsAndFiniteLoopsCompleteOnceEvenInOneStep) {
    World w;
    Transform& a = w.createObject("a").transform();
    Transform& b = w.createObject("b").transform();
    int callbacks = 0, completions = 0;
    Sequence s = w.tweens().sequence();
    // The joined move starts together with the one appended before it and is shorter, so it adds
    // no length: 1 s of moving plus 0.5 s of waiting is 1.5 s. The duration is that of one pass
    // and leaves out the second loop.
    s.append(w.tweens().localMoveX(a, 4.0f, 1.0f))
        .join(w.tweens().localMoveX(b, 2.0f, 0.5f))
        .appendInterval(0.5f)
        .appendCallback([&] { ++callbacks; })
        .setLoops(2)
        .onComplete([&] { ++completions; });
    EXPECT_FLOAT_EQ(s.duration(), 1.5f);
    // Both passes need 3 s, so this single step crosses the callback at the end of each pass, yet
    // the sequence as a whole completes once.
    w.tick(100.0f);
    EXPECT_EQ(callbacks, 2);
    EXPECT_EQ(completions, 1);
    EXPECT_FLOAT_EQ(a.localPosition().x, 4.0f);
    EXPECT_FLOAT_EQ(b.localPosition().x, 2.0f);
    EXPECT_FALSE(s.isActive());
}

namespace {

enum class Stop { KillGameObject, KillTransform, KillComponent, KillAll, DestroyObject };

// Runs four tweens of one second. Three belong to `a`, each bound in another way: through its
// transform, a component and the object itself. The fourth, on `b`, shows whether a kill reaches
// too far. They share one completion counter, and the lambdas hold `this`, so the fixture must
// stay where it was built.
struct KillFixture {
    World w;
    GameObject& a = w.createObject("a");
    GameObject& b = w.createObject("b");
    Fader& fader = a.addComponent<Fader>();
    float objectValue = 0.0f;
    int completions = 0;
    Tween onTransform, onComponent, onObject, onOther;

    KillFixture() {
        auto done = [this] { ++completions; };
        onTransform = w.tweens().localMoveX(a.transform(), 5.0f, 1.0f).onComplete(done);
        onComponent = w.tweens()
                          .tweenFloat(
                              &fader, [this] { return fader.value; }, [this](float v) { fader.value = v; }, 1.0f, 1.0f)
                          .onComplete(done);
        onObject = w.tweens()
                       .tweenFloat(
                           &a, [this] { return objectValue; }, [this](float v) { objectValue = v; }, 1.0f, 1.0f)
                       .onComplete(done);
        onOther = w.tweens().localMoveX(b.transform(), 5.0f, 1.0f).onComplete(done);
    }
};

}  // namespace

TEST(Tweens, KillPerTargetKillAllAndDestroyedTargetsStopWithoutCompleting) {
    struct Case {
        Stop stop;
        // Tells which tweens must still run after the stop; the same entries give the number of
        // completions expected at the end.
        std::vector<bool> alive;  // transform, component, object, other
    };
    const Case cases[] = {
        {Stop::KillGameObject, {false, false, false, true}}, {Stop::KillTransform, {false, true, true, true}},
        {Stop::KillComponent, {true, false, true, true}},    {Stop::KillAll, {false, false, false, false}},
        {Stop::DestroyObject, {false, false, false, true}},
    };
    for (const Case& c : cases) {
        KillFixture f;
        run(f.w, 0.25f);
        // Taken a quarter of the way in, to show later that a killed tween leaves its target where
        // it was and neither finishes nor resets it.
        const float aX = f.a.transform().localPosition().x;
        switch (c.stop) {
            case Stop::KillGameObject:
                // Killing by object also takes the tweens bound to its transform and its
                // components, hence three. The two narrower kills below take one each.
                EXPECT_EQ(f.w.tweens().kill(f.a), 3);
                break;
            case Stop::KillTransform:
                EXPECT_EQ(f.w.tweens().kill(f.a.transform()), 1);
                break;
            case Stop::KillComponent:
                EXPECT_EQ(f.w.tweens().kill(f.fader), 1);
                break;
            case Stop::KillAll:
                EXPECT_EQ(f.w.tweens().killAll(), 4);
                break;
            case Stop::DestroyObject:
                // Returns no count to check, so the handles are examined after further frames.
                // Those frames must not call the lambdas that read `fader`, which goes away with
                // the object.
                f.w.destroy(f.a);
                break;
        }
        run(f.w, 0.25f);
        const int stopCase = static_cast<int>(c.stop);
        EXPECT_EQ(f.onTransform.isActive(), c.alive[0]) << stopCase;
        EXPECT_EQ(f.onComponent.isActive(), c.alive[1]) << stopCase;
        EXPECT_EQ(f.onObject.isActive(), c.alive[2]) << stopCase;
        EXPECT_EQ(f.onOther.isActive(), c.alive[3]) << stopCase;
        // After a destroy, `a` is a reference to an object that is gone and must not be read.
        if (c.stop != Stop::DestroyObject && !c.alive[0]) {
            EXPECT_EQ(f.a.transform().localPosition().x, aX) << stopCase;
        }
        // The total is now 1.5 s, enough for the surviving tweens to finish. Killing the
        // transform's tween, for instance, leaves three completions.
        run(f.w, 1.0f);
        int expected = 0;
        for (bool alive : c.alive) expected += alive ? 1 : 0;
        EXPECT_EQ(f.completions, expected) << stopCase;
    }
}

TEST(Tweens, KillWithCompleteJumpsToTheEnd) {
    World w;
    Transform& t = w.createObject("a").transform();
    int completions = 0;
    // No frame is ever ticked here, and the delay alone is 3 s, so both the end value and the
    // callback must come from the kill itself.
    Tween tw = w.tweens().localMoveX(t, 5.0f, 1.0f).setDelay(3.0f).onComplete([&] { ++completions; });
    tw.kill(true);
    EXPECT_FLOAT_EQ(t.localPosition().x, 5.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(tw.isActive());
    tw.kill(true);  // a dead handle does nothing
    EXPECT_EQ(completions, 1);
}

TEST(Tweens, CompletionsMayStartAndKillTweens) {
    World w;
    Transform& unit = w.createObject("unit").transform();
    // The zoom effect: grow, and on completion shrink back from wherever it is then.
    float scaleAtCompletion = 0.0f;
    // Starts a tween from inside another one's completion, while the world is still updating
    // tweens. The goal is 1.1 - 0.1 = 1, read from the scale at that moment.
    w.tweens().scale(unit, 1.1f, 0.1f).onComplete([&] {
        scaleAtCompletion = unit.localScale().x;
        w.tweens().scale(unit, unit.localScale() - Vector3(0.1f), 0.1f);
    });
    // One frame more than the six that make 0.1 s, in case their sum falls just short. The shrink
    // takes 0.1 s itself, so it is still under way at the check below.
    run(w, 0.1f + kFrame);
    EXPECT_FLOAT_EQ(scaleAtCompletion, 1.1f);
    EXPECT_TRUE(w.tweens().isTweening(unit));
    run(w, 0.2f);
    EXPECT_NEAR(unit.localScale().x, 1.0f, 1e-5f);

    // A tween that kills itself from its own update, and a delayed call that kills everything.
    Transform& other = w.createObject("other").transform();
    Tween longOne = w.tweens().localMoveX(other, 1.0f, 10.0f);
    Tween self;
    // The handle is declared first and captured by reference. It is assigned before the first
    // tick, so the callback finds a valid handle when it runs.
    self = w.tweens().localMoveZ(other, 1.0f, 1.0f).onUpdate([&] { self.kill(); });
    w.tweens().delayedCall(0.15f, [&] { w.tweens().killAll(); });
    w.tick(kFrame);
    EXPECT_FALSE(self.isActive());
    EXPECT_TRUE(longOne.isActive());
    // The frame in which the tween killed itself may already have moved z, so later frames are
    // compared with this reading and not with 0.
    const float zAfterOneFrame = other.localPosition().z;
    run(w, 0.2f);
    EXPECT_EQ(other.localPosition().z, zAfterOneFrame);
    EXPECT_FALSE(longOne.isActive());
    // The delayed call that ran `killAll` must be gone as well.
    EXPECT_EQ(w.tweens().activeCount(), 0);

    // A sequence's own callback kills it: the parts after it never play.
    Sequence seq = w.tweens().sequence();
    // The callback sits at time zero, ahead of the move. Killing the sequence there must also stop
    // the move, though the same update could have reached it.
    seq.appendCallback([&] { seq.kill(); }).append(w.tweens().localMoveY(other, 3.0f, 0.1f));
    run(w, 0.5f);
    EXPECT_FALSE(seq.isActive());
    EXPECT_EQ(other.localPosition().y, 0.0f);
}

TEST(Tweens, PausePlayRestartAndYoyo) {
    World w;
    Transform& t = w.createObject("a").transform();
    Tween tw = w.tweens().localMoveX(t, 10.0f, 1.0f).setEase(Ease::Linear).setLoops(-1, LoopType::Yoyo);
    run(w, 0.5f);
    tw.pause();
    // A paused tween stays active but takes no time, so x is still 5 after a whole second.
    run(w, 1.0f);
    EXPECT_NEAR(t.localPosition().x, 5.0f, 1e-3f);
    EXPECT_TRUE(tw.isActive());
    EXPECT_FALSE(tw.isPlaying());
    tw.play();
    run(w, 0.75f);  // 1.25 s in: coming back
    EXPECT_NEAR(t.localPosition().x, 7.5f, 1e-3f);
    // Restarted on its way back. The start value is written at once, without a tick, and the
    // direction is forward again: 0.25 s later x is 2.5, where a tween still going backwards would
    // show 7.5.
    tw.restart();
    EXPECT_FLOAT_EQ(t.localPosition().x, 0.0f);
    run(w, 0.25f);
    EXPECT_NEAR(t.localPosition().x, 2.5f, 1e-3f);
}
