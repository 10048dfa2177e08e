/*
 * Keeps one dispatcher registration and one shared queue per World, both in a DispatcherSlot held
 * as World state. onCreate claims the slot and opens the queue for entries, onUpdate drains it,
 * and onDestroy closes it again. Both Enqueue overloads end in DispatchQueue::Enqueue, which
 * refuses work while no dispatcher is registered.
 */
#include "game/framework/ads/MainThreadDispatcher.h"

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace NLX::Ads {

namespace {

constexpr const char* kMissing =
    "MainThreadDispatcher: no dispatcher is registered. Add an object with a MainThreadDispatcher to the "
    "first-loading scene.";

struct DispatcherSlot {
    engine::Handle<MainThreadDispatcher> instance;
    std::shared_ptr<DispatchQueue> queue;
};

// Creates the queue on first use, so Queue(world) returns a real queue even before a dispatcher
// exists.
DispatcherSlot& Slot(engine::World& world) {
    DispatcherSlot& slot = world.state<DispatcherSlot>();
    if (!slot.queue) slot.queue = std::make_shared<DispatchQueue>(world.log());
    return slot;
}

// Takes the action by value: the coroutine frame then owns it, and whatever it captured, until the
// routine ends a frame later.
engine::Routine CallThenWaitAFrame(std::function<void()> action) {
    action();
    co_await engine::WaitFrames{1};
}

}  // namespace

bool DispatchQueue::Enqueue(std::function<void()> action) {
    if (!registered_.load()) {
        log_.error(kMissing);
        return false;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    entries_.push_back(std::move(action));
    empty_ = false;
    return true;
}

std::deque<std::function<void()>> DispatchQueue::TakeAll() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::deque<std::function<void()>> out;
    // Swapping keeps the locked section short and leaves entries_ empty for new arrivals.
    out.swap(entries_);
    empty_ = true;
    return out;
}

std::size_t DispatchQueue::Size() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return entries_.size();
}

bool DispatchQueue::Empty() const { return empty_.load(); }

void MainThreadDispatcher::onCreate() {
    DispatcherSlot& slot = Slot(world());
    if (slot.instance) return;  // a later dispatcher stays unregistered
    slot.instance = this;
    slot.queue->registered_ = true;
    registeredQueue_ = slot.queue;
    world().keepAcrossScenes(gameObject());
}

// Only the registered dispatcher may clear the slot; the end of a surplus one must not close the
// queue. Entries still waiting stay in the queue, which the slot keeps for the next dispatcher to
// register.
void MainThreadDispatcher::onDestroy() {
    DispatcherSlot& slot = Slot(world());
    if (slot.instance.get() != this) return;
    slot.instance.reset();
    slot.queue->registered_ = false;
    registeredQueue_.reset();
}

void MainThreadDispatcher::onUpdate() {
    DispatchQueue* queue = registeredQueue_.get();
    if (!queue) return;
    // Drain in rounds: what a handler queues joins this pass.
    while (!queue->Empty()) {
        // If action A queues B, this round holds only A, and the next check of Empty finds B and
        // takes it.
        for (auto& entry : queue->TakeAll()) {
            ++runCount_;
            startRoutine(CallThenWaitAFrame(std::move(entry)));
        }
    }
}

bool MainThreadDispatcher::Exists(engine::World& world) { return static_cast<bool>(Slot(world).instance); }

MainThreadDispatcher* MainThreadDispatcher::Instance(engine::World& world) {
    MainThreadDispatcher* d = Slot(world).instance.get();
    if (!d) world.log().error(kMissing);
    return d;
}

std::shared_ptr<DispatchQueue> MainThreadDispatcher::Queue(engine::World& world) { return Slot(world).queue; }

void MainThreadDispatcher::Enqueue(std::function<void()> action) { Slot(world()).queue->Enqueue(std::move(action)); }

void MainThreadDispatcher::Enqueue(engine::Routine routine) {
    // Routines are move-only; the queue holds copyable actions, so the routine rides in a shared box.
    auto box = std::make_shared<engine::Routine>(std::move(routine));
    // A handle and not a bare pointer, because this dispatcher may be destroyed before the entry
    // runs; the routine is then not started.
    engine::Handle<MainThreadDispatcher> self(this);
    Slot(world()).queue->Enqueue([self, box] {
        if (MainThreadDispatcher* d = self.get()) d->startRoutine(std::move(*box));
    });
}

}  // namespace NLX::Ads
