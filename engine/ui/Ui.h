// The UI model: canvases, rectangle transforms, widgets and pointer events.
#pragma once

namespace engine {

class World;

class Ui {
public:
    explicit Ui(World& world) : world_(world) {}
    ~Ui();
    /// Delivers this frame's pointer events to the topmost widget under the pointer.
    void dispatchPointerEvents();
private:
    World& world_;
};

}  // namespace engine
