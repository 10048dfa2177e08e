#include "engine/app/App.h"

#include "engine/scene/World.h"

namespace engine {

App::App(World& world, const WorldConfig& config)
    : world_(world), width_(config.screenWidth), height_(config.screenHeight) {}
App::~App() = default;

}  // namespace engine
