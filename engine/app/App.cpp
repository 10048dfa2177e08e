#include "engine/app/App.h"

#include "engine/scene/World.h"

namespace engine {

App::App(World& world, const WorldConfig& config)
    : world_(world), width_(config.screenWidth), height_(config.screenHeight),
      developmentBuild_(config.developmentBuild), dataPath_(config.dataDir) {}
App::~App() = default;
void App::setResolution(int, int, bool) {}
void App::setResolutionHook(std::function<void(int, int, bool)>) {}
void App::screenResized(int, int) {}
void App::setTargetFrameRate(int) {}
void App::setSleepTimeout(SleepTimeout) {}
void App::setSleepHook(std::function<void(SleepTimeout)>) {}
void App::setMultiTouchEnabled(bool) {}
void App::setMultiTouchHook(std::function<void(bool)>) {}
void App::vibrate() {}
void App::lightImpact() {}
void App::setHapticDevice(std::function<void(HapticKind)>) {}
void App::haptic(HapticKind) {}

}  // namespace engine
