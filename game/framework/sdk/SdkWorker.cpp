// The SDK thread and its release gate.
#include "game/framework/sdk/SdkWorker.h"

#include <chrono>

namespace NLX::Sdk {

SdkWorker::SdkWorker(Timing timing) : timing_(timing), thread_([this] { Run(); }) {}

SdkWorker::~SdkWorker() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        released_ = jobs_.size();
    }
    wake_.notify_all();
    thread_.join();
}

void SdkWorker::Post(std::function<void()> job, double delay) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        Job j;
        j.run = std::move(job);
        j.delay = delay > 0.0 ? delay : 0.0;
        j.due = lastPump_ + j.delay;
        j.readyAt = std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                           std::chrono::duration<double>(j.delay));
        // Gated jobs need no time on the worker; a free one with no delay is ready at once.
        j.ready = timing_ == Timing::Gated || j.delay <= 0.0;
        jobs_.push_back(std::move(j));
        if (stopping_) released_ = jobs_.size();  // posted by a job that ran on the way out
    }
    wake_.notify_all();
}

std::size_t SdkWorker::Due(double now) {
    std::lock_guard<std::mutex> lock(mutex_);
    lastPump_ = now;
    if (held_) return 0;
    // Jobs are released in the order they were posted: a later one waits behind an earlier one.
    std::size_t n = released_;
    while (n < jobs_.size()) {
        const Job& j = jobs_[n];
        if (timing_ == Timing::Gated ? j.due > now + 1e-9 : !j.ready) break;
        ++n;
    }
    return n - released_;
}

void SdkWorker::Release(std::size_t count) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (count > jobs_.size() - released_) count = jobs_.size() - released_;
    if (count == 0) return;
    released_ += count;
    wake_.notify_all();
    // What the released jobs post in turn waits for a later pump.
    done_.wait(lock, [this] { return released_ == 0 && !busy_; });
}

void SdkWorker::Drain() {
    std::unique_lock<std::mutex> lock(mutex_);
    released_ = jobs_.size();
    wake_.notify_all();
    done_.wait(lock, [this] { return released_ == 0 && !busy_; });
}

void SdkWorker::Hold(bool hold) {
    std::lock_guard<std::mutex> lock(mutex_);
    held_ = hold;
}

std::size_t SdkWorker::Pending() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return jobs_.size();
}

void SdkWorker::Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        // A released job runs first; otherwise the worker waits out a free job's delay.
        const auto unreadyFree = [this]() -> Job* {
            for (std::size_t i = released_; i < jobs_.size(); ++i)
                if (!jobs_[i].ready) return &jobs_[i];
            return nullptr;
        };
        wake_.wait(lock, [&] { return released_ > 0 || unreadyFree() || (stopping_ && jobs_.empty()); });
        if (released_ > 0) {
            std::function<void()> job = std::move(jobs_.front().run);
            jobs_.pop_front();
            --released_;
            busy_ = true;
            lock.unlock();
            if (job) job();
            lock.lock();
            busy_ = false;
            done_.notify_all();
            continue;
        }
        if (Job* j = unreadyFree()) {
            const auto readyAt = j->readyAt;
            // Woken early by a release or the end; the job is then still unready and unreleased.
            if (!wake_.wait_until(lock, readyAt, [this] { return released_ > 0 || stopping_; }))
                if (Job* same = unreadyFree()) same->ready = true;
            if (stopping_)
                for (Job& job : jobs_) job.ready = true;
            continue;
        }
        if (stopping_ && jobs_.empty()) return;
    }
}

}  // namespace NLX::Sdk
