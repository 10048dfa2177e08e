// The background thread of an SDK stand-in: jobs posted from any thread run on it in order, the
// way a real SDK calls back from its own threads. A job runs only when the main thread releases
// it at a pump (once per frame, see SdkPump) and the main thread waits there until it has run, so
// what the game sees from an SDK changes at frame boundaries only. How many jobs a pump releases:
//   Free   (the window): those whose real-time delay has passed on the worker;
//   Gated  (headless):   those due by the world's unscaled frame time, so a seeded run repeats;
// and a replay releases the counts it recorded (`Release(count)`).
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace NLX::Sdk {

class SdkWorker {
  public:
    enum class Timing { Free, Gated };

    explicit SdkWorker(Timing timing = Timing::Gated);
    /// Releases and runs what is still queued, then joins the thread.
    ~SdkWorker();
    SdkWorker(const SdkWorker&) = delete;
    SdkWorker& operator=(const SdkWorker&) = delete;

    /// Any thread. `delay` s before the job may be released: real seconds from now (Free) or
    /// unscaled game seconds after the last pump (Gated). [Limit: >= 0]
    void Post(std::function<void()> job, double delay = 0.0);
    /// Main thread, once per pump: the number of waiting jobs due at unscaled game time `now`
    /// (none while held). Jobs posted after this call count their delay from `now`.
    std::size_t Due(double now);
    /// Main thread: lets the first `count` waiting jobs run and blocks until they have.
    void Release(std::size_t count);
    /// Blocks until every job posted before the call has run (released at once). Never call it
    /// from the worker.
    void Drain();
    /// While held, Due() answers none (a test keeps an answer back).
    void Hold(bool hold);
    std::size_t Pending() const;
    Timing timing() const { return timing_; }
    bool OnWorkerThread() const { return std::this_thread::get_id() == thread_.get_id(); }

  private:
    struct Job {
        std::function<void()> run;
        double delay = 0.0;
        double due = 0.0;                               ///< Gated: unscaled game seconds
        std::chrono::steady_clock::time_point readyAt;  ///< Free
        bool ready = false;                             ///< Free: its delay has passed
    };
    void Run();

    Timing timing_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::deque<Job> jobs_;
    std::size_t released_ = 0;  ///< jobs at the front that may run
    double lastPump_ = 0.0;
    bool held_ = false;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace NLX::Sdk
