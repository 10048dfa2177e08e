// Frame cost in the window: the largest fight (61 monsters against 60 enemies with their beams,
// potions, hit effects, shadows, outlines and health bars, the HUD on top) against an empty
// frame (clear, sky, resolve and swap), both through the window backend at the phone's 591 x 1280
// render resolution. Meant for Xvfb, where llvmpipe rasterises on the CPU:
//   xvfb-run -a build/release/bench/bench --benchmark_filter=Window
//            --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
// Where SDL finds no video driver at all each case reports the reason and is skipped (with no
// X display SDL may still fall back to its offscreen driver and run). Each case also records the
// median and 95th percentile of single frames and the whole process's CPU per frame.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/FrameTimes.h"
#include "bench/LargestFight.h"
#include "engine/app/App.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/SceneView.h"
#include "engine/scene/World.h"
#include "game/art/sprites/GameSprites.h"
#include "game/units/ModelSetup.h"

#ifdef HEXHORDE_HAS_GL
#include <GLES3/gl3.h>

#include "engine/app/sdl/SdlWindow.h"
#endif

namespace {

constexpr int kRenderWidth = 591, kRenderHeight = 1280;

engine::WorldConfig windowConfig() {
    engine::WorldConfig config;
    config.headless = false;  // as in the window: models are posed every frame
    config.screenWidth = kRenderWidth;
    config.screenHeight = kRenderHeight;
    return config;
}

/// Poses every unit model once, as the late step of a window frame does.
void poseModels(engine::World& world) {
    for (ModelSetup* setup : world.findObjectsOfType<ModelSetup>()) setup->onLateUpdate();
}

// Rig posing alone, on the fight's models: the late-step share of a window frame that headless
// runs skip. The world advances untimed between frames so the poses change.
void BM_RigPosingLargestFight(benchmark::State& state) {
    engine::World world(windowConfig());
    BuildLargestFight(world);
    FrameTimes times(4096);
    for (auto _ : state) {
        state.PauseTiming();
        world.tick(kBenchFrame);
        state.ResumeTiming();
        times.time([&] { poseModels(world); });
    }
    times.report(state);
    state.counters["models"] = static_cast<double>(world.findObjectsOfType<ModelSetup>().size());
}
BENCHMARK(BM_RigPosingLargestFight)->Unit(benchmark::kMillisecond)->UseRealTime();

// The game code of a window frame, without the GL draw: the world's frame as the window runs it
// (late steps pose the models and turn the health bars to the camera) and the flattening of the
// scene into the draw list the renderer consumes.
void BM_WindowGameCodeLargestFight(benchmark::State& state) {
    engine::World world(windowConfig());
    BuildLargestFight(world);
    engine::RenderFrame frame;
    FrameTimes times(4096);
    for (auto _ : state) {
        times.time([&] {
            world.tick(kBenchFrame);
            if (const auto view = engine::mainCameraView(world, kRenderWidth, kRenderHeight))
                engine::collectFrame(world, *view, frame);
        });
    }
    times.report(state);
    state.counters["draws"] = static_cast<double>(frame.drawCount());
}
BENCHMARK(BM_WindowGameCodeLargestFight)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

#ifdef HEXHORDE_HAS_GL

/// One window frame as the main loop runs it, minus the pacing: events, the world's frame,
/// drawing and the swap.
struct WindowRun {
    engine::World world{windowConfig()};
    std::unique_ptr<engine::RuntimeBackend> backend;
    std::vector<engine::BackendEvent> events;

    bool open(benchmark::State& state, int multisampling) {
        std::string error;
        engine::WindowOptions options;
        options.sprites = &gameSprites();
        options.multisampling = multisampling;
        backend = engine::createWindowBackend(world, options, error);
        if (!backend) {
            state.SkipWithError(("no window (run under xvfb-run): " + error).c_str());
            return false;
        }
        // The phone's render resolution, whatever the size of the (virtual) display.
        world.app().setResolution(kRenderWidth, kRenderHeight, true);
        backend->start(world);
        return true;
    }
    void frame(bool tick) {
        events.clear();
        backend->pollEvents(world, events);
        if (tick) world.tick(kBenchFrame);
        backend->present(world);
        glFinish();
    }
};

void windowFrames(benchmark::State& state, bool fight, bool timeTick,
                  int multisampling = engine::kDefaultMultisampling) {
    WindowRun run;
    if (!run.open(state, multisampling)) return;
    if (fight) BuildLargestFight(run.world);
    // Warm up: buffer uploads, sprite and text rasters and shader compiles are first-frame costs.
    for (int i = 0; i < 10; ++i) run.frame(true);
    FrameTimes times(4096);
    for (auto _ : state) {
        if (!timeTick) {
            state.PauseTiming();
            run.world.tick(kBenchFrame);
            state.ResumeTiming();
        }
        times.time([&] { run.frame(timeTick); });
    }
    times.report(state);
    const engine::DrawStats& draws = run.world.state<engine::DrawStats>();
    state.counters["gl_draws"] = static_cast<double>(draws.sceneDrawCalls + draws.canvasDrawCalls);
    state.counters["canvas_draws"] = static_cast<double>(draws.canvasDrawCalls);
    // Mesh triangles of the last frame (before the renderer leaves out the slices of long meshes
    // that are out of view): what the driver's vertex work grows with.
    engine::RenderFrame last;
    if (const auto view = engine::mainCameraView(run.world, kRenderWidth, kRenderHeight)) {
        engine::collectFrame(run.world, *view, last);
        double triangles = 0.0;
        for (const auto* list : {&last.opaque, &last.transparent})
            for (const engine::MeshDraw& d : *list) triangles += static_cast<double>(d.mesh->triangleCount());
        state.counters["triangles"] = triangles;
    }
    if (const double median = state.counters["median_ms"]; median > 0.0) state.counters["fps"] = 1000.0 / median;
    // The process's peak so far: the window, the driver's buffers and the world of the fight.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["max_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The whole window frame: the world's frame (the fight's game logic and posing) and the drawing.
void BM_WindowEmptyFrame(benchmark::State& state) { windowFrames(state, false, true); }
void BM_WindowLargestFight(benchmark::State& state) { windowFrames(state, true, true); }
// Drawing only: the world advances untimed, so poses and effects still change every frame.
void BM_WindowLargestFightDraw(benchmark::State& state) { windowFrames(state, true, false); }
BENCHMARK(BM_WindowEmptyFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_WindowLargestFight)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(4.0);
BENCHMARK(BM_WindowLargestFightDraw)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(4.0);
// The whole frame at 0, 2 and 4 samples per pixel, for choosing the default.
void BM_WindowLargestFightMultisampling(benchmark::State& state) {
    windowFrames(state, true, true, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_WindowLargestFightMultisampling)
    ->Arg(0)
    ->Arg(2)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);

#endif

}  // namespace
