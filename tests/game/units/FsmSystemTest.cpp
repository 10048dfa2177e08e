// The unit state machine: when entry, execute and exit run within a tick, and which requests
// it honours or ignores.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/units/FsmState.h"
#include "game/units/FsmSystem.h"

namespace {

using ACTION = FsmSystem::ACTION;

// A machine of named states that records every callback as "<state>.<step>". Each state's
// entry and execute may run a scripted hook (a change request, a clearAll, ...).
struct ScriptedMachine {
    FsmSystem fsm;
    std::vector<std::string> calls;
    std::map<std::string, std::function<void()>> onEntry;
    std::map<std::string, std::function<ACTION()>> onExecute;

    explicit ScriptedMachine(const std::vector<std::string>& names) {
        fsm.init(static_cast<int>(names.size()));
        for (const auto& n : names) fsm.add(make(n));
    }
    /// A state with entry and exit only, as the units' idle, run, die and dance states are.
    std::shared_ptr<IFsmState> makeWithoutExecute(const std::string& n) {
        return std::make_shared<FsmState>(
            n, [this, n](FsmSystem&) { calls.push_back(n + ".entry"); }, nullptr,
            [this, n](FsmSystem&) { calls.push_back(n + ".exit"); });
    }
    std::shared_ptr<IFsmState> make(const std::string& n) {
        return std::make_shared<FsmState>(
            n,
            [this, n](FsmSystem&) {
                calls.push_back(n + ".entry");
                if (onEntry.count(n)) onEntry[n]();
            },
            [this, n](FsmSystem&) {
                calls.push_back(n + ".execute");
                return onExecute.count(n) ? onExecute[n]() : ACTION::END;
            },
            [this, n](FsmSystem&) { calls.push_back(n + ".exit"); });
    }
    std::vector<std::string> tick() {
        calls.clear();
        fsm.execute();
        return calls;
    }
};

using Calls = std::vector<std::string>;

TEST(FsmSystem, FirstTickEntersStateZeroAndExecutesIt) {
    ScriptedMachine m({"a", "b", "c", "d", "e", "f"});
    EXPECT_EQ(m.tick(), (Calls{"a.entry", "a.execute"}));
    EXPECT_EQ(m.tick(), (Calls{"a.execute"}));
    EXPECT_TRUE(m.fsm.isState("a"));
    EXPECT_TRUE(m.fsm.isState(0));
}

// How a change requested at each point of a tick plays out, over two ticks.
TEST(FsmSystem, ChangeRequestsRunAtFixedPointsOfTheTick) {
    struct Case {
        const char* what;
        std::function<void(ScriptedMachine&)> script;
        Calls firstTick;
        Calls secondTick;
    };
    const std::vector<Case> cases = {
        {"request during entry: exit right after entry, no execute",
         [](ScriptedMachine& m) { m.onEntry["a"] = [&m] { m.fsm.setState("b"); }; },
         {"a.entry", "a.exit"},
         {"b.entry", "b.execute"}},
        {"request during execute returning END: exit now, new state next tick",
         [](ScriptedMachine& m) {
             m.onExecute["a"] = [&m] {
                 m.fsm.setState("b");
                 return ACTION::END;
             };
         },
         {"a.entry", "a.execute", "a.exit"},
         {"b.entry", "b.execute"}},
        {"request during execute returning CONTINUE: chain within the tick",
         [](ScriptedMachine& m) {
             m.onExecute["a"] = [&m] {
                 m.fsm.setState("b");
                 return ACTION::CONTINUE;
             };
             m.onExecute["b"] = [&m] {
                 m.fsm.setState("c");
                 return ACTION::CONTINUE;
             };
         },
         {"a.entry", "a.execute", "a.exit", "b.entry", "b.execute", "b.exit", "c.entry", "c.execute"},
         {"c.execute"}},
        {"CONTINUE without a request repeats execute until END",
         [](ScriptedMachine& m) {
             auto left = std::make_shared<int>(2);
             m.onExecute["a"] = [left] { return (*left)-- > 0 ? ACTION::CONTINUE : ACTION::END; };
         },
         {"a.entry", "a.execute", "a.execute", "a.execute"},
         {"a.execute"}},
        {"requesting the current state cancels a pending change, no re-entry",
         [](ScriptedMachine& m) {
             m.onExecute["a"] = [&m] {
                 m.fsm.setState("b");
                 m.fsm.setState("a");
                 return ACTION::END;
             };
         },
         {"a.entry", "a.execute"},
         {"a.execute"}},
        {"several requests: the last wins",
         [](ScriptedMachine& m) {
             m.onExecute["a"] = [&m] {
                 m.fsm.setState("b");
                 m.fsm.setState(2);
                 m.onExecute["a"] = nullptr;
                 return ACTION::END;
             };
         },
         {"a.entry", "a.execute", "a.exit"},
         {"c.entry", "c.execute"}},
        {"an unknown name leaves the pending change as it was",
         [](ScriptedMachine& m) {
             m.onExecute["a"] = [&m] {
                 m.fsm.setState("b");
                 m.fsm.setState("nope");
                 m.fsm.setState(99);
                 m.fsm.setState(-1);
                 return ACTION::END;
             };
         },
         {"a.entry", "a.execute", "a.exit"},
         {"b.entry", "b.execute"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedMachine m({"a", "b", "c"});
        c.script(m);
        EXPECT_EQ(m.tick(), c.firstTick);
        m.onExecute.erase("a");
        m.onEntry.erase("a");
        EXPECT_EQ(m.tick(), c.secondTick);
    }
}

TEST(FsmSystem, AddBeyondCapacityAndDuplicateNames) {
    ScriptedMachine m({"a", "b", "c", "d", "e", "f"});
    EXPECT_EQ(m.fsm.add(m.make("g")), FsmSystem::INVALID_INDEX);
    m.fsm.setState("g");
    EXPECT_EQ(m.fsm.nextStateIndex(), 0) << "the seventh state's name must stay unmapped";

    ScriptedMachine dup({"x", "same", "same"});
    dup.tick();
    dup.fsm.setState("same");
    EXPECT_EQ(dup.fsm.nextStateIndex(), 2) << "a repeated name reaches the later state";
    dup.fsm.setState(1);
    EXPECT_EQ(dup.fsm.nextStateIndex(), 1) << "the earlier one stays reachable by index";
}

TEST(FsmSystem, ClearAllExitsTheRunningStateOnce) {
    ScriptedMachine m({"a", "b"});
    m.tick();
    m.calls.clear();
    m.fsm.clearAll();
    EXPECT_EQ(m.calls, (Calls{"a.exit"}));
    m.calls.clear();
    m.fsm.clearAll();
    EXPECT_TRUE(m.calls.empty());
    EXPECT_TRUE(m.tick().empty());
    EXPECT_TRUE(m.fsm.isState(-1));
    EXPECT_EQ(m.fsm.add(m.make("z")), FsmSystem::INVALID_INDEX);
}

TEST(FsmSystem, UnconfiguredMachineIgnoresEverything) {
    FsmSystem fsm;
    fsm.execute();
    fsm.clearAll();
    fsm.setState("a");
    fsm.setState(0);
    fsm.next();
    EXPECT_TRUE(fsm.isState(-1));
    EXPECT_FALSE(fsm.isState("a"));
    EXPECT_EQ(fsm.curStateIndex(), FsmSystem::INVALID_INDEX);
    fsm.init(0);
    EXPECT_EQ(fsm.add(nullptr), FsmSystem::INVALID_INDEX);
}

TEST(FsmSystem, NextStopsAtTheLastSlot) {
    ScriptedMachine m({"a", "b", "c"});
    m.fsm.next();
    m.fsm.next();
    EXPECT_EQ(m.fsm.nextStateIndex(), 2);
    m.fsm.next();
    EXPECT_EQ(m.fsm.nextStateIndex(), 2);
}

TEST(FsmSystem, AdoptedTableMapsPresentStatesAndSkipsEmptySlots) {
    ScriptedMachine m({"a"});
    FsmSystem fsm;
    fsm.init({m.make("p"), nullptr, m.make("q")});
    fsm.setState("q");
    EXPECT_EQ(fsm.nextStateIndex(), 2);
    fsm.setState(1);
    m.calls.clear();
    fsm.execute();  // a change pending at entry: p is entered and left without executing
    EXPECT_EQ(m.calls, (Calls{"p.entry", "p.exit"}));
    m.calls.clear();
    fsm.execute();  // slot 1 is empty: nothing runs
    EXPECT_TRUE(m.calls.empty());
}

// A state without an execute step does nothing on later ticks, yet every change requested of it
// (from outside, or to itself) is carried out at the next tick as with any other state.
TEST(FsmSystem, StatesWithoutExecuteStillHonourEveryRequest) {
    struct Step {
        const char* request;  ///< state asked for before the tick, or null
        Calls expected;
    };
    const Step steps[] = {
        {nullptr, {"idle.entry"}},
        {nullptr, {}},
        {"idle", {}},
        {"busy", {"idle.exit", "busy.entry", "busy.execute"}},
        {nullptr, {"busy.execute"}},
        {"idle", {"busy.exit", "idle.entry"}},
        {nullptr, {}},
        {"gone", {"idle.exit", "gone.entry"}},
        {"idle", {"gone.exit", "idle.entry"}},
    };
    for (bool adopted : {false, true}) {
        ScriptedMachine m({});
        if (adopted) {
            m.fsm.init({m.makeWithoutExecute("idle"), m.make("busy"), m.makeWithoutExecute("gone")});
        } else {
            m.fsm.init(3);
            m.fsm.add(m.makeWithoutExecute("idle"));
            m.fsm.add(m.make("busy"));
            m.fsm.add(m.makeWithoutExecute("gone"));
        }
        int at = 0;
        for (const Step& step : steps) {
            if (step.request) m.fsm.setState(step.request);
            EXPECT_EQ(m.tick(), step.expected) << (adopted ? "adopted" : "added") << " table, step " << at;
            ++at;
        }
    }
}

// A state of another kind that does not say whether it has an execute step is executed every tick.
TEST(FsmSystem, OtherStatesAreExecutedEveryTick) {
    struct Counting : IFsmState {
        std::string n = "count";
        int executes = 0;
        const std::string& name() const override { return n; }
        void entry(FsmSystem&) override {}
        FsmAction execute(FsmSystem&) override {
            ++executes;
            return FsmAction::END;
        }
        void exit(FsmSystem&) override {}
    };
    auto state = std::make_shared<Counting>();
    FsmSystem fsm;
    fsm.init({state});
    for (int i = 0; i < 3; ++i) fsm.execute();
    EXPECT_EQ(state->executes, 3);
}

// A callback that clears the machine while it runs must not destroy the running state.
TEST(FsmSystem, ClearingTheMachineFromInsideACallbackIsSafe) {
    ScriptedMachine m({"a", "b"});
    m.onExecute["a"] = [&m] {
        m.fsm.clearAll();
        return ACTION::CONTINUE;
    };
    EXPECT_EQ(m.tick(), (Calls{"a.entry", "a.execute", "a.exit"}));
    EXPECT_TRUE(m.fsm.isState(-1));
    EXPECT_TRUE(m.tick().empty());
}

// Replacing the table from the running state's execute exits that state and keeps it alive to
// the tick's end; the next tick runs the new table.
TEST(FsmSystem, ReplacingTheTableFromInsideACallbackIsSafe) {
    ScriptedMachine m({"a"});
    m.onExecute["a"] = [&m] {
        m.fsm.init({m.make("x"), m.make("y")});
        return ACTION::END;
    };
    EXPECT_EQ(m.tick(), (Calls{"a.entry", "a.execute", "a.exit"}));
    EXPECT_TRUE(m.fsm.isState(0));
    EXPECT_EQ(m.tick(), (Calls{"x.entry", "x.execute"}));
}

}  // namespace
