// One frame of the whole game, headless, during the largest fight (see LargestFight.h): match
// flow, HUD, camera, hand and 121 units searching, walking, hitting, throwing and firing beams.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "bench/LargestFight.h"
#include "engine/scene/World.h"
#include "game/units/ActorSpawner.h"
#include "game/units/EnemySideManager.h"
#include "game/units/PlayerSideManager.h"

namespace {

void BM_WholeGameFrameLargestFight(benchmark::State& state) {
    engine::World w;
    BuildLargestFight(w);
    std::vector<double> frames;
    frames.reserve(20000);
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        w.tick(kBenchFrame);
        frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(frames.begin(), frames.end());
    state.counters["median_ms"] = frames.empty() ? 0.0 : frames[frames.size() / 2];
    state.counters["p95_ms"] = frames.empty() ? 0.0 : frames[frames.size() * 95 / 100];
    state.counters["players"] = static_cast<double>(ActorSpawner::Instance(w)->playerSideManager->playerSides.size());
    state.counters["enemies"] = static_cast<double>(ActorSpawner::Instance(w)->enemySideManager->CheckEnemyCount(0));
}

}  // namespace

BENCHMARK(BM_WholeGameFrameLargestFight)->Unit(benchmark::kMillisecond)->Iterations(1200);
