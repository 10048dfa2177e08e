/*
 * Runs states from a slot table, keeping the current index apart from the requested one. setState
 * and next only move the request; tick compares the two, exits the old state, enters the new one
 * and executes it. init must come before add, and replacing a table first exits its entered state
 * through clearAll.
 */
#include "game/units/FsmSystem.h"

#include <utility>

FsmSystem::~FsmSystem() = default;

IFsmState* FsmSystem::stateAt(int index) const {
    if (!_hasTable || index < 0 || index >= static_cast<int>(_states.size())) return nullptr;
    return _states[static_cast<std::size_t>(index)].get();
}

void FsmSystem::init(int capacity) {
    if (capacity <= 0) return;
    clearAll();
    _states.assign(static_cast<std::size_t>(capacity), nullptr);
    _quiet.assign(static_cast<std::size_t>(capacity), 0);
    _hasTable = true;
    _curIndex = _nextIndex = 0;
}

void FsmSystem::init(std::vector<std::shared_ptr<IFsmState>> stateTbl) {
    if (stateTbl.empty()) return;
    clearAll();
    _states = std::move(stateTbl);
    _quiet.assign(_states.size(), 0);
    _hasTable = true;
    _curIndex = _nextIndex = 0;
    for (std::size_t i = 0; i < _states.size(); ++i)
        if (_states[i]) {
            // If two states share a name, the later slot wins the lookup.
            _indexTbl[_states[i]->name()] = static_cast<int>(i);
            _quiet[i] = !_states[i]->hasExecute();
        }
}

// Slots fill in order of adding, and a null state uses one up too, without a name to find it by.
int FsmSystem::add(std::shared_ptr<IFsmState> state) {
    if (!_hasTable || _stateCnt >= capacity()) return INVALID_INDEX;
    _idle = false;
    const int slot = _stateCnt;
    if (state) {
        _indexTbl[state->name()] = slot;
        _quiet[static_cast<std::size_t>(slot)] = !state->hasExecute();
    }
    _states[static_cast<std::size_t>(slot)] = std::move(state);
    ++_stateCnt;
    return slot;
}

void FsmSystem::clearAll() {
    _idle = false;
    if (!_hasTable) return;
    if (_isEntry) {
        // Cleared first so that an exit which calls clearAll again does not exit twice.
        _isEntry = false;
        // Held for the call: an exit that clears or re-inits the machine must not free itself.
        if (stateAt(_curIndex)) {
            const std::shared_ptr<IFsmState> current = _states[static_cast<std::size_t>(_curIndex)];
            current->exit(*this);
        }
    }
    _indexTbl.clear();
    if (_running > 0)
        for (auto& state : _states) _retired.push_back(std::move(state));
    _states.clear();
    _quiet.clear();
    _hasTable = false;
    _isEntry = false;
    _stateCnt = 0;
    _curIndex = _nextIndex = INVALID_INDEX;
}

void FsmSystem::tick() {
    IFsmState* current = stateAt(_curIndex);
    if (!current) return;
    ++_running;
    // A state already entered with no change requested goes straight to its execute step, as the
    // first round of the loop would; the loop then carries on from what it asks.
    ACTION result = _isEntry && _curIndex == _nextIndex ? current->execute(*this) : ACTION::CONTINUE;
    for (;;) {
        // If state 0 executes, requests 2 and returns CONTINUE, this round exits 0, then enters
        // and executes 2. With END, 0 is still exited now, but 2 is entered on the next tick.
        if (_isEntry && _curIndex != _nextIndex) {
            if (IFsmState* old = stateAt(_curIndex)) old->exit(*this);
            _isEntry = false;
            // Read after the exit call, so a request made inside exit replaces the earlier one.
            _curIndex = _nextIndex;
        }
        if (result != ACTION::CONTINUE) break;
        IFsmState* state = stateAt(_curIndex);
        if (!state) break;
        if (!_isEntry) {
            state->entry(*this);
            _isEntry = true;
        }
        // An entry that requests another state skips its own execute; the next round exits it and
        // ends the tick.
        result = _curIndex == _nextIndex ? state->execute(*this) : ACTION::END;
    }
    // Only the outermost tick frees retired states, because callbacks of an outer tick may still
    // be running in them.
    if (--_running == 0) {
        _retired.clear();
        _idle = _isEntry && _curIndex == _nextIndex && _quiet[static_cast<std::size_t>(_curIndex)];
    }
}

// An unknown name leaves any earlier request standing. Naming the current state cancels a pending
// change and does not enter it again.
void FsmSystem::setState(const std::string& name) {
    if (!_hasTable) return;
    auto it = _indexTbl.find(name);
    if (it == _indexTbl.end()) return;
    if (it->second >= 0 && it->second < capacity()) {
        _nextIndex = it->second;
        _idle = false;
    }
}

void FsmSystem::setState(int index) {
    if (index >= 0 && _hasTable && index < capacity()) {
        _nextIndex = index;
        _idle = false;
    }
}

void FsmSystem::next() {
    // Counts from the requested slot, not the current one: two calls in slot 1 before a tick
    // request slot 3. Past the last slot the call does nothing.
    const int n = _nextIndex + 1;
    if (n >= 0 && n < capacity()) {
        _nextIndex = n;
        _idle = false;
    }
}

bool FsmSystem::isState(const std::string& name) const {
    if (!_hasTable) return false;
    auto it = _indexTbl.find(name);
    // Compares with the current slot, so a requested state answers false until a tick has switched
    // to it.
    return it != _indexTbl.end() && it->second == _curIndex;
}
