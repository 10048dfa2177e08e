// The fail screen's level skip in the whole game, headless: the game boots through its first
// loading with the ad stand-ins, a level is lost, and the player taps "Skip level". With a video
// to watch the next level is loaded once it has been watched; without one the same level comes
// back at once. Both leave their analytics rows in the stand-in's record database.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/json/Json.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/store/Store.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/Game.h"
#include "game/core/DataManager.h"
#include "game/core/MatchManager.h"
#include "game/framework/sdk/AnalyticsRecorder.h"
#include "game/framework/sdk/AnalyticsSdk.h"
#include "game/levels/LevelSpawner.h"
#include "game/ui/FailCanvas.h"
#include "game/ui/UIManager.h"
#include "tests/game/framework/FrameworkTestWorld.h"

namespace {

using frameworktest::TestWorld;
using NLX::Sdk::AnalyticsRecorder;

constexpr int kLostLevel = 1;

struct LostLevel {
    TestWorld t;
    std::size_t mark = 0;
    int loads = 0;

    explicit LostLevel(float fill) {
        auto& ads = t.mobileAds().Network().Config();
        ads.fillRate = fill;
        ads.adLength = 2.0f;
        engine::World& w = t.world();
        PlayerData record;
        record.level = kLostLevel;
        w.store().setString("gamedata", engine::toJson(record));
        const std::string first = RegisterGame(w);
        w.scenes().loadScene(first);
        EXPECT_TRUE(t.StepUntil([&] { return HudOpen(); }, 60 * 20)) << "the game never reached its HUD";
        EXPECT_TRUE(t.StepUntil([&] { return !t.mobileAds().Network().Overlay(); }, 60 * 5));
        EXPECT_EQ(Level(), kLostLevel);
        MatchManager::Instance(w)->LoseMatch();
        EXPECT_TRUE(t.StepUntil([&] { return Ui().IsOpenedUI(UIID::UICFail); }, 60 * 2));
        NLX::Sdk::AnalyticsSdk::Of(w).Drain();
        mark = AnalyticsRecorder::Of(w)->Calls().size();
    }

    UIManager& Ui() { return *UIManager::Instance(t.world()); }
    bool HudOpen() { return t.world().scenes().activeSceneName() == "GamePlay" && Ui().IsOpenedUI(UIID::UICGamePlay); }
    int Level() { return DataManager::Instance(t.world())->playerData.level; }

    void TapSkip() {
        FailCanvas* fail = Ui().FindUI<FailCanvas>(UIID::UICFail);
        ASSERT_NE(fail, nullptr);
        const auto c = fail->btn_SkipLevel->gameObject().getComponent<engine::RectTransform>()->screenCorners();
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
    LostLevel g(1.0f);
    g.TapSkip();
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
    LostLevel g(0.0f);
    g.TapSkip();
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
