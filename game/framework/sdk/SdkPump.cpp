/*
 * Settles for each World how its SDK workers are timed and where their jobs run, and hands due
 * jobs over once per pump. PumpWorker asks the worker what is due, lets the replay session turn
 * that into the count to release, then blocks in Release until those jobs have run.
 */
#include "game/framework/sdk/SdkPump.h"

#include "engine/app/Replay.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/time/Clock.h"

namespace NLX::Sdk {

SdkWorker::Timing WorkerTimingOf(engine::World& world) {
    return world.config().headless || engine::replayOf(world).playing() ? SdkWorker::Timing::Gated
                                                                        : SdkWorker::Timing::Free;
}

namespace {
struct RunnerChoice {
    bool runInline = false;
};
}  // namespace

std::unique_ptr<SdkJobRunner> WorkerRunnerOf(engine::World& world) {
    return world.state<RunnerChoice>().runInline ? MakeInlineJobRunner() : MakeSdkJobRunner();
}

// The choice is kept in the World's state and read when WorkerRunnerOf is called, so a worker
// already built keeps its runner.
void RunSdkJobsInline(engine::World& world) { world.state<RunnerChoice>().runInline = true; }

void PumpWorker(engine::World& world, SdkWorker& worker, const std::string& channel) {
    std::size_t pending = 0;
    const std::size_t due = worker.Due(world.clock().realtimeSinceStartup(), pending);
    engine::ReplaySession& replay = engine::replayOf(world);
    // Outside a playback, nothing due means sdkResults would release and record nothing.
    if (due == 0 && !replay.playing()) return;
    worker.Release(replay.sdkResults(world, channel, due, pending));
}

void SdkPump::Create(engine::World& world, const std::string& name, std::function<void()> pump) {
    engine::GameObject& go = world.createObject(name);
    go.addComponent<SdkPump>(std::move(pump));
    world.keepAcrossScenes(go);
}

}  // namespace NLX::Sdk
