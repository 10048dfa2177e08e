// The game clock: scaled time since the world began, the frame's duration and the fixed step.
// Time is handed in by the runtime (fixed in headless runs, measured in the window); nothing
// here reads the wall clock, so seeded runs repeat exactly.
#pragma once

#include <cstdint>

namespace engine {

class Clock {
  public:
    /// Scaled seconds since the world began.
    float time() const { return static_cast<float>(time_); }
    double timePrecise() const { return time_; }
    /// Scaled duration of this frame; the fixed step while fixed steps run.
    float deltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    /// Unscaled seconds since the world began (sum of frame times, not the wall clock).
    double realtimeSinceStartup() const { return realtime_; }
    float fixedDeltaTime() const { return fixedDeltaTime_; }
    /// A frame runs at most this many fixed steps; a longer stall drops the rest of its backlog
    /// instead of making the next frames slower still.
    static constexpr int kMaxFixedStepsPerFrame = 8;
    void setFixedDeltaTime(float seconds) { fixedDeltaTime_ = seconds > 0.0f ? seconds : fixedDeltaTime_; }
    float timeScale() const { return timeScale_; }
    void setTimeScale(float scale) { timeScale_ = scale < 0.0f ? 0.0f : scale; }
    /// Frames begun so far; the first frame is 1.
    std::uint64_t frameCount() const { return frameCount_; }
    bool inFixedStep() const { return inFixedStep_; }

  private:
    friend class World;
    double time_ = 0.0;
    double realtime_ = 0.0;
    float deltaTime_ = 0.0f;
    float unscaledDeltaTime_ = 0.0f;
    float fixedDeltaTime_ = 1.0f / 60.0f;
    float timeScale_ = 1.0f;
    std::uint64_t frameCount_ = 0;
    bool inFixedStep_ = false;
};

}  // namespace engine
