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
#include "game/ui/GamePlayCanvas.h"

namespace {

engine::WorldConfig Seeded() {
    engine::WorldConfig config;
    config.seed = 7;
    return config;
}

/// Boots the game in `w` and hands it to the bot for stored levels first..last.
AutoPlayer& BootWithBot(engine::World& w, int first, int last) {
    w.scenes().loadScene(RegisterGame(w));
    AutoplayOptions options;
    options.firstLevel = first;
    options.lastLevel = last;
    options.skipAfterLosses = 0;
    return AttachAutoPlayer(w, options);
}

}  // namespace

TEST(BotCampaign, WinsStoredLevelsZeroAndOneDraggingItsCards) {
    engine::World w(Seeded());
    AutoPlayer& bot = BootWithBot(w, 0, 1);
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

// A game that never offers the start button leaves the bot nothing to do: it gives up with one
// error line that says where the game stood, instead of waiting for ever.
TEST(BotCampaign, GivesUpOnAHungGameSayingWhereItStood) {
    engine::World w(Seeded());
    AutoPlayer& bot = BootWithBot(w, 0, 0);
    while (!bot.finished() && w.clock().time() < 600.0f) {
        if (auto* hud = w.findObjectOfType<GamePlayCanvas>(true); hud && hud->startBtn) hud->startBtn->setActive(false);
        w.tick(1.0f / 60.0f);
    }
    ASSERT_TRUE(bot.finished());
    EXPECT_TRUE(bot.results().empty());
    ASSERT_EQ(w.log().errorCount(), 1u);
    const std::string line = w.log().lines().back().text;
    EXPECT_NE(line.find("nothing to do"), std::string::npos) << line;
    EXPECT_NE(line.find("screens open: UICGamePlay"), std::string::npos) << line;
    EXPECT_NE(line.find("not fighting"), std::string::npos) << line;
    EXPECT_NE(line.find("cards in hand 0"), std::string::npos) << line;
}
