// World values of a transform chain: the kept world matrix and rotation must follow every change
// above them, whatever was read in between, and a pose set to what it is moves nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

/// Three objects, each the parent of the next.
struct Chain {
    explicit Chain(World& w)
        : a(w.createObject("a").transform()),
          b(w.createObject("b", &a).transform()),
          c(w.createObject("c", &b).transform()) {}
    Transform& a;
    Transform& b;
    Transform& c;
    Transform& at(int i) { return i == 0 ? a : i == 1 ? b : c; }
};

/// One change to a chain, or a read of its world values (reads must change nothing).
struct Step {
    bool read;
    std::function<void(Chain&)> run;
};

/// The chain after `steps`, with or without the reads among them.
void play(Chain& ch, const std::vector<Step>& steps, bool withReads) {
    ch.a.setLocalRotation(quatFromEuler(Vector3(20.0f, 0.0f, 0.0f)));
    ch.b.setLocalPosition(Vector3(0.0f, 1.0f, 3.0f));
    ch.c.setLocalRotation(quatFromEuler(Vector3(0.0f, 30.0f, 0.0f)));
    for (const Step& step : steps)
        if (withReads || !step.read) step.run(ch);
}

const Quaternion kTurnY = quatFromEuler(Vector3(0.0f, 30.0f, 0.0f));
const Quaternion kTurnX = quatFromEuler(Vector3(20.0f, 0.0f, 0.0f));

}  // namespace

TEST(TransformCache, WorldValuesFollowChangesAboveWhateverWasReadBetween) {
    const Step readMiddleTurn{true, [](Chain& ch) { (void)ch.b.rotation(); }};
    const Step readLastTurn{true, [](Chain& ch) { (void)ch.c.rotation(); }};
    const Step readLastMatrix{true, [](Chain& ch) { (void)ch.c.localToWorldMatrix(); }};
    const Step turnTop{false, [](Chain& ch) { ch.a.setLocalRotation(ch.a.localRotation() * kTurnY); }};
    const Step turnMiddle{false, [](Chain& ch) { ch.b.setLocalRotation(ch.b.localRotation() * kTurnX); }};
    const Step moveTop{false,
                       [](Chain& ch) { ch.a.setLocalPosition(ch.a.localPosition() + Vector3(1.0f, 0.0f, 2.0f)); }};
    const Step scaleMiddle{false, [](Chain& ch) { ch.b.setLocalScale(Vector3(2.0f, 1.0f, 0.5f)); }};
    const Step reparentLast{false, [](Chain& ch) { ch.c.setParent(&ch.a); }};
    // Keeps the local pose bit for bit, so only the new parent tells the matrices apart.
    const Step reparentLastKeepingLocal{false, [](Chain& ch) { ch.c.setParent(&ch.a, false); }};
    const Step moveMiddle{false,
                          [](Chain& ch) { ch.b.setLocalPosition(ch.b.localPosition() + Vector3(0.5f, -1.0f, 0.25f)); }};
    const Step moveLast{false,
                        [](Chain& ch) { ch.c.setLocalPosition(ch.c.localPosition() + Vector3(3.0f, 0.0f, 1.0f)); }};
    const Step turnLastInWorld{false, [](Chain& ch) { ch.c.setRotation(kTurnX * kTurnY); }};
    const struct {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"turn above after reading the turn below", {readLastTurn, turnTop, readLastTurn, turnTop}},
        // The middle is worked out again on its own while the last stays stale: a second turn
        // at the top must still reach the last.
        {"middle read alone between two turns", {readLastTurn, turnTop, readMiddleTurn, turnTop}},
        {"matrix read alone between two turns", {readLastMatrix, turnTop, readMiddleTurn, turnTop}},
        {"turn read alone between two moves", {readLastMatrix, moveTop, readLastTurn, moveTop}},
        {"middle turned and scaled", {readLastTurn, readLastMatrix, turnMiddle, scaleMiddle, readMiddleTurn}},
        {"re-parented after reads", {readLastTurn, readLastMatrix, turnMiddle, reparentLast, turnTop}},
        // Moves alone work out the translation only; each must still see every change above.
        {"moves at each level between reads",
         {readLastMatrix, moveLast, readLastMatrix, moveMiddle, readLastMatrix, moveTop, readLastMatrix, moveLast}},
        {"turn above a moved object", {readLastMatrix, moveMiddle, readLastMatrix, turnTop, readLastMatrix, moveLast}},
        {"scaled then moved", {readLastMatrix, scaleMiddle, readLastMatrix, moveMiddle}},
        // A move leaves the turns below standing; a turn after it must still reach them.
        {"turn after a move, turns read between", {readLastTurn, moveTop, readLastTurn, turnTop, readMiddleTurn}},
        // The new parent has worked out its matrix as often as the old one had: only which
        // parent it is tells the kept columns stale.
        {"moved under a new parent",
         {turnMiddle, readLastMatrix, moveLast, readLastMatrix, reparentLastKeepingLocal, readLastMatrix, moveLast}},
        // The same world turn asked for again under a parent that turned in between.
        {"world turn asked again after the parent turned",
         {turnLastInWorld, readLastTurn, turnMiddle, turnLastInWorld, readLastMatrix, moveLast}},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        World read, unread;
        Chain r(read), u(unread);
        play(r, tc.steps, true);
        play(u, tc.steps, false);
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(sameBits(r.at(i).rotation(), u.at(i).rotation())) << "rotation of " << i;
            EXPECT_TRUE(sameBits(r.at(i).localToWorldMatrix(), u.at(i).localToWorldMatrix())) << "matrix of " << i;
        }
    }
}

