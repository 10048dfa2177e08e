// Hands work from SDK threads to the main thread. Any thread may enqueue; once per frame the
// registered dispatcher runs every queued entry in arrival order, each as a short routine that
// calls the action at once and ends a frame later. An entry queued by a handler during a pass runs
// in that same pass. The queue is swapped out under its lock and run outside it, so a handler may
// enqueue (or an SDK thread may wait for the lock) without deadlock.
//
// The registration and the queue belong to the World (not a static): `Queue(world)` hands SDK
// threads a shared reference they may keep, since they must never touch the World itself.
#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "engine/scene/Component.h"

namespace engine {
class Log;
}

namespace NLX::Ads {

/// The first-in-first-out queue behind the dispatcher; thread-safe.
class DispatchQueue {
  public:
    explicit DispatchQueue(engine::Log& log) : log_(log) {}
    /// Appends an action; with no dispatcher registered it writes the dispatcher's error line
    /// and drops the action (returns false).
    bool Enqueue(std::function<void()> action);
    /// Removes and returns everything queued so far.
    std::deque<std::function<void()>> TakeAll();
    std::size_t Size() const;
    /// Nothing queued: most frames, which then need not build a batch.
    bool Empty() const;
    bool HasDispatcher() const { return registered_.load(); }

  private:
    friend class MainThreadDispatcher;
    engine::Log& log_;  ///< the World's log, which outlives every SDK thread
    mutable std::mutex mutex_;
    std::deque<std::function<void()>> entries_;
    /// Mirrors entries_.empty(), written under the lock: a look with nothing queued takes no lock.
    std::atomic<bool> empty_{true};
    std::atomic<bool> registered_{false};
};

class MainThreadDispatcher : public engine::Component {
  public:
    explicit MainThreadDispatcher(engine::GameObject& owner) : engine::Component(owner) {}

    void onCreate() override;
    void onUpdate() override;
    void onDestroy() override;

    static bool Exists(engine::World& world);
    /// The registered dispatcher; null, with an error line naming the missing object, when none is.
    static MainThreadDispatcher* Instance(engine::World& world);
    /// The World's queue, for SDK threads (main thread only: call it before handing it over).
    static std::shared_ptr<DispatchQueue> Queue(engine::World& world);

    void Enqueue(std::function<void()> action);
    /// Queues a routine to be started on the dispatcher.
    void Enqueue(engine::Routine routine);

    /// Entries run by this dispatcher so far.
    std::size_t RunCount() const { return runCount_; }

  private:
    std::size_t runCount_ = 0;
    /// The World's queue while this is the registered dispatcher, null otherwise: only onCreate
    /// and onDestroy change the registration, so this mirrors it.
    std::shared_ptr<DispatchQueue> registeredQueue_;
};

}  // namespace NLX::Ads
