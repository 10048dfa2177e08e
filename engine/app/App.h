// Application services of a world: screen resolution, target frame rate, sleep time-out,
// multi-touch, internet reachability, development-build flag, persistent data path, haptics.
// Headless runs keep these as plain state; the window backend attaches hooks to act on them.
// Haptics are always recorded (tests read them) and reach a rumble device when one is attached.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace engine {

class World;
struct WorldConfig;

enum class SleepTimeout {
    System,  ///< the device dims and sleeps as it likes
    Never,   ///< the screen stays on while the game runs
};

enum class HapticKind { DefaultVibration, LightImpact };

struct HapticEvent {
    HapticKind kind;
    double time;  ///< unscaled seconds since the world began
};

class App {
  public:
    App(World& world, const WorldConfig& config);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // --- screen ------------------------------------------------------------------------------
    /// Pixels of the screen (the virtual screen in headless runs).
    int screenWidth() const { return width_; }
    int screenHeight() const { return height_; }
    bool fullscreen() const { return fullscreen_; }
    /// Changes the world's screen size; sizes below 1 pixel are refused with an error line.
    void setResolution(int width, int height, bool fullscreen);
    /// The window backend resizes its window when the game sets a resolution.
    void setResolutionHook(std::function<void(int width, int height, bool fullscreen)> hook);
    /// The window was resized by the user or the system: updates the size, calls no hook.
    void screenResized(int width, int height);

    /// Frames per second the window backend paces to; -1 = as the platform likes.
    int targetFrameRate() const { return targetFrameRate_; }
    void setTargetFrameRate(int framesPerSecond);
    SleepTimeout sleepTimeout() const { return sleepTimeout_; }
    void setSleepTimeout(SleepTimeout timeout);
    void setSleepHook(std::function<void(SleepTimeout)> hook);

    // --- input switches ----------------------------------------------------------------------
    bool multiTouchEnabled() const { return multiTouch_; }
    /// Stored here and forwarded to the input module's hook when it has attached one.
    void setMultiTouchEnabled(bool enabled);
    void setMultiTouchHook(std::function<void(bool)> hook);

    // --- environment -------------------------------------------------------------------------
    /// Reachable by default; tests and the window backend may change it.
    bool internetReachable() const { return internetReachable_; }
    void setInternetReachable(bool reachable) { internetReachable_ = reachable; }
    bool isDevelopmentBuild() const { return developmentBuild_; }
    /// Folder for saves and local databases; empty when the world keeps everything in memory.
    const std::string& persistentDataPath() const { return dataPath_; }

    // --- haptics -----------------------------------------------------------------------------
    void vibrate();
    void lightImpact();
    std::size_t vibrationCount() const { return vibrations_; }
    std::size_t lightImpactCount() const { return lightImpacts_; }
    /// Every haptic request so far, oldest first.
    const std::vector<HapticEvent>& hapticEvents() const { return hapticEvents_; }
    /// A rumble device; without one the requests are only recorded.
    void setHapticDevice(std::function<void(HapticKind)> device);

  private:
    void haptic(HapticKind kind);

    World& world_;
    int width_;
    int height_;
    bool fullscreen_ = false;
    int targetFrameRate_ = -1;
    SleepTimeout sleepTimeout_ = SleepTimeout::System;
    bool multiTouch_ = true;
    bool internetReachable_ = true;
    bool developmentBuild_;
    std::string dataPath_;
    std::size_t vibrations_ = 0;
    std::size_t lightImpacts_ = 0;
    std::vector<HapticEvent> hapticEvents_;
    std::function<void(int, int, bool)> resolutionHook_;
    std::function<void(SleepTimeout)> sleepHook_;
    std::function<void(bool)> multiTouchHook_;
    std::function<void(HapticKind)> hapticDevice_;
};

}  // namespace engine
