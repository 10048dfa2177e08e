// Cost of turning every sprite into a texture-sized picture, as the window does when it first
// shows a screen: all sprites at their native canvas size.
#include <benchmark/benchmark.h>

#include "game/art/sprites/GameSprites.h"

using namespace engine;

static void BM_RenderAllSpritesAtNativeSize(benchmark::State& state) {
    for (auto _ : state)
        for (const art::SpriteInfo& s : gameSprites().sprites())
            benchmark::DoNotOptimize(
                gameSprites().render(s.name, static_cast<int>(s.nativeSize.x), static_cast<int>(s.nativeSize.y)));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(gameSprites().sprites().size()));
}
BENCHMARK(BM_RenderAllSpritesAtNativeSize)->Unit(benchmark::kMillisecond);
