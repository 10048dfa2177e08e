#include "bench/LargestFight.h"

#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/store/Store.h"
#include "game/Game.h"
#include "game/core/CoreRegistry.h"
#include "game/core/GameManager.h"
#include "game/core/MatchManager.h"
#include "game/core/PlayerData.h"
#include "game/core/PlayerDataJson.h"
#include "game/levels/TestLevel.h"
#include "game/ui/UIManager.h"
#include "game/units/ActorSpawner.h"
#include "game/units/EnemySideManager.h"
#include "game/units/PlayerSide.h"
#include "game/units/PlayerSideManager.h"

namespace {
constexpr int kHuge = 100000000;
}

void BuildLargestFight(engine::World& w) {
    RegisterGame(w);
    PlayerData record;
    record.level = 1;
    w.store().setString("gamedata", engine::toJson(record));
    w.scenes().loadScene(kStartupScene);
    w.tick(kBenchFrame);
    LevelData level;
    level.stages.emplace_back();
    level.stages[0].cards = {CardMapData{EnumPrefab::Prefab_Multiple_Card, 2}};
    TestLevel* test = w.findObjectOfType<GameManager>(true)->testLevel.get();
    test->isTest = true;
    test->testLevel = level;
    for (int i = 0; i < 600 && !UIManager::Instance(w)->IsOpenedUI(UIID::UICGamePlay); ++i) w.tick(kBenchFrame);

    ActorSpawner& spawner = *ActorSpawner::Instance(w);
    PlayerSideManager& army = *spawner.playerSideManager;
    const ActorType colours[] = {ActorType::Blue, ActorType::Green, ActorType::Orange, ActorType::Purple,
                                 ActorType::Red};
    for (int i = 0; i < Constant::MAX_PLAYER_SIDE; ++i) {
        const ActorType c = colours[i % 5];
        spawner.SpawnPlayerSideActor(UnitModel(c, EvolutionLevel::LEVEL_1),
                                     army.playerSidePos[static_cast<std::size_t>(i)]->position());
    }
    for (const auto& unit : army.playerSides)
        unit->UpdateAttribute(kHuge, unit->attackSpeed, unit->attackRange, unit->damage);
    for (int i = 0; i < 60; ++i) {
        const engine::Vector3 local{-5.5f + static_cast<float>(i % 12), 0.0f, static_cast<float>(i / 12) * 0.9f};
        spawner.SpawnEnemySideActor(EnemyModel(i % 20), local, 0, kHuge, 1.0f, 1.69f, 5);
    }
    MatchManager::Instance(w)->stages = 1;
    MatchManager::Instance(w)->StartMatch();
    for (int i = 0; i < 240; ++i) w.tick(kBenchFrame);
}
