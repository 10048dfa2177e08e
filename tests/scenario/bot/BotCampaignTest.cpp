// The autoplay bot boots the real game (first loading, app-open ad, start-up, loading screen)
// and plays stored levels 0 and 1, dragging every card from the hand with the pointer: it must
// win both. A game it cannot play through the pointer stops its campaign with a line that says
// why.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/store/Store.h"
#include "engine/time/Clock.h"
#include "engine/ui/Button.h"
#include "game/Game.h"
#include "game/bot/AutoPlayer.h"
#include "game/bot/Campaign.h"
#include "game/core/DataManager.h"
#include "game/core/PlayerData.h"
#include "game/core/PlayerDataJson.h"
#include "game/ui/GamePlayCanvas.h"
#include "game/ui/SoundManager.h"
#include "game/ui/WinCanvas.h"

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

engine::GameObject* FindNamed(engine::Transform& root, const std::string& name) {
    if (root.gameObject().name() == name) return &root.gameObject();
    for (engine::Transform* c : root.children())
        if (engine::GameObject* found = FindNamed(*c, name)) return found;
    return nullptr;
}

/// The named widget of the screen component T once that screen exists, else null.
template <class T>
engine::GameObject* Widget(engine::World& w, const std::string& name) {
    T* screen = w.findObjectOfType<T>(true);
    return screen ? FindNamed(screen->transform(), name) : nullptr;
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

// A layout that lost a button the bot needs, or a button that never takes clicks, is not played
// around: the campaign stops with one error line naming the screen and the button, and the run
// counts as not finished.
TEST(BotCampaign, AButtonItCannotPressStopsTheCampaignNamingScreenAndButton) {
    struct Case {
        const char* what;
        int gold;  ///< stored gold: enough makes the bot buy the power upgrade first
        std::function<void(engine::World&)> breakLayout;  ///< runs before every frame
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"the win screen without its decline button", 0,
         [](engine::World& w) { w.destroy(Widget<WinCanvas>(w, "NoThankButton")); },
         "screen UICVictory has no button NoThankButton"},
        {"the start panel without the power upgrade", 1000,
         [](engine::World& w) { w.destroy(Widget<GamePlayCanvas>(w, "Upgrade2Button")); },
         "screen UICGamePlay has no button Upgrade2Button"},
        {"a start button that takes no clicks", 0,
         [](engine::World& w) {
             if (engine::GameObject* start = Widget<GamePlayCanvas>(w, "StartButton"))
                 start->getComponent<engine::Button>()->setInteractable(false);
         },
         "button StartButton of screen UICGamePlay took no clicks for 20 s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::World w(Seeded());
        PlayerData record;
        record.gold = c.gold;
        w.store().setString("gamedata", engine::toJson(record));
        w.scenes().loadScene(RegisterGame(w));
        AutoplayOptions options;
        options.lastLevel = 0;
        std::vector<std::string> printed;
        Campaign campaign(w, options, [&](const std::string& line) { printed.push_back(line); });
        while (!campaign.bot().finished() && w.clock().time() < 200.0f) {
            c.breakLayout(w);
            w.tick(1.0f / 60.0f);
        }

        ASSERT_TRUE(campaign.bot().finished()) << "the bot played on";
        EXPECT_EQ(campaign.bot().fault(), c.expected);
        EXPECT_FALSE(campaign.summary().finished);
        ASSERT_EQ(w.log().errorCount(), 1u);
        EXPECT_TRUE(w.log().contains("autoplay: " + c.expected + "; the campaign stops"));
        ASSERT_FALSE(printed.empty());
        EXPECT_EQ(printed.back().rfind("campaign stopped:", 0), 0u) << printed.back();
    }
}

// A manager created on demand during the campaign means a scene lost it: the bot stops on the
// first frame after, naming the manager and the scene meant to hold it.
TEST(BotCampaign, AManagerCreatedOnDemandStopsTheCampaign) {
    engine::World w(Seeded());
    AutoPlayer& bot = BootWithBot(w, 0, 0);
    while (!w.findObjectOfType<GamePlayCanvas>(true) && w.clock().time() < 30.0f) w.tick(1.0f / 60.0f);
    w.destroy(w.findObjectOfType<SoundManager>(true)->gameObject());
    while (!bot.finished() && w.clock().time() < 60.0f) w.tick(1.0f / 60.0f);

    ASSERT_TRUE(bot.finished());
    EXPECT_TRUE(bot.results().empty());
    EXPECT_NE(bot.fault().find("wiring fault: SoundManager was created on demand"), std::string::npos) << bot.fault();
    EXPECT_NE(bot.fault().find("the scene \"Startup\" is meant to hold it"), std::string::npos) << bot.fault();
    EXPECT_EQ(w.log().errorCount(), 1u);
}
