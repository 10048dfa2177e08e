// The application from its first scene: first loading, then the start-up scene with the
// process-wide managers, then "GamePlay" behind the loading screen with the HUD open; quitting
// saves the record.
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/store/Store.h"
#include "engine/time/Clock.h"
#include "game/Game.h"
#include "game/core/CounterHelper.h"
#include "game/core/DataManager.h"
#include "game/core/GameManager.h"
#include "game/core/PoolingSystem.h"
#include "game/ui/SoundManager.h"
#include "game/ui/UIManager.h"
#include "tests/scenario/WiringCheck.h"

TEST(BootScenario, FirstSceneLeadsToTheGamePlaySceneWithTheHudOpen) {
    engine::World w;
    scenario::WiringCheck wiring(w);
    const std::string first = RegisterGame(w);
    w.scenes().loadScene(first);
    const float limit = 15.0f;
    while (w.clock().time() < limit &&
           !(w.scenes().activeSceneName() == "GamePlay" && UIManager::Instance(w)->IsOpenedUI(UIID::UICGamePlay)))
        w.tick(1.0f / 60.0f);
    ASSERT_EQ(w.scenes().activeSceneName(), "GamePlay");
    ASSERT_TRUE(UIManager::Instance(w)->IsOpenedUI(UIID::UICGamePlay));
    // One of each process-wide manager, all kept from the start-up scene.
    EXPECT_EQ(w.findObjectsOfType<GameManager>(true).size(), 1u);
    EXPECT_EQ(w.findObjectsOfType<DataManager>(true).size(), 1u);
    EXPECT_EQ(w.findObjectsOfType<UIManager>(true).size(), 1u);
    EXPECT_EQ(w.findObjectsOfType<SoundManager>(true).size(), 1u);
    EXPECT_EQ(w.findObjectsOfType<PoolingSystem>(true).size(), 1u);
    EXPECT_EQ(w.findObjectsOfType<CounterHelper>(true).size(), 1u);
    EXPECT_TRUE(DataManager::Instance(w)->isLoad);
    EXPECT_FALSE(w.store().hasKey("gamedata"));
    w.notifyQuit();
    EXPECT_EQ(w.store().getString("gamedata"),
              R"({"level":0,"gold":0,"incomeLevel":0,"powerLevel":0,"bossLevel":0,"powerBag":3000,"currentTheme":32})");
}
