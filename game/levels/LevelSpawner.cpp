#include "game/levels/LevelSpawner.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/core/DataManager.h"
#include "game/core/PoolingSystem.h"
#include "game/ui/GamePlayCanvas.h"
#include "game/ui/UIManager.h"

LevelSpawner::LevelSpawner(engine::GameObject& owner) : Singleton<LevelSpawner>(owner) {}

EnumPrefab LevelSpawner::ThemeFor(int level, EnumPrefab stored) {
    if (level % 30 == 0) return EnumPrefab::Prefab_Theme_Snow;
    if (level % 20 == 0) return EnumPrefab::Prefab_Theme_Desert;
    if (level % 10 == 0) return EnumPrefab::Prefab_Theme_Forest;
    return stored;
}

void LevelSpawner::DespawnTheme() {
    if (!themeContainer || themeContainer->childCount() == 0) return;
    PoolingSystem::Instance(world())->RemoveObject(&themeContainer->child(0)->gameObject());
}

void LevelSpawner::SetupExtraCard() {
    if (!currentLevel) return;
    GamePlayCanvas* hud = UIManager::Instance(world())->GetUI<GamePlayCanvas>(UIID::UICGamePlay);
    if (!hud) return;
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
    hud->hasTut = false;
}
