// Cost of making the game's sounds at start-up: every shipped recipe (in parallel, as the
// game does it) and the longest single clip alone.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/audio/Synth.h"

using namespace engine;

static void BM_RenderAllShippedClips(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(synth::renderRecipeFolder(HEXHORDE_CONTENT_DIR "/sounds"));
}
BENCHMARK(BM_RenderAllShippedClips)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_RenderCalmLoop(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(synth::renderRecipeFile(HEXHORDE_CONTENT_DIR "/sounds/InGameBg1.json"));
}
BENCHMARK(BM_RenderCalmLoop)->Unit(benchmark::kMillisecond)->UseRealTime();
