// The SDK worker's queue and its release gate.
#include "game/framework/sdk/SdkWorker.h"

#include <vector>

namespace NLX::Sdk {

SdkWorker::SdkWorker(Timing timing, std::unique_ptr<SdkJobRunner> runner)
    : timing_(timing), runner_(runner ? std::move(runner) : MakeSdkJobRunner()) {}

SdkWorker::~SdkWorker() {
    // A job that runs on the way out may post again; that runs too, before the runner stops.
    for (std::size_t left = Pending(); left > 0; left = Pending()) RunFront(left);
}

void SdkWorker::Post(std::function<void()> job, double delay) {
    std::lock_guard<std::mutex> lock(mutex_);
    Job j;
    j.run = std::move(job);
    delay = delay > 0.0 ? delay : 0.0;
    j.due = lastPump_.load() + delay;
    j.readyAt = std::chrono::steady_clock::now() +
                std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(delay));
    jobs_.push_back(std::move(j));
    queued_ = jobs_.size();
}

std::size_t SdkWorker::Due(double now) {
    std::size_t pending = 0;
    return Due(now, pending);
}

std::size_t SdkWorker::Due(double now, std::size_t& pending) {
    lastPump_ = now;
    if (queued_ == 0) {
        pending = 0;
        return 0;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    pending = jobs_.size();
    if (held_ || jobs_.empty()) return 0;
    // Jobs are released in the order they were posted: a later one waits behind an earlier one.
    // Only the free timing reads the real clock.
    if (timing_ == Timing::Gated) {
        std::size_t n = 0;
        while (n < jobs_.size() && !(jobs_[n].due > now + 1e-9)) ++n;
        return n;
    }
    const auto realNow = std::chrono::steady_clock::now();
    std::size_t n = 0;
    while (n < jobs_.size() && !(jobs_[n].readyAt > realNow)) ++n;
    return n;
}

void SdkWorker::Release(std::size_t count) { RunFront(count); }

void SdkWorker::Drain() { RunFront(Pending()); }

void SdkWorker::Hold(bool hold) {
    std::lock_guard<std::mutex> lock(mutex_);
    held_ = hold;
}

std::size_t SdkWorker::Pending() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return jobs_.size();
}

void SdkWorker::RunFront(std::size_t count) {
    if (count == 0) return;  // most pumps release nothing
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (count > jobs_.size()) count = jobs_.size();
        batch.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            batch.push_back(std::move(jobs_.front().run));
            jobs_.pop_front();
        }
        queued_ = jobs_.size();
    }
    // Outside the lock: the jobs post to this queue.
    if (!batch.empty()) runner_->Run(batch);
}

}  // namespace NLX::Sdk
