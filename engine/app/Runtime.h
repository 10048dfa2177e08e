// The main loop: poll the backend's events → tick the world → present, until the application
// quits or a bound (frames or seconds) is reached. The end of a bounded run is a quit like a
// window close, so quit handlers (saves) run exactly once either way.
// Backends: the headless one here (fixed step, as fast as the CPU allows, scripted pointer);
// the window backends live under engine/*/sdl (desktop) and engine/*/web (browser) and implement
// the same RuntimeBackend.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace engine {

class World;

struct BackendEvent {
    enum class Kind { Pause, Resume, FocusGained, FocusLost, Quit, Resize };
    Kind kind;
    int width = 0;  ///< Resize only: new pixels of the screen
    int height = 0;
};

/// What a platform must supply to run a world.
class RuntimeBackend {
  public:
    virtual ~RuntimeBackend() = default;
    /// Once, before the first frame.
    virtual void start(World& world) { (void)world; }
    /// Feeds this frame's device (or scripted) input into the world's input module and appends
    /// the window events that arrived since the last call.
    virtual void pollEvents(World& world, std::vector<BackendEvent>& events) = 0;
    /// Seconds this frame advances (measured in a window, fixed headless). [Limit: >= 0]
    virtual float frameTime(World& world) = 0;
    /// Shows the frame (draws and swaps in a window; nothing headless).
    virtual void present(World& world) = 0;
    /// Once, after the quit notification.
    virtual void stop(World& world) { (void)world; }
};

/// Fixed step, no device: a virtual screen of the world's configured size and a pointer driven
/// by a script called at the start of every frame.
class HeadlessBackend : public RuntimeBackend {
  public:
    /// `step` seconds per frame. [Limit: > 0; others fall back to 1/60]
    explicit HeadlessBackend(float step = 1.0f / 60.0f);
    /// Called with the frame number (1 = first) before the input frame begins; it pushes
    /// pointer events into the input module or queues window events.
    using Script = std::function<void(World&, std::uint64_t frame, std::vector<BackendEvent>& events)>;
    void setScript(Script script) { script_ = std::move(script); }
    float step() const { return step_; }

    void pollEvents(World& world, std::vector<BackendEvent>& events) override;
    float frameTime(World& world) override;
    void present(World& world) override;

  private:
    float step_;
    std::uint64_t frame_ = 0;
    Script script_;
};

struct RunLimits {
    std::optional<std::uint64_t> frames;  ///< stop after this many frames
    std::optional<double> seconds;        ///< stop once this much frame time (unscaled) has run
};

class Runtime {
  public:
    Runtime(World& world, RuntimeBackend& backend, RunLimits limits = {});
    /// Runs until a quit (event, requestQuit, or a reached limit), then notifies the quit once
    /// and stops the backend. Returns the number of frames run. The same as start(), frame()
    /// until it returns false, then finish().
    std::uint64_t run();
    std::uint64_t framesRun() const { return frames_; }

    // The loop one step at a time, for a host that calls back once per frame (the browser).
    /// Starts the backend; once, before the first frame.
    void start();
    /// Polls, ticks and presents one frame; false (and no frame run) once the run has ended: a
    /// quit or a reached limit. After false, call finish().
    bool frame();
    /// Notifies the quit and stops the backend; does nothing the second time.
    void finish();
    /// A window event handled now, between frames, as if polled at the start of a frame: for a
    /// host that may run no further frame before the event matters (a page being hidden).
    void deliverNow(const BackendEvent& event) { handle(event); }

  private:
    bool limitReached() const;
    void handle(const BackendEvent& event);

    World& world_;
    RuntimeBackend& backend_;
    RunLimits limits_;
    std::uint64_t frames_ = 0;
    double elapsed_ = 0.0;
    std::vector<BackendEvent> events_;
    bool finished_ = false;
};

}  // namespace engine
