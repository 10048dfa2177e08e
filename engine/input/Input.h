// The primary pointer, the back key and the multi-touch switch; fed by a device or a script.
#pragma once

namespace engine {

class World;

class Input {
public:
    explicit Input(World& world) : world_(world) {}
    ~Input();
    /// Start of a frame: this frame's pointer and key state become current.
    void beginFrame();
private:
    World& world_;
};

}  // namespace engine
