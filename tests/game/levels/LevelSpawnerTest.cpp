// The level spawner in the booted game: a stored level that some path made negative after the
// save was read never reaches the generator; the spawner plays level 0 and says so once.
#include <gtest/gtest.h>

#include <functional>

#include "engine/log/Log.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "game/Game.h"
#include "game/core/CoreRegistry.h"
#include "game/core/DataManager.h"
#include "game/core/MatchManager.h"
#include "game/levels/LevelSpawner.h"
#include "game/ui/UIManager.h"
#include "game/units/ActorSpawner.h"
#include "game/units/PlayerSideManager.h"

TEST(LevelSpawner, ANegativeStoredLevelPlaysLevelZeroWithOneErrorLine) {
    engine::World w;
    RegisterGame(w);
    w.scenes().loadScene(kStartupScene);
    // Once the save has been read, and before the gameplay scene is built.
    DataManager* data = nullptr;
    for (int i = 0; i < 60 && !(data && data->isLoad); ++i) {
        w.tick(1.0f / 60.0f);
        data = w.findObjectOfType<DataManager>(true);
    }
    ASSERT_TRUE(data && data->isLoad);
    ASSERT_EQ(w.findObjectOfType<LevelSpawner>(true), nullptr);
    data->playerData.level = -7;  // as a developer jump or a later write could leave it
    data->playerData.currentTheme = EnumPrefab::Prefab_Theme_Desert;
    bool open = false;
    for (int i = 0; i < 600 && !open; ++i) {
        w.tick(1.0f / 60.0f);
        open = UIManager::Instance(w)->IsOpenedUI(UIID::UICGamePlay);
    }
    ASSERT_TRUE(open);
    LevelSpawner* spawner = LevelSpawner::Instance(w);
    ASSERT_TRUE(spawner->currentLevel.has_value()) << "the authored level 0, not a generated one";
    EXPECT_EQ(data->playerData.level, 0);
    EXPECT_EQ(MatchManager::Instance(w)->stages, static_cast<int>(data->levels.at(0).stages.size()));
    EXPECT_EQ(ActorSpawner::Instance(w)->playerSideManager->playerSides.size(),
              data->levels.at(0).stages.at(0).playerSides.size());
    EXPECT_EQ(data->playerData.currentTheme, EnumPrefab::Prefab_Theme_Snow) << "level 0's theme";
    EXPECT_EQ(w.log().count("stored level -7 is negative"), 1u);
}
