// The SDK's own thread: it runs each batch the main thread hands it while the main thread waits,
// the way a real SDK calls back from its threads.
#include <condition_variable>
#include <mutex>
#include <thread>

#include "game/framework/sdk/SdkJobRunner.h"

namespace NLX::Sdk {

namespace {

class ThreadJobRunner final : public SdkJobRunner {
  public:
    ThreadJobRunner() : thread_([this] { Loop(); }) {}
    ~ThreadJobRunner() override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }

    void Run(std::vector<std::function<void()>>& jobs) override {
        std::unique_lock<std::mutex> lock(mutex_);
        batch_ = &jobs;
        wake_.notify_all();
        done_.wait(lock, [this] { return batch_ == nullptr; });
    }

  private:
    void Loop() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return batch_ != nullptr || stopping_; });
            if (!batch_) return;
            std::vector<std::function<void()>>& jobs = *batch_;
            lock.unlock();
            for (std::function<void()>& job : jobs) {
                if (job) job();
                job = nullptr;
            }
            lock.lock();
            batch_ = nullptr;
            done_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::vector<std::function<void()>>* batch_ = nullptr;  ///< the batch being run, owned by Run's caller
    bool stopping_ = false;
    std::thread thread_;  // last: started once the rest exists
};

}  // namespace

std::unique_ptr<SdkJobRunner> MakeSdkJobRunner() { return std::make_unique<ThreadJobRunner>(); }

}  // namespace NLX::Sdk
