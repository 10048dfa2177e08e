// A hidden object that advances an SDK stand-in once per frame, after the game's own updates,
// and the pump of an SDK thread: the point in the frame where its results reach the game.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/scene/Component.h"
#include "game/framework/sdk/SdkWorker.h"

namespace NLX::Sdk {

/// Gated (results at frames fixed by game time) in headless runs and replays; Free in a window.
SdkWorker::Timing WorkerTimingOf(engine::World& world);
/// Where the jobs of the World's SDK workers run: the build's own place, unless the World was
/// told to run them inline (before its SDKs were created).
std::unique_ptr<SdkJobRunner> WorkerRunnerOf(engine::World& world);
/// From now on the World's new SDK workers run their jobs inline on the main loop, as a build
/// without threads does (a desktop run that checks it behaves the same).
void RunSdkJobsInline(engine::World& world);
/// Delivers the results of `worker` that are due this frame (a replay: those it recorded for
/// this frame), waiting for them, and records how many for a replay. `channel` names the SDK.
void PumpWorker(engine::World& world, SdkWorker& worker, const std::string& channel);

class SdkPump : public engine::Component {
  public:
    SdkPump(engine::GameObject& owner, std::function<void()> pump) : engine::Component(owner), pump_(std::move(pump)) {}
    void onLateUpdate() override {
        if (pump_) pump_();
    }

    /// Creates the pump object, kept across scene loads.
    static void Create(engine::World& world, const std::string& name, std::function<void()> pump);

  private:
    std::function<void()> pump_;
};

}  // namespace NLX::Sdk
