// Cost of hit-testing the pointer against a HUD-sized widget tree, and of a frame of pointer
// dispatch while the pointer is held and moving.
#include <benchmark/benchmark.h>

#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Ui.h"
#include "engine/ui/Widgets.h"

using namespace engine;

namespace {

/// `panels` panels of 10 images each on one screen-space canvas, spread over the screen.
Canvas& buildHud(World& world, int panels) {
    Canvas& canvas = world.createObject("Canvas").addComponent<Canvas>();
    for (int p = 0; p < panels; ++p) {
        GameObject& panel = world.createObject("panel", &canvas.transform());
        RectTransform& pr = panel.addComponent<RectTransform>();
        pr.setSizeDelta({1000, 200});
        // The centres start at -1000 and stop one step short of 1000. Ten panels sit 200 apart and
        // just touch; thirty sit about 67 apart, so the 200-high panels overlap and one point can
        // lie over several.
        pr.setAnchoredPosition({0, -1000.0f + 2000.0f * static_cast<float>(p) / static_cast<float>(panels)});
        for (int i = 0; i < 10; ++i) {
            Image& img = world.createObject("img", &panel.transform()).addComponent<Image>();
            img.rectTransform().setSizeDelta({90, 90});
            img.rectTransform().setAnchoredPosition({-450.0f + 100.0f * static_cast<float>(i), 0});
            // Turns the images from 0 to 27 degrees along the row, so all but the first are
            // tilted.
            img.transform().setLocalEulerAngles({0, 0, static_cast<float>(i * 3)});
        }
    }
    return canvas;
}

void BM_RaycastHud(benchmark::State& state) {
    World world;
    buildHud(world, static_cast<int>(state.range(0)));
    const Vector2 point{300.0f, 200.0f};
    for (auto _ : state) benchmark::DoNotOptimize(world.ui().raycast(point));
    // Counts images only, not their panels: with 30 panels each raycast is 300 items.
    state.SetItemsProcessed(state.iterations() * state.range(0) * 10);
}
BENCHMARK(BM_RaycastHud)->Arg(10)->Arg(30);

void BM_DispatchWhileHeld(benchmark::State& state) {
    World world;
    buildHud(world, 30);
    Input& in = world.input();
    // Pressed once and never released; the tick runs before timing starts, so the loop measures
    // only a held pointer.
    in.pointerDown({300.0f, 100.0f});
    world.tick(1.0f / 60.0f);
    float y = 100.0f;
    for (auto _ : state) {
        // Moves on every pass, climbing by 3 from 100 to 1201 and then starting over at 100.
        y = y > 1200.0f ? 100.0f : y + 3.0f;
        in.pointerMove({300.0f, y});
        in.beginFrame();
        world.ui().dispatchPointerEvents();
    }
}
BENCHMARK(BM_DispatchWhileHeld);

}  // namespace
