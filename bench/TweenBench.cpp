// Cost of one tween update with many tweens running, as in a big battle with every unit moving.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweens.h"

using namespace engine;

static void BM_TweensUpdate(benchmark::State& state) {
    World w;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        Transform& t = w.createObject("unit").transform();
        // Endless, so the set stays the same size however long the benchmark runs.
        if (i % 2 == 0)
            w.tweens().localMove(t, Vector3(static_cast<float>(i), 0.0f, 5.0f), 0.85f).setLoops(-1, LoopType::Yoyo);
        else
            w.tweens().localRotate(t, Vector3(0.0f, 200.0f, 0.0f), 0.5f).setEase(Ease::Linear).setLoops(-1);
    }
    for (auto _ : state) w.tweens().update(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_TweensUpdate)->Arg(1000);
