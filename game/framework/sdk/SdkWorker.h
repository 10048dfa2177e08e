// The background worker of an SDK stand-in: jobs posted from any thread run in order, the way a
// real SDK calls back from its own threads. A job runs only when the main thread releases it at a
// pump (once per frame, see SdkPump) and the main thread waits there until it has run, so what the
// game sees from an SDK changes at frame boundaries only. How many jobs a pump releases:
//   Free   (the window): those whose real-time delay has passed;
//   Gated  (headless):   those due by the world's unscaled frame time, so a seeded run repeats;
// and a replay releases the counts it recorded (`Release(count)`). Where released jobs run is the
// runner's business (SdkJobRunner): the SDK's own thread, or inline on the main loop.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "game/framework/sdk/SdkJobRunner.h"

namespace NLX::Sdk {

class SdkWorker {
  public:
    enum class Timing { Free, Gated };

    explicit SdkWorker(Timing timing = Timing::Gated, std::unique_ptr<SdkJobRunner> runner = MakeSdkJobRunner());
    /// Runs what is still queued (and what that posts), then stops the runner.
    ~SdkWorker();
    SdkWorker(const SdkWorker&) = delete;
    SdkWorker& operator=(const SdkWorker&) = delete;

    /// Any thread. `delay` s before the job may be released: real seconds from now (Free) or
    /// unscaled game seconds after the last pump (Gated). [Limit: >= 0]
    void Post(std::function<void()> job, double delay = 0.0);
    /// Main thread, once per pump: the number of waiting jobs due at unscaled game time `now`
    /// (none while held). Jobs posted after this call count their delay from `now`.
    std::size_t Due(double now);
    /// Due(now), also giving Pending() as of the same moment: one look at the queue per pump.
    std::size_t Due(double now, std::size_t& pending);
    /// Main thread: lets the first `count` waiting jobs run and blocks until they have. What they
    /// post in turn waits for a later pump.
    void Release(std::size_t count);
    /// Runs every job posted before the call (released at once) and returns when they have.
    /// Never call it from a job.
    void Drain();
    /// While held, Due() answers none (a test keeps an answer back).
    void Hold(bool hold);
    /// Jobs posted and not yet run.
    std::size_t Pending() const;
    Timing timing() const { return timing_; }

  private:
    struct Job {
        std::function<void()> run;
        double due = 0.0;                               ///< Gated: unscaled game seconds
        std::chrono::steady_clock::time_point readyAt;  ///< Free
    };
    /// Takes the first `count` jobs off the queue and runs them.
    void RunFront(std::size_t count);

    Timing timing_;
    std::unique_ptr<SdkJobRunner> runner_;
    mutable std::mutex mutex_;
    std::deque<Job> jobs_;
    /// jobs_.size(), written under the lock: a pump that finds it 0 needs no lock. Jobs are
    /// posted by the main thread or by jobs while the main thread waits in Release, never while
    /// a pump looks, so the count it reads is the queue's.
    std::atomic<std::size_t> queued_{0};
    std::atomic<double> lastPump_{0.0};
    bool held_ = false;
};

}  // namespace NLX::Sdk
