// Shared wait objects for routines, keyed by their duration in seconds. A wait adds nothing
// beyond waiting that long; the cache only spares building the same wait again.
#pragma once

#include <map>

#include "engine/time/Routine.h"

namespace engine {
class World;
}

class Yielders {
  public:
    /// The wait of `seconds` game-time seconds (cached per world).
    static engine::WaitSeconds Get(engine::World& world, float seconds);
    /// A wait of exactly one frame's end.
    static engine::WaitEndOfFrame EndOfFrame() { return {}; }

    std::map<float, engine::WaitSeconds> waits;  ///< per-world cache
};
