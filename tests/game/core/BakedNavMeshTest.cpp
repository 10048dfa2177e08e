// The gameplay ground's navmesh ships baked: a booted game loads it instead of running Recast,
// and it is exactly what Recast builds for that ground today (else re-run bake-navmesh).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "engine/log/Log.h"
#include "engine/nav/Navigation.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "game/Game.h"
#include "game/core/Catalogue.h"
#include "game/core/CoreRegistry.h"
#include "tests/TempDir.h"

namespace {

std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(BakedNavMesh, TheBootedGameLoadsTheBakeAndItMatchesAFreshBuild) {
    engine::World game;
    RegisterGame(game);
    game.scenes().loadScene(kStartupScene);
    for (int i = 0; i < 600 && !game.navigation().hasNavMesh(); ++i) game.tick(1.0f / 60.0f);
    ASSERT_TRUE(game.navigation().hasNavMesh());
    EXPECT_EQ(game.navigation().recastBuilds(), 0u) << "the gameplay ground has no current bake";
    EXPECT_EQ(game.log().errorCount(), 0u);

    // What `hexhorde bake-navmesh` does, against the shipped file.
    engine::World fresh;
    RegisterGame(fresh);
    fresh.navigation().setBakedMeshFile({});
    fresh.scenes().loadScene(Constant::GAME_PLAY_SCENE);
    fresh.tick(1.0f / 60.0f);
    ASSERT_EQ(fresh.navigation().recastBuilds(), 1u);
    testing_support::TempDir dir;
    std::string error;
    ASSERT_TRUE(fresh.navigation().writeBakedMeshes(dir.file("ground.navmesh"), error)) << error;
    const std::string shipped = bytesOf(ContentDir(game) + "/" + kBakedNavMeshFile);
    ASSERT_FALSE(shipped.empty());
    EXPECT_TRUE(bytesOf(dir.file("ground.navmesh")) == shipped)
        << "the ground or the navmesh settings changed: run `hexhorde bake-navmesh`";
}
