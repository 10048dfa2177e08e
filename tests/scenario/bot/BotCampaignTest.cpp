// The autoplay bot boots the real game (first loading, app-open ad, start-up, loading screen)
// and plays stored levels 0 and 1, dragging every card from the hand with the pointer: it must
// win both.
#include <gtest/gtest.h>

#include "engine/log/Log.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/time/Clock.h"
#include "game/Game.h"
#include "game/bot/AutoPlayer.h"
#include "game/core/DataManager.h"

TEST(BotCampaign, WinsStoredLevelsZeroAndOneDraggingItsCards) {
    engine::WorldConfig config;
    config.seed = 7;
    engine::World w(config);
    w.scenes().loadScene(RegisterGame(w));
    AutoplayOptions options;
    options.firstLevel = 0;
    options.lastLevel = 1;
    options.skipAfterLosses = 0;
    AutoPlayer& bot = AttachAutoPlayer(w, options);
    while (!bot.finished() && w.clock().time() < 400.0f) w.tick(1.0f / 60.0f);

    ASSERT_TRUE(bot.finished()) << "the bot did not get through levels 0 and 1 in 400 s of game time";
    ASSERT_EQ(bot.results().size(), 2u) << "a level was lost on the way";
    for (std::size_t i = 0; i < 2; ++i) {
        const LevelResult& r = bot.results()[i];
        SCOPED_TRACE(FormatLevelResult(r));
        EXPECT_EQ(r.level, static_cast<int>(i));
        EXPECT_TRUE(r.won);
        EXPECT_GT(r.cardsUsed, 0);
        EXPECT_GT(r.unitsLeft, 0);
        EXPECT_GT(r.goldEarned, 0);
    }
    EXPECT_EQ(w.findObjectOfType<DataManager>(true)->playerData.level, 2);
    EXPECT_EQ(bot.stalls(), 0);
    EXPECT_EQ(w.log().errorCount(), 0u);
}
