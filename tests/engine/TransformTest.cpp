// World values of a transform chain: the kept world matrix and rotation must follow every change
// above them, whatever was read in between, and a pose set to what it is moves nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

template <class T>
bool sameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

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
