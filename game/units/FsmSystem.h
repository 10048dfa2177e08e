// Table-driven state machine ticked once per frame by its unit. Changes are only requested
// (by name or index) and carried out at a fixed point of the next tick, so any callback, tween
// completion or other unit may request one at any time.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "game/units/IFsmState.h"

/// What an execute callback asks of the machine.
enum class FsmAction : int {
    END = 0,       ///< nothing more in this tick
    CONTINUE = 1,  ///< carry out a requested change now and run the current state's execute again
};

class FsmSystem {
  public:
    using ACTION = FsmAction;
    static constexpr int INVALID_INDEX = -1;

    FsmSystem() = default;
    ~FsmSystem();
    FsmSystem(const FsmSystem&) = delete;
    FsmSystem& operator=(const FsmSystem&) = delete;

    /// A fresh empty table of `capacity` slots (capacity <= 0: nothing).
    void init(int capacity);
    /// Adopts the table; empty slots are allowed (an empty table: nothing).
    void init(std::vector<std::shared_ptr<IFsmState>> stateTbl);
    /// Slot index, or INVALID_INDEX when there is no table or it is full.
    int add(std::shared_ptr<IFsmState> state);
    /// Runs the current state's exit once if it was entered, then drops the table.
    void clearAll();
    /// One tick.
    void execute() {
        if (_idle) return;
        tick();
    }
    void setState(const std::string& name);
    void setState(int index);
    void next();
    bool isState(const std::string& name) const;
    bool isState(int index) const { return index == _curIndex; }
    int curStateIndex() const { return _curIndex; }

    int capacity() const { return _hasTable ? static_cast<int>(_states.size()) : 0; }
    int nextStateIndex() const { return _nextIndex; }

  private:
    /// The state in slot `index`, or null.
    IFsmState* stateAt(int index) const;
    void tick();

    std::vector<std::shared_ptr<IFsmState>> _states;
    /// Per slot: holds a state without an execute step (its hasExecute() when it was added).
    std::vector<unsigned char> _quiet;
    /// Tables cleared or replaced while a tick runs: kept until it ends, so that a callback doing
    /// so does not destroy its own state under its feet (and no tick pays for shared counts).
    std::vector<std::shared_ptr<IFsmState>> _retired;
    int _running = 0;
    bool _hasTable = false;
    std::unordered_map<std::string, int> _indexTbl;
    int _stateCnt = 0;
    int _curIndex = INVALID_INDEX;
    int _nextIndex = INVALID_INDEX;
    bool _isEntry = false;
    /// The next tick would do nothing: the current state is entered, has no execute step and no
    /// change is requested, so such a tick runs no callback and changes no field. Most units
    /// stand in such a state most of the time. Set only where the outermost tick ends;
    /// everything else that touches the table or the indices clears it.
    bool _idle = false;
};
