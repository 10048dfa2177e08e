// The end screens' exits in the whole game, headless: the game boots through its first loading
// with the ad stand-ins, a level is lost or won, and the player taps an exit. Skipping a lost
// level with a watched video loads the next level once it has been watched; without a video the
// same level comes back at once. A won level pays the multiplied amount once its video has been
// watched, even after the next level has been loaded, or the base payout for "No, thanks". Every
// exit leaves its analytics rows, in order, in the stand-in's record database.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/store/Store.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/Game.h"
#include "game/core/DataManager.h"
#include "game/core/MatchManager.h"
#include "game/core/PlayerDataJson.h"
#include "game/framework/sdk/AnalyticsRecorder.h"
#include "game/framework/sdk/AnalyticsSdk.h"
#include "game/levels/LevelDataJson.h"
#include "game/levels/LevelSpawner.h"
#include "game/ui/RewardEndgame.h"
#include "game/ui/UIManager.h"
#include "game/ui/WinCanvas.h"
#include "tests/game/framework/FrameworkTestWorld.h"
#include "tests/scenario/WiringCheck.h"

namespace {

using frameworktest::TestWorld;
using NLX::Sdk::AnalyticsRecorder;

constexpr int kLostLevel = 1;
constexpr int kWonLevel = 6;  // no new card to show first: the win screen follows the match at once

struct Played {
    TestWorld t;
    scenario::WiringCheck wiring{t.world()};
    std::size_t mark = 0;
    int loads = 0;

    explicit Played(float fill, int storedLevel = kLostLevel) {
        auto& ads = t.mobileAds().Network().Config();
        ads.fillRate = fill;
        ads.adLength = 2.0f;
        engine::World& w = t.world();
        PlayerData record;
        record.level = storedLevel;
        w.store().setString("gamedata", engine::toJson(record));
        const std::string first = RegisterGame(w);
        w.scenes().loadScene(first);
        EXPECT_TRUE(t.StepUntil([&] { return HudOpen(); }, 60 * 20)) << "the game never reached its HUD";
        EXPECT_TRUE(t.StepUntil([&] { return !t.mobileAds().Network().Overlay(); }, 60 * 5));
        EXPECT_EQ(Level(), storedLevel);
    }

    /// Ends the match the way the match flow does and waits for its screen.
    void Finish(bool won) {
        engine::World& w = t.world();
        if (won)
            MatchManager::Instance(w)->WinMatch();
        else
            MatchManager::Instance(w)->LoseMatch();
        const UIID screen = won ? UIID::UICVictory : UIID::UICFail;
        EXPECT_TRUE(t.StepUntil([&] { return Ui().IsOpenedUI(screen); }, 60 * 5));
        NLX::Sdk::AnalyticsSdk::Of(w).Drain();
        mark = AnalyticsRecorder::Of(w)->Calls().size();
    }

    UIManager& Ui() { return *UIManager::Instance(t.world()); }
    bool HudOpen() { return t.world().scenes().activeSceneName() == "GamePlay" && Ui().IsOpenedUI(UIID::UICGamePlay); }
    int Level() { return DataManager::Instance(t.world())->playerData.level; }

