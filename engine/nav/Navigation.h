// Navigation agents on a Recast navmesh, moved by DetourCrowd.
#pragma once

namespace engine {

class World;

class Navigation {
public:
    explicit Navigation(World& world) : world_(world) {}
    ~Navigation();
    /// One fixed step of the crowd.
    void fixedStep(float dt);
private:
    World& world_;
};

}  // namespace engine
