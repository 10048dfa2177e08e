/*
 * Builds the played level when the scene starts. onStart settles the stored number, picks a test
 * level, an authored one or none, places the theme, and then lets either the generator or BuildMap
 * fill the field. The choice stays in currentLevel, which SetupExtraCard and SetupTutorial read
 * later, so both need onStart to have run and do nothing for a generated level. BuildMap copies
 * the level's flags last, after its units are spawned.
 */
#include "game/levels/LevelSpawner.h"

#include <string>

#include "engine/log/Log.h"
#include "engine/scene/FindObjects.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/core/DataManager.h"
#include "game/core/GameManager.h"
#include "game/core/MatchManager.h"
#include "game/core/PoolingSystem.h"
#include "game/levels/LevelRandom.h"
#include "game/levels/TestLevel.h"
#include "game/ui/GamePlayCanvas.h"
#include "game/ui/UIManager.h"
#include "game/units/ActorSpawner.h"
#include "game/units/EnemySide.h"
#include "game/units/EnemySideManager.h"

LevelSpawner::LevelSpawner(engine::GameObject& owner) : Singleton<LevelSpawner>(owner) {}

// The rules overlap, so the largest divisor is tested first: 60 is also a multiple of 20 and 10
// but gives snow, 40 gives desert, 50 forest, and 47 keeps the stored theme. Level 0 divides by 30
// as well, so it gets snow.
EnumPrefab LevelSpawner::ThemeFor(int level, EnumPrefab stored) {
    if (level % 30 == 0) return EnumPrefab::Prefab_Theme_Snow;
    if (level % 20 == 0) return EnumPrefab::Prefab_Theme_Desert;
    if (level % 10 == 0) return EnumPrefab::Prefab_Theme_Forest;
    return stored;
}

void LevelSpawner::onStart() {
    // A spawner made on demand (no gameplay scene around it) has nowhere to build a level.
    if (!themeContainer || !levelContainer) return;
    engine::World& w = world();
    DataManager* data = DataManager::Instance(w);
    // Paths other than loading (a developer jump, a bad save written later) may set the level;
    // a negative one would reach the generator and the theme rules, so it plays level 0.
    if (data->playerData.level < 0) {
        log().error("LevelSpawner: stored level " + std::to_string(data->playerData.level) +
                    " is negative; playing level 0.");
        // Written back to the player record, not just to a local, so later readers such as
        // SetupTutorial see level 0 too.
        data->playerData.level = 0;
    }
    const int stored = data->playerData.level;
    // Choose the level: a designer's test level, the authored one, or none (generated).
    currentLevel.reset();
    GameManager* game = engine::findObjectOfType<GameManager>(w, true);
    TestLevel* test = game ? game->testLevel.get() : nullptr;
    // A test level wins over the stored number, but only with both its switch on and a level held.
    // Otherwise the number indexes the authored list: with 40 levels, 39 plays the last one and 40
    // leaves currentLevel empty.
    if (test && test->isTest && test->testLevel)
        currentLevel = *test->testLevel;
    else if (stored >= 0 && stored < static_cast<int>(data->levels.size()))
        currentLevel = data->levels[static_cast<std::size_t>(stored)];
    // Placed before the branch below, so generated levels get a theme as well. It follows the
    // stored number even when a test level is played.
    PlaceTheme(stored);
    if (!currentLevel) {  // the generator builds levels beyond the authored ones
        if (levelRandom) levelRandom->GenerateRandomLevel();
        return;
    }
    MatchManager::Instance(w)->stages = static_cast<int>(currentLevel->stages.size());
    BuildMap(*currentLevel);
}

void LevelSpawner::PlaceTheme(int level) {
    DataManager* data = DataManager::Instance(world());
    const EnumPrefab theme = ThemeFor(level, data->playerData.currentTheme);
    // Storing the result makes a theme last: level 10 stores forest, levels 11 to 19 match no rule
    // and read it back, and level 20 replaces it with desert.
    data->playerData.currentTheme = theme;
    PoolingSystem::Instance(world())->SpawnOnParent(theme, themeContainer);
}

