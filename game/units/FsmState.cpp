/*
 * Forwards each step to its callback and skips empty ones.
 */
#include "game/units/FsmState.h"

#include <utility>

FsmState::FsmState(std::string stateName, Entry stateEntry, Execute stateExecute, Exit stateExit)
    : _entry(std::move(stateEntry)),
      _execute(std::move(stateExecute)),
      _exit(std::move(stateExit)),
      _name(std::move(stateName)) {}

void FsmState::entry(FsmSystem& fsm) {
    if (_entry) _entry(fsm);
}

// END for a missing callback matches hasExecute() being false, which lets the machine idle in this
// state.
FsmSystem::ACTION FsmState::execute(FsmSystem& fsm) { return _execute ? _execute(fsm) : FsmSystem::ACTION::END; }

void FsmState::exit(FsmSystem& fsm) {
    if (_exit) _exit(fsm);
}