TEST(TransformCache, AWorldTurnIsHeldWhateverTheParentDidBefore) {
    World w;
    Chain ch(w);
    const Quaternion asked = kTurnX * kTurnY;
    for (const Quaternion& parentTurn : {kTurnY, kTurnX, kTurnY}) {
        ch.b.setLocalRotation(parentTurn);
        ch.c.setRotation(asked);
        const Quaternion got = ch.c.rotation();
        EXPECT_NEAR(std::abs(glm::dot(got, asked)), 1.0f, 1e-5f);
    }
}

// World turns asked of a transform are remembered with the parent's turn (and its inverse) they
// came from; whatever was asked before, each answer must be, bit for bit, a fresh transform's.
TEST(TransformCache, RememberedTurnsMatchAFreshTransformWhateverWasAskedBefore) {
    const Quaternion unnormalized(2.0f, 0.0f, 1.0f, 0.0f);
    const Quaternion tilted = quatFromEuler(Vector3(10.0f, 50.0f, 5.0f));
    const struct {
        const char* name;
        Quaternion parentTurn;
        std::function<void(Transform&)> ask;
    } steps[] = {
        {"local, unnormalized", kTurnY, [&](Transform& t) { t.setLocalRotation(unnormalized); }},
        {"another local", kTurnY, [&](Transform& t) { t.setLocalRotation(tilted); }},
        {"the first local again", kTurnY, [&](Transform& t) { t.setLocalRotation(unnormalized); }},
        {"world", kTurnY, [&](Transform& t) { t.setRotation(tilted); }},
        {"world after the parent turned", kTurnX, [&](Transform& t) { t.setRotation(tilted); }},
        {"another world, parent still", kTurnX, [&](Transform& t) { t.setRotation(kTurnY * tilted); }},
        {"world with the parent back", kTurnY, [&](Transform& t) { t.setRotation(kTurnY * tilted); }},
        {"local after the world ones", kTurnY, [&](Transform& t) { t.setLocalRotation(tilted); }},
    };
    World kw;
    Chain kept(kw);
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        kept.b.setLocalRotation(step.parentTurn);
        step.ask(kept.c);
        World fw;
        Chain fresh(fw);
        fresh.b.setLocalRotation(step.parentTurn);
        step.ask(fresh.c);
        EXPECT_TRUE(sameBits(kept.c.localRotation(), fresh.c.localRotation()));
        EXPECT_TRUE(sameBits(kept.c.rotation(), fresh.c.rotation()));
    }
}

TEST(TransformCache, SettingThePoseItHasMovesNothingBelow) {
    World w;
    Chain ch(w);
    ch.a.setLocalPosition(Vector3(1.0f, 2.0f, 3.0f));
    ch.a.setLocalRotation(kTurnY);
    const std::uint64_t before = ch.c.worldMatrixVersion();
    ch.a.setLocalPosition(ch.a.localPosition());
    ch.a.setLocalRotation(kTurnY);  // the same turn asked for again (normalizing twice may differ)
    ch.a.setLocalScale(ch.a.localScale());
    EXPECT_EQ(ch.c.worldMatrixVersion(), before);
    // A zero of the other sign is a change of its own.
    ch.b.setLocalPosition(Vector3(-0.0f, 0.0f, 0.0f));
    EXPECT_NE(ch.c.worldMatrixVersion(), before);
}

TEST(TransformParent, TakingAChildOutKeepsTheOthersInOrder) {
    // Children leave from any place: first, middle and last, by reparenting or by destroying.
    struct Case {
        int leaving;
        bool destroy;
        const char* left;
    };
    const Case cases[] = {{0, false, "bcd"}, {2, false, "abd"}, {3, false, "abc"},
                          {0, true, "bcd"},  {1, true, "acd"},  {3, true, "abc"}};
    for (const Case& k : cases) {
        World w;
        Transform& parent = w.createObject("p").transform();
        std::vector<GameObject*> kids;
        for (const char* name : {"a", "b", "c", "d"}) kids.push_back(&w.createObject(name, &parent));
        GameObject& leaving = *kids[static_cast<std::size_t>(k.leaving)];
        if (k.destroy) {
            w.destroy(leaving);
            w.tick(1.0f / 60.0f);
        } else
            leaving.transform().setParent(nullptr, true);
        std::string names;
        for (const Transform* t : parent.children()) names += t->gameObject().name();
        EXPECT_EQ(names, k.left) << "leaving " << k.leaving << (k.destroy ? " by destroy" : " by reparent");
    }
}

TEST(TransformParent, ReparentingKeepsTheLocalOrTheWorldPoseAsAsked) {
    for (const bool keepWorld : {false, true}) {
        World w;
        Transform& parent = w.createObject("p").transform();
        parent.setLocalPosition(Vector3(5.0f, 0.0f, 0.0f));
        parent.setLocalRotation(kTurnY);
        parent.setLocalScale(Vector3(2.0f));
        Transform& t = w.createObject("t").transform();
        t.setLocalPosition(Vector3(1.0f, 2.0f, 3.0f));
        t.setLocalRotation(kTurnX);
        const Quaternion localBefore = t.localRotation();
        t.setParent(&parent, keepWorld);
        const Vector3 expected =
            keepWorld ? Vector3(1.0f, 2.0f, 3.0f) : parent.transformPoint(Vector3(1.0f, 2.0f, 3.0f));
        EXPECT_NEAR(glm::length(t.position() - expected), 0.0f, 1e-4f) << "keepWorld " << keepWorld;
        if (!keepWorld) {
            EXPECT_TRUE(sameBits(t.localPosition(), Vector3(1.0f, 2.0f, 3.0f)));
            EXPECT_TRUE(sameBits(t.localRotation(), localBefore));
            EXPECT_TRUE(sameBits(t.localScale(), Vector3(1.0f)));
        }
    }
}