    /// A press and release on the middle of the named button of an open screen.
    void Tap(UIID screen, const std::string& name) {
        UICanvas* canvas = Ui().FindUI(screen);
        ASSERT_NE(canvas, nullptr);
        engine::RectTransform* rect = nullptr;
        for (auto* r : canvas->gameObject().getComponentsInChildren<engine::RectTransform>())
            if (r->gameObject().name() == name) rect = r;
        ASSERT_NE(rect, nullptr) << name << " is not shown";
        const auto c = rect->screenCorners();
        const engine::Vector2 centre((c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f);
        t.world().input().pointerDown(centre);
        t.Step();
        t.world().input().pointerUp(centre);
        t.Step();
    }
    /// Steps until the HUD is open again in a freshly loaded gameplay scene.
    bool Reloaded(int frames) {
        const engine::SceneId before = t.world().scenes().activeScene();
        return t.StepUntil([&] { return t.world().scenes().activeScene() != before && HudOpen(); }, frames);
    }
    /// The level the gameplay scene built, as stored levels are numbered.
    bool BuiltLevelIs(int level) {
        const LevelSpawner* spawner = t.world().findObjectOfType<LevelSpawner>();
        const auto& levels = DataManager::Instance(t.world())->levels;
        return spawner && spawner->currentLevel && level < static_cast<int>(levels.size()) &&
               engine::toJson(*spawner->currentLevel) == engine::toJson(levels[static_cast<std::size_t>(level)]);
    }
    /// "provider:name level placement" of every analytics row since the fail screen opened.
    std::vector<std::string> Rows() {
        NLX::Sdk::AnalyticsSdk::Of(t.world()).Drain();
        std::vector<std::string> out;
        const auto calls = AnalyticsRecorder::Of(t.world())->Calls();
        for (std::size_t i = mark; i < calls.size(); ++i) {
            std::string row = calls[i].provider + ":" + calls[i].name;
            for (const auto& p : calls[i].params) {
                if (p.key == "level") row += " " + std::to_string(std::get<std::int64_t>(p.value));
                if (p.key == "placement") row += " " + std::get<std::string>(p.value);
            }
            out.push_back(row);
        }
        return out;
    }
};

}  // namespace

TEST(EndScreensScenario, SkippingWithAWatchedVideoLoadsTheNextLevelOnce) {
    Played g(1.0f);
    g.Finish(false);
    g.Tap(UIID::UICFail, "SkipLevelButton");
    EXPECT_FALSE(g.Ui().IsOpenedUI(UIID::UICFail));
    g.t.Step(60);
    EXPECT_EQ(g.Level(), kLostLevel) << "nothing moves on while the video plays";
    EXPECT_TRUE(g.t.mobileAds().Network().Overlay().has_value());
    ASSERT_TRUE(g.Reloaded(60 * 8));
    EXPECT_EQ(g.Level(), kLostLevel + 1);
    EXPECT_TRUE(g.BuiltLevelIs(kLostLevel + 1));
    g.t.Step(60 * 3);
    EXPECT_EQ(g.Level(), kLostLevel + 1) << "one skip, one level";
    const std::vector<std::string> rows = g.Rows();
    const std::vector<std::string> expected = {
        "analytics:level_lose 1",
        "attribution:rewarded_video_show",
        "analytics:rewarded_video_show 1 LoseLevel",
        "analytics:watch_ad_rewarded 2 LoseLevel",
    };
    ASSERT_GE(rows.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(rows.begin(), rows.begin() + 4), expected);
}

TEST(EndScreensScenario, SkippingWithoutAVideoReloadsTheSameLevel) {
    Played g(0.0f);
    g.Finish(false);
    g.Tap(UIID::UICFail, "SkipLevelButton");
    ASSERT_TRUE(g.Reloaded(60 * 4));
    EXPECT_EQ(g.Level(), kLostLevel);
    EXPECT_TRUE(g.BuiltLevelIs(kLostLevel));
    const std::vector<std::string> rows = g.Rows();
    const std::vector<std::string> expected = {
        "analytics:level_lose 1",
        "attribution:rewarded_video_show",
        "analytics:rewarded_video_show 1 LoseLevel",
    };
    ASSERT_GE(rows.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(rows.begin(), rows.begin() + 3), expected);
    for (const std::string& row : rows) EXPECT_EQ(row.find("watch_ad_rewarded"), std::string::npos) << row;
}

TEST(EndScreensScenario, AWatchedRewardPaysTheArrowsAmountAfterTheNextLevelHasLoaded) {
    Played g(1.0f, kWonLevel);
    g.Finish(true);
    EXPECT_EQ(g.Level(), kWonLevel + 1) << "a won level moves the player on when its screen opens";
    g.t.mobileAds().Network().Config().adLength = 5.0f;  // longer than the reload
    RewardEndgame* reward = g.Ui().FindUI<WinCanvas>(UIID::UICVictory)->rewardEndgame;
    const int gold = DataManager::Instance(g.t.world())->playerData.gold;
    g.Tap(UIID::UICVictory, "RewardButton");
    const int offered = reward->goldEarn;
    EXPECT_GE(offered, 100);
    EXPECT_LE(offered, 250);
    ASSERT_TRUE(g.Reloaded(60 * 4)) << "the next level loads behind the video";
    EXPECT_TRUE(g.BuiltLevelIs(kWonLevel + 1));
    EXPECT_EQ(DataManager::Instance(g.t.world())->playerData.gold, gold) << "nothing is paid before the video ends";
    ASSERT_TRUE(g.t.StepUntil([&] { return !g.t.mobileAds().Network().Overlay(); }, 60 * 6));
    g.t.Step(2);
    EXPECT_EQ(DataManager::Instance(g.t.world())->playerData.gold, gold + offered);
    const std::vector<std::string> expected = {
        "attribution:rewarded_video_show",
        "analytics:rewarded_video_show 7 WinLevel",
        "analytics:level_win 7",
        "analytics:coin_earn",
        "analytics:watch_ad_rewarded 7 WinLevel",
    };
    std::vector<std::string> rows = g.Rows();
    std::erase_if(
        rows, [&](const std::string& r) { return std::find(expected.begin(), expected.end(), r) == expected.end(); });
    EXPECT_EQ(rows, expected);
}

TEST(EndScreensScenario, DecliningPaysTheBasePayoutAndShowsAnInterstitial) {
    Played g(1.0f, kWonLevel);
    g.Finish(true);
    const int gold = DataManager::Instance(g.t.world())->playerData.gold;
    g.t.Step(60 * 2 + 5);  // "No, thanks" is offered after two seconds
    g.Tap(UIID::UICVictory, "NoThankButton");
    EXPECT_EQ(DataManager::Instance(g.t.world())->playerData.gold, gold + 50);
    EXPECT_TRUE(g.t.mobileAds().Network().Overlay().has_value()) << "the interstitial is on screen";
    ASSERT_TRUE(g.Reloaded(60 * 6));
    EXPECT_TRUE(g.BuiltLevelIs(kWonLevel + 1));
    const std::vector<std::string> rows = g.Rows();
    const std::vector<std::string> expected = {
        "analytics:level_win 7",
        "attribution:Interstitial_show",
        "analytics:Interstitial_show 7 WinLevel",
        "analytics:watch_ad_inter 7 WinLevel",
    };
    ASSERT_GE(rows.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(rows.begin(), rows.begin() + 4), expected);
}
