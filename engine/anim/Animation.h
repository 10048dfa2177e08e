// Animation controllers with parameters, clips and events; legacy players.
#pragma once

namespace engine {

class World;

class Animation {
public:
    explicit Animation(World& world) : world_(world) {}
    ~Animation();
    /// Advances every animation controller and player; clip events run here.
    void update(float dt);
private:
    World& world_;
};

}  // namespace engine
