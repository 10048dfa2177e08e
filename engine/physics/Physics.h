// Colliders, trigger volumes and ray casts.
#pragma once

namespace engine {

class World;

class Physics {
public:
    explicit Physics(World& world) : world_(world) {}
    ~Physics();
    /// One fixed step of trigger detection: enter, stay and exit callbacks.
    void fixedStep();
private:
    World& world_;
};

}  // namespace engine
