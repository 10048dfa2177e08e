// What recording costs a run: the hooks in every frame of a world with the pointer moving
// (recording off and on), and writing out a minute of frames with a player's pointer traffic.
#include <benchmark/benchmark.h>

#include "engine/app/Replay.h"
#include "engine/input/Input.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// range(0): 1 = recording.
void BM_PointerFrame(benchmark::State& state) {
    World world;
    if (state.range(0) == 1) replayOf(world).startRecording(world, "bench", "none", "pointer");
    float x = 0.0f;
    for (auto _ : state) {
        x = x > 500.0f ? 0.0f : x + 1.5f;
        world.input().pointerMove(Vector2(x, 640.0f));
        world.tick(kFrame);
    }
}
// Ten minutes of frames per run: a recording keeps everything in memory.
BENCHMARK(BM_PointerFrame)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(36000)
    ->Unit(benchmark::kNanosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// A 60 s fight at 60 Hz: a drag of 10 frames every second and an SDK result every 5 s.
void BM_FormatAMinute(benchmark::State& state) {
    Replay r;
    r.version = "bench";
    r.contentHash = "none";
    r.screenWidth = 591;
    r.screenHeight = 1280;
    r.store = {{"gamedata", std::nullopt, std::string(600, 'x')}};
    r.frameTimes = {{1, kFrame}};
    for (std::uint64_t f = 1; f <= 3600; ++f) {
        const std::uint64_t inSecond = f % 60;
        if (inSecond < 10)
            r.pointer.push_back({f, inSecond == 0 ? PointerEvent::Kind::Down : PointerEvent::Kind::Move,
                                 0.1 + 0.07 * static_cast<double>(inSecond),
                                 0.123456 + 0.01 * static_cast<double>(f % 7)});
        if (inSecond == 10) r.pointer.push_back({f, PointerEvent::Kind::Up, 0.8, 0.5});
        if (f % 300 == 0) r.sdk.push_back({f, "mobile-ads", 1});
    }
    r.frames = 3600;
    r.finalStore = r.store;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = formatReplay(r);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_FormatAMinute)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
