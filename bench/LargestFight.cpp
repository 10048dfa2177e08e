/*
 * Boots the game through its start-up scene, places both armies by hand, starts the match and
 * plays it forward, all by ticking the world at a fixed step. The steps build on one another:
 * stored record, scene, planted test level, gameplay screen, units, match. A second function then
 * swells the pool of a world that already has a PoolingSystem.
 */
#include "bench/LargestFight.h"

#include <vector>

#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/store/Store.h"
#include "game/Game.h"
#include "game/core/Catalogue.h"
#include "game/core/CoreRegistry.h"
#include "game/core/GameManager.h"
#include "game/core/MatchManager.h"
#include "game/core/PlayerData.h"
#include "game/core/PlayerDataJson.h"
#include "game/core/PoolingSystem.h"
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
    // Stored before the scene loads, so whatever reads the record during start-up finds level 1.
    w.store().setString("gamedata", engine::toJson(record));
    w.scenes().loadScene(kStartupScene);
    w.tick(kBenchFrame);
    LevelData level;
    level.stages.emplace_back();
    level.stages[0].cards = {CardMapData{EnumPrefab::Prefab_Multiple_Card, 2}};
    TestLevel* test = w.findObjectOfType<GameManager>(true)->testLevel.get();
    test->isTest = true;
    test->testLevel = level;
    // Bounded at 600 ticks, ten seconds of game time, so the wait ends even if the screen never
    // opens.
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
    // Only the first value changes; each unit's own speed, range and damage are passed back in.
    for (const auto& unit : army.playerSides)
        unit->UpdateAttribute(kHuge, unit->attackSpeed, unit->attackRange, unit->damage);
    for (int i = 0; i < 60; ++i) {
        // Rows of twelve, 0.9 apart: i = 13 gives x = -4.5, z = 0.9. The 60 enemies fill five
        // rows, and i % 20 uses each model index three times.
        const engine::Vector3 local{-5.5f + static_cast<float>(i % 12), 0.0f, static_cast<float>(i / 12) * 0.9f};
        spawner.SpawnEnemySideActor(EnemyModel(i % 20), local, 0, kHuge, 1.0f, 1.69f, 5);
    }
    MatchManager::Instance(w)->stages = 1;
    MatchManager::Instance(w)->StartMatch();
    for (int i = 0; i < 240; ++i) w.tick(kBenchFrame);
}

void GrowLikeALateCampaign(engine::World& w, std::size_t objects) {
    PoolingSystem& pool = *PoolingSystem::Instance(w);
    std::vector<EnumPrefab> models;
    for (ActorType c : {ActorType::Blue, ActorType::Green, ActorType::Orange, ActorType::Purple, ActorType::Red})
        for (EvolutionLevel l : {EvolutionLevel::LEVEL_1, EvolutionLevel::LEVEL_2, EvolutionLevel::LEVEL_3})
            models.push_back(UnitModel(c, l));
    for (int i = 0; i < 20; ++i) models.push_back(EnemyModel(i));
    // All held until the world is big enough, then put back together, so each queue ends up
    // holding distinct objects; far below the field, so nothing meets the fight on the way.
    std::vector<engine::GameObject*> taken;
    // The count is checked once per round over all 35 models, so the world can end up past
    // `objects` by as much as one round creates.
    while (w.liveObjectCount() < objects) {
        const std::size_t before = w.liveObjectCount();
        for (EnumPrefab m : models)
            if (engine::GameObject* o = pool.SpawnOnNewPooling(m, engine::Vector3(0.0f, -500.0f, 0.0f)))
                taken.push_back(o);
        // A round that adds no live object would repeat for ever, so it ends the growth early.
        if (w.liveObjectCount() == before) break;  // the pool makes no more
    }
    for (engine::GameObject* o : taken) pool.RemoveObject(o);
}
