// Delayed named calls: due order, calls that reschedule themselves, cancelling (also from inside
// a call of the same frame), owners that are gone, and the error line for an unknown operation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/time/Clock.h"

using namespace engine;

namespace {

constexpr float kStep = 0.25f;  // exact in binary, so due times compare exactly

// Registers operations that write "<object>:<operation>@<frame>" into a shared list.
struct Caller : Component {
    Caller(GameObject& o, std::vector<std::string>& calls) : Component(o), calls(calls) {}
    std::vector<std::string>& calls;
    void add(const std::string& name, const std::function<void()>& extra = {}) {
        registerOperation(name, [this, name, extra] {
            calls.push_back(gameObject().name() + ":" + name + "@" + std::to_string(world().clock().frameCount()));
            if (extra) extra();
        });
    }
};

struct Fixture {
    std::vector<std::string> calls;  // before the world, whose objects point at it
    World world;
    Caller& make(const std::string& name, const std::vector<std::string>& operations) {
        Caller& c = world.createObject(name).addComponent<Caller>(calls);
        for (const std::string& op : operations) c.add(op);
        return c;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.tick(kStep);
    }
};

}  // namespace

TEST(DelayedCall, DueCallsRunByDueTimeThenByCallOrder) {
    Fixture f;
    Caller& a = f.make("a", {"x", "y"});
    Caller& b = f.make("b", {"x"});
    // From before frame 1 (time 0): due at 0.5, 0.5, 0.25, 0.5 → frame 1 is at 0.25.
    a.invoke("x", 0.5f);
    b.invoke("x", 0.5f);
    a.invoke("y", 0.25f);
    a.invoke("y", 0.5f);
    f.frames(1);
    // From frame 1 (time 0.25): due at the same 0.5 as three earlier calls, so it comes last.
    b.invoke("x", 0.25f);
    f.frames(3);
    EXPECT_EQ(f.calls, (std::vector<std::string>{"a:y@1", "a:x@2", "b:x@2", "a:y@2", "b:x@2"}));
}

TEST(DelayedCall, DueTimesInTheSameFrameRunEarliestFirst) {
    Fixture f;
    Caller& a = f.make("a", {"late", "early"});
    a.invoke("late", 0.4f);
    a.invoke("early", 0.3f);
    f.frames(2);  // both fall due in frame 2 (time 0.5)
    EXPECT_EQ(f.calls, (std::vector<std::string>{"a:early@2", "a:late@2"}));
}

TEST(DelayedCall, ACallThatReschedulesItselfRunsOncePerFrame) {
    Fixture f;
    Caller& a = f.make("a", {});
    a.add("again", [&a] { a.invoke("again", 0.0f); });
    a.invoke("again", 0.0f);
    f.frames(3);
    EXPECT_EQ(f.calls, (std::vector<std::string>{"a:again@1", "a:again@2", "a:again@3"}));
}

TEST(DelayedCall, CancelRemovesOnlyThatOperationOfThatComponent) {
    Fixture f;
    Caller& a = f.make("a", {"x", "y"});
    Caller& b = f.make("b", {"x"});
    a.invoke("x", 0.25f);
    a.invoke("x", 0.5f);  // both pending calls of a's x go
    a.invoke("y", 0.25f);
    b.invoke("x", 0.25f);
    a.cancelInvoke("x");
    a.cancelInvoke("nothing-pending");
    f.frames(3);
    EXPECT_EQ(f.calls, (std::vector<std::string>{"a:y@1", "b:x@1"}));
}

TEST(DelayedCall, CancelFromAnEarlierCallOfTheSameFrameStillCancels) {
    Fixture f;
    Caller& a = f.make("a", {"victim"});
    Caller& b = f.make("b", {});
    b.add("canceller", [&a] { a.cancelInvoke("victim"); });
    b.invoke("canceller", 0.25f);
    a.invoke("victim", 0.25f);
    f.frames(2);
    EXPECT_EQ(f.calls, (std::vector<std::string>{"b:canceller@1"}));
}

TEST(DelayedCall, CallsOfADestroyedOwnerAreDroppedQuietly) {
    Fixture f;
    Caller& a = f.make("a", {"x"});
    a.invoke("x", 0.5f);
    f.world.destroy(a.gameObject());
    f.frames(3);
    EXPECT_TRUE(f.calls.empty());
    EXPECT_EQ(f.world.log().errorCount(), 0u);
}

TEST(DelayedCall, UnknownOperationGivesOneErrorLineAndTheOthersStillRun) {
    Fixture f;
    Caller& a = f.make("Spawner", {"x"});
    a.invoke("Nope", 0.25f);
    a.invoke("x", 0.25f);
    f.frames(2);
    EXPECT_EQ(f.calls, (std::vector<std::string>{"Spawner:x@1"}));
    ASSERT_EQ(f.world.log().errorCount(), 1u);
    const std::vector<LogLine> lines = f.world.log().lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().severity, Severity::Error);
    EXPECT_EQ(lines.back().text, "Delayed call of \"Nope\" on \"Spawner\": no such operation.");
}

TEST(DelayedCall, ANameRegisteredAgainCallsOnlyTheNewestOperation) {
    Fixture f;
    Caller& a = f.make("a", {"x", "y"});
    int replaced = 0;
    // Replaced from inside the old one: the running call finishes, the next one is the new.
    a.add("x", [&] { a.registerOperation("x", [&] { ++replaced; }); });
    EXPECT_TRUE(a.callOperation("x"));
    EXPECT_TRUE(a.callOperation("x"));
    EXPECT_TRUE(a.callOperation("y"));
    EXPECT_TRUE(a.hasOperation("y"));
    EXPECT_FALSE(a.hasOperation("z"));
    EXPECT_FALSE(a.callOperation("z"));
    EXPECT_EQ(replaced, 1);
    EXPECT_EQ(f.calls, (std::vector<std::string>{"a:x@0", "a:y@0"}));
}
