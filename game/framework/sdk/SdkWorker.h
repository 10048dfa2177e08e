// The background thread of an SDK stand-in: jobs posted from any thread run on it in order.
// Stand-ins deliver their asynchronous events here, the way a real SDK calls back from its own
// threads. `Drain()` waits until everything posted so far has run (tests use it to make a frame's
// deliveries visible before the next frame).
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace NLX::Sdk {

class SdkWorker {
  public:
    SdkWorker();
    /// Runs what is still queued, then joins the thread.
    ~SdkWorker();
    SdkWorker(const SdkWorker&) = delete;
    SdkWorker& operator=(const SdkWorker&) = delete;

    void Post(std::function<void()> job);
    /// Blocks until every job posted before the call has run. Never call it from the worker.
    void Drain();
    bool OnWorkerThread() const { return std::this_thread::get_id() == thread_.get_id(); }

  private:
    void Run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> jobs_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace NLX::Sdk
