// One frame of the largest fight: 61 player units (the full formation, melee and ranged) against
// 60 enemies of one stage, all engaged: state machines, target searches every frame, the crowd,
// trigger volumes, animation events, projectiles and beams. Units are made too tough to die so
// every measured frame is a frame of the full fight. One of the enemies is a Brontle boss.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/nav/NavSurface.h"
#include "engine/scene/World.h"
#include "game/Game.h"
#include "game/core/CounterHelper.h"
#include "game/core/DataManager.h"
#include "game/core/MatchManager.h"
#include "game/core/PoolingSystem.h"
#include "game/levels/LevelSpawner.h"
#include "game/ui/UIManager.h"
#include "game/units/ActorSpawner.h"
#include "game/units/BrontleBoss.h"
#include "game/units/EnemySide.h"
#include "game/units/EnemySideManager.h"
#include "game/units/PlayerSide.h"
#include "game/units/PlayerSideManager.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Battlefield {
    engine::World world;
    ActorSpawner* spawner = nullptr;

    Battlefield() {
        RegisterGame(world);
        engine::World::BuildScope scope(world);
        engine::GameObject& managers = world.createObject("Managers");
        managers.addComponent<PoolingSystem>().Prefabs = PoolingSystem::DefaultPrefabs();
        managers.addComponent<CounterHelper>();
        managers.addComponent<DataManager>();
        // Every hit and shot asks the UI manager whether sound is on; the game always has one.
        managers.addComponent<UIManager>();
        world.createObject("Ground").addComponent<engine::NavSurface>();
        world.createObject("MatchManager").addComponent<MatchManager>().stages = 1;
        engine::GameObject& players = world.createObject("PlayerContainer");
        engine::GameObject& enemies = world.createObject("EnemyContainer");
        enemies.transform().setPosition(engine::Vector3(0.0f, 0.0f, 12.0f));
        engine::GameObject& s = world.createObject("ActorSpawner");
        spawner = &s.addComponent<ActorSpawner>();
        spawner->playerSideManager = &s.addComponent<PlayerSideManager>();
        spawner->playerSideManager->playerContainer = &players.transform();
        spawner->enemySideManager = &s.addComponent<EnemySideManager>();
        spawner->enemySideManager->enemyContainer = &enemies.transform();
        spawner->enemySideManager->enemyByState.resize(1);
        // The level's flags without its builder: the bench places its own armies.
        world.createObject("LevelSpawner").addComponent<LevelSpawner>().setEnabled(false);
    }

    void build() {
        world.tick(kFrame);  // managers start, the record loads
        PlayerSideManager& army = *spawner->playerSideManager;
        // Every colour, ranged ones included, on all 61 places.
        static constexpr EnumPrefab kModels[] = {EnumPrefab::Prefab_BlueMonster_1, EnumPrefab::Prefab_GreenMonster_2,
                                                 EnumPrefab::Prefab_OrangeMonster_1, EnumPrefab::Prefab_PurpleMonster_1,
                                                 EnumPrefab::Prefab_RedMonster_2};
        for (std::size_t i = 0; i < army.playerSidePos.size(); ++i)
            spawner->SpawnPlayerSideActor(kModels[i % 5], army.playerSidePos[i]->position());
        // Sixty enemies across the stage, z 6..14 (container-relative -6..2): 59 of the twenty
        // kinds and a Brontle boss, whose reach zone is a trigger volume over the crowd.
        for (int i = 0; i < 59; ++i) {
            const float x = -5.0f + static_cast<float>(i % 10) * (10.0f / 9.0f);
            const float z = -6.0f + static_cast<float>(i / 10) * 1.6f;
            spawner->SpawnEnemySideActor(static_cast<EnumPrefab>(38 + i % 20), engine::Vector3(x, 0.0f, z), 0, false);
        }
        engine::GameObject* boss = PoolingSystem::Instance(world)->SpawnOnParent(
            EnumPrefab::Prefab_Boss_Brontle, spawner->enemySideManager->enemyContainer);
        auto* brontle = boss->getComponent<BrontleBoss>();
        brontle->trans->setLocalPosition(engine::Vector3(0.0f, 0.0f, 3.0f));
        spawner->enemySideManager->enemyByState[0].emplace_back(brontle);
        brontle->UpdateAttribute(1, 2.0f, 6.25f, 1);
        for (auto& h : army.playerSides) h->UpdateAttribute(1000000000, h->attackSpeed, h->attackRange, 1);
        for (auto& h : spawner->enemySideManager->enemyByState[0])
            h->UpdateAttribute(1000000000, h->attackSpeed, h->attackRange, 1);
        world.tick(kFrame);  // the new units start (and stand idle) before they are sent
        MatchManager::Instance(world)->hasStartMatch = true;
        army.UpdateStateAll(Constant::FIND_ENEMY_STATE);
        spawner->enemySideManager->UpdateStateStage(Constant::FIND_ENEMY_STATE, 0);
    }
    /// Lets the armies meet: from then on every unit fights its target.
    void engage() {
        for (int i = 0; i < 240; ++i) world.tick(kFrame);
    }
};

void BM_UnitFightEngagedFrame(benchmark::State& state) {
    Battlefield field;
    field.build();
    field.engage();
    int attacking = 0;
    for (auto _ : state) field.world.tick(kFrame);
    for (auto& h : field.spawner->playerSideManager->playerSides)
        attacking += h->CURRENT_STATE == Constant::ATTACK_STATE ? 1 : 0;
    for (auto& h : field.spawner->enemySideManager->enemyByState[0])
        attacking += h->CURRENT_STATE == Constant::ATTACK_STATE ? 1 : 0;
    state.counters["units"] = static_cast<double>(field.spawner->playerSideManager->playerSides.size() +
                                                  field.spawner->enemySideManager->enemyByState[0].size());
    state.counters["attacking"] = attacking;
}
BENCHMARK(BM_UnitFightEngagedFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The approach: the first four seconds after the order, when every unit searches for the nearest
// enemy each frame while the crowd steers 121 agents into one another. A fresh battlefield is
// built (untimed) every 240 frames.
void BM_UnitFightApproachFrame(benchmark::State& state) {
    auto field = std::make_unique<Battlefield>();
    field->build();
    int frame = 0;
    for (auto _ : state) {
        if (frame == 240) {
            state.PauseTiming();
            field = std::make_unique<Battlefield>();
            field->build();
            frame = 0;
            state.ResumeTiming();
        }
        field->world.tick(kFrame);
        ++frame;
    }
}
BENCHMARK(BM_UnitFightApproachFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
