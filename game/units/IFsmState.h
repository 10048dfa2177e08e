// One state of a unit's state machine: a name and the three steps the machine calls.
#pragma once

#include <string>

class FsmSystem;
enum class FsmAction : int;

class IFsmState {
  public:
    virtual ~IFsmState() = default;
    /// Unique within one machine.
    virtual const std::string& name() const = 0;
    /// Once, when the state becomes current.
    virtual void entry(FsmSystem& fsm) = 0;
    /// Every tick while current; CONTINUE asks the machine to run again within the same tick.
    virtual FsmAction execute(FsmSystem& fsm) = 0;
    /// False only when execute certainly does nothing and returns END; asked once, when the state
    /// is added, so the answer may not change afterwards.
    virtual bool hasExecute() const { return true; }
    /// Once, when the state stops being current.
    virtual void exit(FsmSystem& fsm) = 0;
};
