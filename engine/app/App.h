// Application services: screen resolution, frame rate, sleep time-out, multi-touch,
// internet reachability, development-build flag, haptics.
#pragma once

namespace engine {

class World;
struct WorldConfig;

class App {
public:
    App(World& world, const WorldConfig& config);
    ~App();
    int screenWidth() const { return width_; }
    int screenHeight() const { return height_; }

private:
    World& world_;
    int width_;
    int height_;
};

}  // namespace engine
