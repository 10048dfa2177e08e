// One frame of the whole game during the largest fight: the start-up managers, the gameplay scene
// (match flow, HUD, camera, hand) and 61 player units of every colour against 60 enemies, all
// searching, walking in the crowd, hitting, throwing and firing beams, with their triggers.
// Nobody dies during the measurement (huge health), so every frame is the full fight.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/store/Store.h"
#include "game/Game.h"
#include "game/core/CoreRegistry.h"
#include "game/core/GameManager.h"
#include "game/core/MatchManager.h"
#include "game/core/PlayerData.h"
#include "game/levels/TestLevel.h"
#include "game/ui/UIManager.h"
#include "game/units/ActorSpawner.h"
#include "game/units/EnemySideManager.h"
#include "game/units/PlayerSide.h"
#include "game/units/PlayerSideManager.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kHuge = 100000000;

void BuildLargestFight(engine::World& w) {
    RegisterGame(w);
    PlayerData record;
    record.level = 1;
    w.store().setString("gamedata", engine::toJson(record));
    w.scenes().loadScene(kStartupScene);
    w.tick(kFrame);
    LevelData level;
    level.stages.emplace_back();
    level.stages[0].cards = {CardMapData{EnumPrefab::Prefab_Multiple_Card, 2}};
    TestLevel* test = w.findObjectOfType<GameManager>(true)->testLevel.get();
    test->isTest = true;
    test->testLevel = level;
    for (int i = 0; i < 600 && !UIManager::Instance(w)->IsOpenedUI(UIID::UICGamePlay); ++i) w.tick(kFrame);

    ActorSpawner& spawner = *ActorSpawner::Instance(w);
    PlayerSideManager& army = *spawner.playerSideManager;
    const ActorType colours[] = {ActorType::Blue, ActorType::Green, ActorType::Orange, ActorType::Purple, ActorType::Red};
    for (int i = 0; i < Constant::MAX_PLAYER_SIDE; ++i) {
        const ActorType c = colours[i % 5];
        spawner.SpawnPlayerSideActor(UnitModel(c, EvolutionLevel::LEVEL_1), army.playerSidePos[static_cast<std::size_t>(i)]->position());
    }
    for (const auto& unit : army.playerSides)
        unit->UpdateAttribute(kHuge, unit->attackSpeed, unit->attackRange, unit->damage);
    for (int i = 0; i < 60; ++i) {
        const engine::Vector3 local{-5.5f + static_cast<float>(i % 12), 0.0f, static_cast<float>(i / 12) * 0.9f};
        spawner.SpawnEnemySideActor(EnemyModel(i % 20), local, 0, kHuge, 1.0f, 1.69f, 5);
    }
    MatchManager::Instance(w)->stages = 1;
    MatchManager::Instance(w)->StartMatch();
    // Camera swing, the army's run forward, and the armies closing in.
    for (int i = 0; i < 240; ++i) w.tick(kFrame);
}

void BM_WholeGameFrameLargestFight(benchmark::State& state) {
    engine::World w;
    BuildLargestFight(w);
    std::vector<double> frames;
    frames.reserve(20000);
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        w.tick(kFrame);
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
