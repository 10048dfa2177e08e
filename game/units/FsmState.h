// The one state implementation: up to three callbacks bound by whoever configures the machine.
#pragma once

#include <functional>
#include <string>

#include "game/units/FsmSystem.h"
#include "game/units/IFsmState.h"

class FsmState final : public IFsmState {
  public:
    using Entry = std::function<void(FsmSystem&)>;
    using Execute = std::function<FsmSystem::ACTION(FsmSystem&)>;
    using Exit = std::function<void(FsmSystem&)>;

    /// Any callback may be empty; a state never changes after construction.
    FsmState(std::string stateName, Entry stateEntry, Execute stateExecute, Exit stateExit);

    const std::string& name() const override { return _name; }
    void entry(FsmSystem& fsm) override;
    /// END when there is no execute callback.
    FsmSystem::ACTION execute(FsmSystem& fsm) override;
    bool hasExecute() const override { return static_cast<bool>(_execute); }
    void exit(FsmSystem& fsm) override;

  private:
    Entry _entry;
    Execute _execute;
    Exit _exit;
    std::string _name;
};
