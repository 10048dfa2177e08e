// Cost of turning every sprite into a texture-sized picture, as the window does when it first
// shows a screen: all sprites at their native canvas size, drawn from the recipes and, as the
// browser does, resampled from the bake.
#include <benchmark/benchmark.h>

#include "engine/ui/art/BakedSprites.h"
#include "game/art/sprites/GameSprites.h"
#include "game/art/sprites/SpriteBakePlan.h"

using namespace engine;

static void BM_RenderAllSpritesAtNativeSize(benchmark::State& state) {
    for (auto _ : state)
        for (const art::SpriteInfo& s : gameSprites().sprites())
            benchmark::DoNotOptimize(
                gameSprites().render(s.name, static_cast<int>(s.nativeSize.x), static_cast<int>(s.nativeSize.y)));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(gameSprites().sprites().size()));
}
BENCHMARK(BM_RenderAllSpritesAtNativeSize)->Unit(benchmark::kMillisecond);

// The browser's way to the same pictures: every sprite resampled at its native canvas size from
// a bake of the whole book at its size on the bake's phone screen.
static void BM_ResampleAllSpritesFromTheBake(benchmark::State& state) {
    const art::SpriteBook baked =
        art::bakedSpriteBook(art::bakeSprites(gameSprites(), planSpriteBake(gameSprites(), {})), nullptr);
    for (auto _ : state)
        for (const art::SpriteInfo& s : baked.sprites())
            benchmark::DoNotOptimize(
                baked.render(s.name, static_cast<int>(s.nativeSize.x), static_cast<int>(s.nativeSize.y)));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(baked.sprites().size()));
}
BENCHMARK(BM_ResampleAllSpritesFromTheBake)->Unit(benchmark::kMillisecond);