void LevelSpawner::BuildMap(const LevelData& level) {
    engine::World& w = world();
    ActorSpawner* spawner = ActorSpawner::Instance(w);
    EnemySideManager* enemies = spawner->enemySideManager;
    PoolingSystem* pool = PoolingSystem::Instance(w);
    if (!enemies) {
        log().error("LevelSpawner: the actor spawner has no enemy army; the level is not built.");
        return;
    }
    // Lists are indexed by stage number, so old ones must go before this level's are appended.
    enemies->enemyByState.clear();
    for (std::size_t i = 0; i < level.stages.size(); ++i) {
        const LevelBaseData& stage = level.stages[i];
        const int s = static_cast<int>(i);
        // Appended even for a stage without enemies, which keeps list i belonging to stage i. It
        // must come before the boss code below, which indexes enemyByState[i].
        enemies->enemyByState.emplace_back();
        for (const ObjectMapData& p : stage.playerSides) spawner->SpawnPlayerSideActor(p.enumPrefab, p.position);
        for (const ObjectMapData& e : stage.enemySides)
            spawner->SpawnEnemySideActor(e.enumPrefab, e.position, s, false);
        for (const EnemyMapData& b : stage.boss) {
            // A strong enemy of an ordinary kind is a look on an enemy shell, not a template of its
            // own: it takes the shell path with the entry's attributes.
            if (!IsBoss(b.enumPrefab)) {
                spawner->SpawnEnemySideActor(b.enumPrefab, b.position, s, b.health, b.attackSpeed, b.attackRange,
                                             b.damage);
                continue;
            }
            engine::GameObject* obj = pool->SpawnOnParent(b.enumPrefab, enemies->enemyContainer);
            EnemySide* enemy = obj ? obj->getComponent<EnemySide>() : nullptr;
            if (!enemy) {
                log().error("LevelSpawner: stage " + std::to_string(s) + " boss " +
                            std::string(EnumPrefabName(b.enumPrefab)) + " is not an enemy template; skipped.");
                if (obj) pool->RemoveObject(obj);  // nothing half-built stays on the field
                continue;
            }
            // Local to the enemy container, the parent the boss was spawned under.
            obj->transform().setLocalPosition(b.position);
            enemy->UpdateAttribute(b.health, b.attackSpeed, b.attackRange, b.damage);
            // The boss came straight from the pool and not through the spawner, so it is entered
            // in its stage's list here.
            enemies->enemyByState[i].emplace_back(enemy);
        }
        for (const ObjectMapData& d : stage.decoratedObj)
            if (engine::GameObject* obj = pool->SpawnOnNewPooling(d.enumPrefab, d.position))
                obj->transform().setParent(levelContainer, true);
    }
    hasDestroyCastle = level.destroyCastle;
    hasUnlockCard = level.hasUnlockCard;
    hasOfferCard = level.hasOfferCard;
}

void LevelSpawner::DespawnTheme() {
    // Does nothing before a theme is placed. One child is released per call, matching the one
    // PlaceTheme adds.
    if (!themeContainer || themeContainer->childCount() == 0) return;
    PoolingSystem::Instance(world())->RemoveObject(&themeContainer->child(0)->gameObject());
}

void LevelSpawner::SetupExtraCard() {
    if (!currentLevel) return;
    GamePlayCanvas* hud = UIManager::Instance(world())->GetUI<GamePlayCanvas>(UIID::UICGamePlay);
    if (!hud) return;
    // The unlock and offer cards depend on the flags BuildMap copied; the bonus card is passed on
    // for each level that has data.
    if (hasUnlockCard) hud->SetupUnlockCard(currentLevel->cardToUnlock);
    if (hasOfferCard) hud->SetupOfferCard(currentLevel->offerCardType, currentLevel->offerCardInt);
    hud->SetupBonusCard(currentLevel->bonusCardType, currentLevel->bonusCardInt, false);
}

void LevelSpawner::SetupTutorial() {
    if (!currentLevel) return;
    GamePlayCanvas* hud = UIManager::Instance(world())->GetUI<GamePlayCanvas>(UIID::UICGamePlay);
    if (!hud) return;
    struct Tut {
        int level;
        engine::Vector3 init, target;
        float time;
        int card;
    };
    static constexpr Tut kTutorials[] = {
        {0, {-45.0f, -500.0f, 0.0f}, {-2.0f, 0.15f, -2.0f}, 0.65f, 1},
        {5, {-140.0f, -600.0f, 0.0f}, {0.0f, 0.15f, 11.5f}, 1.0f, 1},
        {6, {110.0f, -500.0f, 0.0f}, {1.75f, 0.15f, 8.75f}, 1.0f, 3},
    };
    // Rows are matched on the stored number, not on the level data, so a test level played at
    // stored level 5 still gets the row for 5.
    const int level = DataManager::Instance(world())->playerData.level;
    for (const Tut& t : kTutorials)
        if (t.level == level) {
            hud->initTut = t.init;
            hud->targetTut = t.target;
            hud->timeTut = t.time;
            hud->tutCardIdx = t.card;
            hud->hasTut = true;
            return;
        }
    // Clears what an earlier level may have set on the same HUD.
    hud->hasTut = false;
}
