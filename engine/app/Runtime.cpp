// The main loop over a backend, and the headless backend.
#include "engine/app/Runtime.h"

#include "engine/app/App.h"
#include "engine/app/Replay.h"
#include "engine/log/Log.h"
#include "engine/scene/World.h"

namespace engine {

// --- headless backend ------------------------------------------------------------------------

HeadlessBackend::HeadlessBackend(float step) : step_(step > 0.0f ? step : 1.0f / 60.0f) {}

void HeadlessBackend::pollEvents(World& world, std::vector<BackendEvent>& events) {
    ++frame_;
    if (script_) script_(world, frame_, events);
}

float HeadlessBackend::frameTime(World&) { return step_; }

void HeadlessBackend::present(World&) {}

// --- runtime ---------------------------------------------------------------------------------

Runtime::Runtime(World& world, RuntimeBackend& backend, RunLimits limits)
    : world_(world), backend_(backend), limits_(limits) {}

bool Runtime::limitReached() const {
    if (limits_.frames && frames_ >= *limits_.frames) return true;
    // A small tolerance so that 1 s of 1/60 s frames is 60 frames, not 61, despite rounding.
    if (limits_.seconds && elapsed_ >= *limits_.seconds - 1e-9) return true;
    return false;
}

void Runtime::handle(const BackendEvent& event) {
    replayOf(world_).windowEvent(world_, event);
    switch (event.kind) {
        case BackendEvent::Kind::Pause:
            world_.notifyPause(true);
            break;
        case BackendEvent::Kind::Resume:
            world_.notifyPause(false);
            break;
        case BackendEvent::Kind::FocusGained:
            world_.notifyFocus(true);
            break;
        case BackendEvent::Kind::FocusLost:
            world_.notifyFocus(false);
            break;
        case BackendEvent::Kind::Quit:
            world_.requestQuit();
            break;
        case BackendEvent::Kind::Resize:
            world_.app().screenResized(event.width, event.height);
            break;
    }
}

void Runtime::start() { backend_.start(world_); }

bool Runtime::frame() {
    if (world_.quitRequested() || limitReached()) return false;
    // Poll: device input for this frame and window events.
    events_.clear();
    backend_.pollEvents(world_, events_);
    for (const BackendEvent& e : events_) handle(e);
    if (world_.quitRequested()) return false;

    // Tick and present.
    const float dt = backend_.frameTime(world_);
    world_.tick(dt > 0.0f ? dt : 0.0f);
    ++frames_;
    elapsed_ += static_cast<double>(dt > 0.0f ? dt : 0.0f);
    backend_.present(world_);
    return true;
}

void Runtime::finish() {
    if (finished_) return;
    finished_ = true;
    // Whatever ended the run, the game hears one quit.
    world_.notifyQuit();
    backend_.stop(world_);
    // Lines SDK threads wrote while the game quit, before anything the caller prints.
    world_.log().flush();
}

std::uint64_t Runtime::run() {
    start();
    while (frame()) {
    }
    finish();
    return frames_;
}

}  // namespace engine
