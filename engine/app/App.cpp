// Application services: plain state with optional hooks the window backend attaches.
#include "engine/app/App.h"

#include "engine/log/Log.h"
#include "engine/scene/WorldConfig.h"
#include "engine/scene/WorldSystems.h"
#include "engine/time/Clock.h"

namespace engine {

// Keeps a world's screen, pacing, sleep, touch and haptic settings as plain members that can be
// read whether or not a hook is attached. Where a setter has a hook, it stores the value first and
// calls the hook second, so a hook that reads back sees the new state. A configured width or
// height of zero or less falls back, each on its own, to 591 or 1280.
App::App(World& world, const WorldConfig& config)
    : world_(world),
      width_(config.screenWidth > 0 ? config.screenWidth : 591),
      height_(config.screenHeight > 0 ? config.screenHeight : 1280),
      developmentBuild_(config.developmentBuild),
      dataPath_(config.dataDir) {}

App::~App() = default;

void App::setResolution(int width, int height, bool fullscreen) {
    if (width < 1 || height < 1) {
        logOf(world_).error("app: resolution " + std::to_string(width) + " x " + std::to_string(height) +
                            " refused: both sides must be at least 1 pixel");
        return;
    }
    width_ = width;
    height_ = height;
    fullscreen_ = fullscreen;
    if (resolutionHook_) resolutionHook_(width, height, fullscreen);
}

// Attaching doesn't replay the current size; the hook first runs at the next accepted
// setResolution.
void App::setResolutionHook(std::function<void(int, int, bool)> hook) { resolutionHook_ = std::move(hook); }

// A size with a side below 1 is dropped silently and the last one stays.
void App::screenResized(int width, int height) {
    if (width < 1 || height < 1) return;
    width_ = width;
    height_ = height;
}

// Zero and negatives become -1, so 0 reads back as -1.
void App::setTargetFrameRate(int framesPerSecond) { targetFrameRate_ = framesPerSecond > 0 ? framesPerSecond : -1; }

void App::setSleepTimeout(SleepTimeout timeout) {
    sleepTimeout_ = timeout;
    if (sleepHook_) sleepHook_(timeout);
}

void App::setSleepHook(std::function<void(SleepTimeout)> hook) {
    sleepHook_ = std::move(hook);
    // Brings a late hook up to date at once; an empty function only detaches.
    if (sleepHook_) sleepHook_(sleepTimeout_);
}

void App::setMultiTouchEnabled(bool enabled) {
    multiTouch_ = enabled;
    if (multiTouchHook_) multiTouchHook_(enabled);
}

void App::setMultiTouchHook(std::function<void(bool)> hook) {
    multiTouchHook_ = std::move(hook);
    // The input module may attach after the game set the switch.
    if (multiTouchHook_) multiTouchHook_(multiTouch_);
}

void App::vibrate() { haptic(HapticKind::DefaultVibration); }

void App::lightImpact() { haptic(HapticKind::LightImpact); }

void App::setHapticDevice(std::function<void(HapticKind)> device) { hapticDevice_ = std::move(device); }

void App::haptic(HapticKind kind) {
    // Any kind other than DefaultVibration counts as a light impact, so a new HapticKind needs its
    // own branch here.
    if (kind == HapticKind::DefaultVibration)
        ++vibrations_;
    else
        ++lightImpacts_;
    hapticEvents_.push_back({kind, clockOf(world_).realtimeSinceStartup()});
    if (hapticDevice_) hapticDevice_(kind);
}

}  // namespace engine
