// Frame cost of drawing: the largest fight (a full army of 61 monsters, 40 enemies, a boss,
// the theme and the castle) against an empty frame. Collecting the draw list is headless; the GL
// figures use an offscreen context (Mesa's llvmpipe here, so they show CPU rasterising).
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/FrameTimes.h"
#include "engine/render/RenderFrame.h"
#include "engine/scene/World.h"
#include "game/art/models/Models.h"

#ifdef HEXHORDE_HAS_GL
#include <GLES3/gl3.h>

#include "engine/render/gl/GlRenderer.h"
#include "engine/render/sdl/OffscreenGl.h"
#endif

using namespace engine;

namespace {

CameraView stageView() {
    return makeCameraView({0.0f, 13.3f, -15.3f}, quatFromEuler({43.5f, 0.0f, 0.0f}), 60.0f, 0.3f, 1000.0f, 591, 1280);
}

void buildLargestFight(World& world) {
    buildTheme(world, ThemeKind::Forest);
    buildCastle(world).transform().setPosition({0.0f, 0.0f, 49.0f});
    const MonsterColour colours[] = {MonsterColour::Blue, MonsterColour::Green, MonsterColour::Orange,
                                     MonsterColour::Purple, MonsterColour::Red};
    for (int i = 0; i < 61; ++i) {  // the most player units alive at once
        Model m = buildMonsterModel(world, colours[i % 5], i % 3);
        m.root->transform().setPosition(
            {-4.5f + static_cast<float>(i % 10), 0.0f, -6.0f + 0.75f * static_cast<float>(i / 10)});
    }
    for (int i = 0; i < 40; ++i) {
        Model m = buildEnemyModel(world, i % 20);
        m.root->transform().setPosition(
            {-4.5f + static_cast<float>(i % 10), 0.0f, 2.0f + 0.9f * static_cast<float>(i / 10)});
        m.root->transform().setEulerAngles({0.0f, 180.0f, 0.0f});
    }
    buildBossModel(world, BossKind::Brontle).root->transform().setPosition({0.0f, 0.0f, 8.0f});
    world.tick(1.0f / 60.0f);
}

void countDraws(benchmark::State& state, const RenderFrame& frame) {
    double triangles = 0.0;
    for (const auto* list : {&frame.opaque, &frame.transparent})
        for (const MeshDraw& d : *list) triangles += static_cast<double>(d.mesh->triangleCount());
    state.counters["draws"] = static_cast<double>(frame.drawCount());
    state.counters["triangles"] = triangles;
}

void collect(benchmark::State& state, bool fight) {
    World world;
    if (fight) buildLargestFight(world);
    RenderFrame frame;
    const CameraView view = stageView();
    for (auto _ : state) {
        collectFrame(world, view, frame);
        benchmark::DoNotOptimize(frame.opaque.data());
    }
    countDraws(state, frame);
}

void BM_CollectEmptyFrame(benchmark::State& state) { collect(state, false); }
void BM_CollectLargestFight(benchmark::State& state) { collect(state, true); }
BENCHMARK(BM_CollectEmptyFrame);
BENCHMARK(BM_CollectLargestFight);

#ifdef HEXHORDE_HAS_GL
void drawFrames(benchmark::State& state, bool fight) {
    OffscreenGl gl;
    if (!gl.ok()) {
        state.SkipWithError("no offscreen OpenGL ES 3");
        return;
    }
    World world;
    if (fight) buildLargestFight(world);
    GlRenderer renderer(static_cast<int>(state.range(0)));  // multisampling
    RenderFrame frame;
    const CameraView view = stageView();
    // Warm up: buffer uploads and the driver's shader compiles belong to the first frame only.
    for (int i = 0; i < 3; ++i) {
        collectFrame(world, view, frame);
        renderer.render(frame);
    }
    glFinish();
    FrameTimes times;
    for (auto _ : state) {
        times.time([&] {
            collectFrame(world, view, frame);
            renderer.render(frame);
            glFinish();  // count the rasterising, not just the queued commands
        });
    }
    times.report(state);
    countDraws(state, frame);
    state.counters["gl_draws"] = static_cast<double>(renderer.lastDrawCalls());
    state.counters["gl_triangles"] = static_cast<double>(renderer.lastTriangles());
}

void BM_GlEmptyFrame(benchmark::State& state) { drawFrames(state, false); }
void BM_GlLargestFight(benchmark::State& state) { drawFrames(state, true); }
BENCHMARK(BM_GlEmptyFrame)->Arg(0)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_GlLargestFight)->Arg(0)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
#endif

}  // namespace
