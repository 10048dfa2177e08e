// A world holding what units need to live: the pool with every template, the action queue, the
// data manager with the authored tables, a match, and the spawner with both army managers.
#pragma once

#include <cmath>
#include <optional>
#include <string>

#include "engine/core/Math.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/time/Clock.h"
#include "game/core/CounterHelper.h"
#include "game/core/DataManager.h"
#include "game/core/MatchManager.h"
#include "game/core/PoolingSystem.h"
#include "game/levels/LevelSpawner.h"
#include "game/units/ActorSpawner.h"
#include "game/units/EnemySide.h"
#include "game/units/EnemySideManager.h"
#include "game/units/PlayerSide.h"
#include "game/units/PlayerSideManager.h"
#include "game/units/UnitTemplates.h"

namespace unit_test {

constexpr float kFrame = 1.0f / 60.0f;

struct UnitWorld {
    engine::World world;
    PoolingSystem* pool = nullptr;
    CounterHelper* counter = nullptr;
    DataManager* data = nullptr;
    MatchManager* match = nullptr;
    ActorSpawner* spawner = nullptr;
    PlayerSideManager* players = nullptr;
    EnemySideManager* enemies = nullptr;
    LevelSpawner* level = nullptr;

    explicit UnitWorld(int stages = 1) {
        RegisterUnitTemplates(world);
        std::optional<engine::World::BuildScope> scope;
        scope.emplace(world);
        engine::GameObject& managers = world.createObject("Managers");
        pool = &managers.addComponent<PoolingSystem>();
        pool->Prefabs = PoolingSystem::DefaultPrefabs();
        counter = &managers.addComponent<CounterHelper>();
        data = &managers.addComponent<DataManager>();
        engine::GameObject& gameplay = world.createObject("MatchManager");
        match = &gameplay.addComponent<MatchManager>();
        match->stages = stages;
        engine::GameObject& playerContainer = world.createObject("PlayerContainer");
        engine::GameObject& enemyContainer = world.createObject("EnemyContainer");
        enemyContainer.transform().setPosition(engine::Vector3(0.0f, 0.0f, 12.0f));
        engine::GameObject& spawnerObject = world.createObject("ActorSpawner");
        spawner = &spawnerObject.addComponent<ActorSpawner>();
        players = &spawnerObject.addComponent<PlayerSideManager>();
        players->playerContainer = &playerContainer.transform();
        enemies = &spawnerObject.addComponent<EnemySideManager>();
        enemies->enemyContainer = &enemyContainer.transform();
        enemies->enemyByState.resize(static_cast<std::size_t>(stages));
        spawner->playerSideManager = players;
        spawner->enemySideManager = enemies;
        // The level's flags without its builder: these tests place their own units.
        level = &world.createObject("LevelSpawner").addComponent<LevelSpawner>();
        level->setEnabled(false);
        scope.reset();
        data->levels.clear();
    }

    void run(float seconds) {
        const int frames = static_cast<int>(std::lround(seconds / kFrame));
        for (int i = 0; i < frames; ++i) world.tick(kFrame);
    }

    /// The unit most recently added to the army.
    PlayerSide* lastPlayer() const {
        return players->playerSides.empty() ? nullptr : players->playerSides.back().get();
    }
    EnemySide* lastEnemy(int stage = 0) const {
        auto& g = enemies->enemyByState[static_cast<std::size_t>(stage)];
        return g.empty() ? nullptr : g.back().get();
    }
    /// A player unit of `model` standing at world `pos` (container at the origin).
    PlayerSide* player(EnumPrefab model, engine::Vector3 pos) {
        spawner->SpawnPlayerSideActor(model, pos);
        return lastPlayer();
    }
    /// An enemy of `model` at world `pos`.
    EnemySide* enemy(EnumPrefab model, engine::Vector3 pos, int stage = 0) {
        spawner->SpawnEnemySideActor(model, pos, stage, true);
        return lastEnemy(stage);
    }
};

}  // namespace unit_test
