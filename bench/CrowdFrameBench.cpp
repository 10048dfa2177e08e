// One whole frame of the head-on crowd scene: 122 agents in the crowd, a row of trigger volumes
// over their colliders, 122 unit components doing a little work each and a few tweens. The
// agents patrol between the two sides so the scene keeps moving however long it runs.
#include <benchmark/benchmark.h>

#include "engine/nav/Navigation.h"
#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tweens.h"
#include "tests/scenario/CrowdScene.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

void addDecorTweens(World& world, int count) {
    for (int i = 0; i < count; ++i) {
        Transform& t = world.createObject("decor").transform();
        t.setPosition({-7.0f + i, 0.0f, 30.0f});
        if (i % 2 == 0)
            world.tweens().localMove(t, Vector3(-7.0f + i, 2.0f, 30.0f), 0.8f).setLoops(-1, LoopType::Yoyo);
        else
            world.tweens().localRotate(t, Vector3(0.0f, 180.0f, 0.0f), 1.0f).setLoops(-1);
    }
}

// range(0): crowd updates per second (0 = every fixed step).
void BM_CrowdSceneFrame(benchmark::State& state) {
    World world;
    world.navigation().setCrowdRate(static_cast<float>(state.range(0)));
    crowdscene::Scene scene = crowdscene::build(world, /*patrol=*/true);
    addDecorTweens(world, 6);
    for (int i = 0; i < 120; ++i) world.tick(kFrame);  // into the thick of the crossing
    for (auto _ : state) world.tick(kFrame);
    state.counters["agents"] = static_cast<double>(world.navigation().activeAgentCount());
    state.counters["pairs"] = static_cast<double>(world.physics().pairCount());
}
BENCHMARK(BM_CrowdSceneFrame)
    ->Arg(30)
    ->Arg(0)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The crowd alone, one navigation step per iteration with an update every time.
void BM_CrowdUpdateOnly(benchmark::State& state) {
    World world;
    world.navigation().setCrowdRate(0.0f);
    crowdscene::Scene scene = crowdscene::build(world, /*patrol=*/true, /*triggerCount=*/0);
    for (int i = 0; i < 120; ++i) world.tick(kFrame);
    for (auto _ : state) world.navigation().fixedStep(kFrame);
}
BENCHMARK(BM_CrowdUpdateOnly)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
