// What a card drag adds to a frame of the largest fight (see LargestFight.h): the pointer events
// (a hit test against every canvas, the card's own and the units' health bars among them) and
// the targeting circle following the finger across the battlefield. The fight itself is paused
// while this part is timed; `frame_ms` is a whole frame of the fight with the drag going on.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "bench/LargestFight.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Ui.h"
#include "game/cards/BaseCard.h"
#include "game/cards/CardManager.h"
#include "game/cards/RangeController.h"
#include "game/levels/LevelData.h"
#include "game/ui/GamePlayCanvas.h"
#include "game/ui/UIManager.h"

namespace {

double medianOf(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void BM_CardDragLargestFight(benchmark::State& state) {
    engine::World w;
    BuildLargestFight(w);
    GrowLikeALateCampaign(w);
    // The fight was started without the start button: show the hand and deal it a card.
    if (GamePlayCanvas* hud = UIManager::Instance(w)->FindUI<GamePlayCanvas>(UIID::UICGamePlay)) {
        if (hud->startPanel) hud->startPanel->setActive(false);
        if (hud->gamePanel) hud->gamePanel->setActive(true);
        CardManager::Instance(w)->cardAlignment = hud->cardAlignment;
    }
    CardManager::Instance(w)->SpawnCardFormData({CardMapData{EnumPrefab::Prefab_Multiple_Card, 2}});
    for (int i = 0; i < 60; ++i) w.tick(kBenchFrame);
    BaseCard* card = w.findObjectOfType<BaseCard>();
    engine::Camera* cam = engine::Camera::main(w);
    RangeController* range = RangeController::Instance(w);
    if (!card || !cam || !range) {
        state.SkipWithError("the fight has no card in the hand, no main camera or no circle");
        return;
    }
    engine::Input& in = w.input();
    const auto corners = card->gameObject().getComponent<engine::RectTransform>()->screenCorners();
    const engine::Vector2 onCard((corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f);
    // The finger sweeps to and fro over the middle of the battlefield.
    const engine::Vector3 left3 = cam->worldToScreenPoint({-3.0f, 0.0f, 6.0f});
    const engine::Vector3 right3 = cam->worldToScreenPoint({3.0f, 0.0f, 6.0f});
    const engine::Vector2 left(left3.x, left3.y), right(right3.x, right3.y);
    int step = 0;
    auto fingerAt = [&](int i) {
        const float t = static_cast<float>(i % 120) / 60.0f;
        const float s = t < 1.0f ? t : 2.0f - t;
        return left + (right - left) * s;
    };

    // Pick the card up and carry it onto the field until the circle is live.
    in.pointerDown(onCard);
    w.tick(kBenchFrame);
    for (int i = 0; i < 60; ++i) {
        in.pointerMove(onCard + (fingerAt(0) - onCard) * (static_cast<float>(i + 1) / 60.0f));
        w.tick(kBenchFrame);
    }
    std::vector<double> frames;
    for (int i = 0; i < 240; ++i) {
        in.pointerMove(fingerAt(step++));
        const auto t0 = std::chrono::steady_clock::now();
        w.tick(kBenchFrame);
        frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    if (!w.ui().dragging() || !range->hasChosenCard) {
        state.SkipWithError("the card is not being dragged");
        return;
    }

    for (auto _ : state) {
        in.pointerMove(fingerAt(step++));
        in.beginFrame();
        w.ui().dispatchPointerEvents();
        range->RangeControl();
    }
    state.counters["frame_ms"] = medianOf(frames);
    state.counters["objects"] = static_cast<double>(w.liveObjectCount());
    state.counters["selected"] = static_cast<double>(range->selectedActors.size());
}
BENCHMARK(BM_CardDragLargestFight)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
