// Tweens: moves, rotations, scales, fades, paths, jumps, floats and sequences.
#pragma once

namespace engine {

class World;

class Tweens {
public:
    explicit Tweens(World& world) : world_(world) {}
    ~Tweens();
    /// Advances every running tween by the frame's scaled time; completions run here.
    void update(float dt);
private:
    World& world_;
};

}  // namespace engine
