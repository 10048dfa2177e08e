// Headless runs through the two front doors, the way the end-of-match screens and the HUD use
// them, after a real first loading: ads on the mobile-ads stand-in (events from its thread), and
// the analytics rows each call leaves.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Ui.h"
#include "engine/ui/Widgets.h"
#include "game/framework/ads/AdsManager.h"
#include "game/framework/ads/AdsMediation.h"
#include "game/framework/analytics/AnalysticManager.h"
#include "game/framework/sdk/AdViews.h"
#include "game/framework/sdk/AnalyticsRecorder.h"
#include "tests/game/framework/FrameworkTestWorld.h"
#include "tests/scenario/WiringCheck.h"

using namespace frameworktest;
using NLX::Ads::AdsManager;
using NLX::Analystic::AnalysticManager;
using NLX::Sdk::AnalyticsRecorder;

namespace {

constexpr int kLevel = 12;

/// The authored game set-up, with the stand-in's fill chosen by the test; the first loading has
/// run out and its app-open ad is gone.
struct Played {
    // Fill and ad length go in through the callback given to Boot, because the first loading may
    // already request ads. A fill of 1 lets requests succeed and 0 makes them come back empty. The
    // body then steps the world past the loading before it takes any pointers.
    explicit Played(float fill)
        : b(std::nullopt, {}, [fill](TestWorld& t) {
              auto& c = t.mobileAds().Network().Config();
              c.adLength = 3.0f;
              c.fillRate = fill;
          }) {
        EXPECT_TRUE(b.t.StepUntil([&] { return b.Scene() == "Startup"; }, 60 * 8));
        // This also holds when no start-up ad came up, as in a run with fill 0.
        EXPECT_TRUE(b.t.StepUntil([&] { return !b.t.mobileAds().Network().Overlay(); }, 60 * 5));
        ads = AdsManager::Instance(b.t.world());
        analytics = AnalysticManager::Instance(b.t.world());
        NLX::Sdk::AnalyticsSdk::Of(b.t.world()).Drain();  // the dependency check has answered
        // Read last, after the drain, so that rows from loading stay out of Rows(). If set-up left
        // 3 rows, mark is 3 and Rows() starts at index 3.
        mark = AnalyticsRecorder::Of(b.t.world())->Calls().size();
    }
    /// "provider:name" of every row since the set-up.
    std::vector<std::string> Rows() {
        // Rows keep their recorded order, and the tests compare the entire list, so an extra,
        // missing or swapped row fails them.
        std::vector<std::string> out;
        const auto calls = AnalyticsRecorder::Of(b.t.world())->Calls();
        for (std::size_t i = mark; i < calls.size(); ++i) out.push_back(calls[i].provider + ":" + calls[i].name);
        return out;
    }
    // Finds the ad by its sort order, not by name. Null means that no ad canvas is up, which the
    // tests use as proof that it has closed.
    engine::Canvas* OverlayCanvas() {
        for (engine::Canvas* c : b.t.world().ui().canvasesInDrawOrder())
            if (c->sortOrder() == NLX::Sdk::kAdOverlaySortOrder) return c;
        return nullptr;
    }

    // Must stay declared before wiring: members are built in declaration order and wiring's
    // initializer uses b's world. Destruction runs in reverse, so wiring goes while that world
    // still exists.
    Boot b;
    scenario::WiringCheck wiring{b.t.world()};
    AdsManager* ads = nullptr;
    AnalysticManager* analytics = nullptr;
    std::size_t mark = 0;
};

}  // namespace

TEST(AdsScenario, WithFillTheRewardedVideoAnswersTrueOnceWatchedToItsEnd) {
    Played p(1.0f);
    // Even with full fill the ad has to load first, and its events come from another thread, hence
    // the wait.
    ASSERT_TRUE(p.b.t.StepUntil([&] { return p.ads->Provider()->IsRewardVideoAvailable(); }));

    // The win screen's multiplied reward.
    std::optional<bool> answer;
    p.analytics->Log_RewardedAdsShow(kLevel, "WinLevel");
    // The optional keeps "not answered yet" apart from "answered false". The coin and success rows
    // are logged inside the callback, so they appear only after a true answer.
    p.ads->ShowRewardedVideo("WinLevel", [&](bool r) {
        answer = r;
        if (r) {
            p.analytics->Log_CoinEarn(250, "WinLevel");
            p.analytics->Log_RewardedAdsSuccessed(kLevel, "WinLevel");
        }
    });
    // Checked before any step, so the flag has to be raised within the show call itself.
    EXPECT_TRUE(NLX::Ads::AdsMediation::ResumeFromAds(p.b.t.world()).load());
    p.b.t.Step(3);
    engine::Canvas* overlay = p.OverlayCanvas();
    ASSERT_NE(overlay, nullptr) << "the ad is on screen above every game canvas";
    auto texts = overlay->gameObject().getComponentsInChildren<engine::Text>();
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](auto* t) { return t->text() == "Advertisement"; }));
    auto* close = overlay->gameObject().getComponentInChildren<engine::Button>();
    ASSERT_NE(close, nullptr);
    EXPECT_FALSE(close->isInteractable()) << "a rewarded ad cannot be closed before its end";

    // With the 3 steps above this makes 123, about 2.05 s at 60 steps a second, still short of the
    // 3 s ad length. The next wait allows 120 more, up to about 4.05 s, which covers its end.
    p.b.t.Step(60 * 2);
    EXPECT_FALSE(answer.has_value()) << "no answer while the ad runs";
    ASSERT_TRUE(p.b.t.StepUntil([&] { return answer.has_value(); }, 60 * 2));
    EXPECT_TRUE(*answer);
    EXPECT_EQ(p.OverlayCanvas(), nullptr);
    EXPECT_FALSE(NLX::Ads::AdsMediation::ResumeFromAds(p.b.t.world()).load());
    // Three log calls give four rows, since the show event is recorded for both attribution and
    // analytics.
    EXPECT_EQ(p.Rows(), (std::vector<std::string>{"attribution:rewarded_video_show", "analytics:rewarded_video_show",
                                                  "analytics:coin_earn", "analytics:watch_ad_rewarded"}));
}

TEST(AdsScenario, WithFillTheInterstitialCallsBackWhenClosed) {
    Played p(1.0f);
    ASSERT_TRUE(p.b.t.StepUntil([&] { return p.ads->Provider()->IsInterstitialAvailable(); }));
    // The win screen's "no thanks": level win, then the interstitial between its two events.
    bool closed = false;
    p.analytics->Log_LevelWin(kLevel, 41.5f);
    p.analytics->Log_IntersitialAdsShow(kLevel, "WinLevel");
    p.ads->ShowInterstitial("WinLevel", [&] { closed = true; });
    // Logged straight after the show call, without waiting for the close callback, so this row
    // exists while the ad is still up.
    p.analytics->Log_IntersitialAdsSuccessed(kLevel, "WinLevel");
    p.b.t.Step(3);
    EXPECT_FALSE(closed);
    EXPECT_NE(p.OverlayCanvas(), nullptr);
    ASSERT_TRUE(p.b.t.StepUntil([&] { return closed; }, 60 * 5));
    EXPECT_EQ(p.Rows(), (std::vector<std::string>{"analytics:level_win", "attribution:Interstitial_show",
                                                  "analytics:Interstitial_show", "analytics:watch_ad_inter"}));
}

// No world step separates a show call from the check of its answer, so both callbacks must run
// before the call returns.
TEST(AdsScenario, WithoutFillEveryRequestIsAnsweredAtOnce) {
    Played p(0.0f);
    ASSERT_FALSE(p.ads->Provider()->IsRewardVideoAvailable());

    // The fail screen's level skip, then its retry.
    std::optional<bool> answer;
    p.analytics->Log_RewardedAdsShow(kLevel, "LoseLevel");
    p.ads->ShowRewardedVideo("LoseLevel", [&](bool r) { answer = r; });
    ASSERT_TRUE(answer.has_value());
    // False means no reward, so no coin or success row follows in the list below.
    EXPECT_FALSE(*answer);

    bool closed = false;
    p.analytics->Log_LevelLose(kLevel, 20.0f);
    p.analytics->Log_IntersitialAdsShow(kLevel, "LoseLevel");
    p.ads->ShowInterstitial("LoseLevel", [&] { closed = true; });
    p.analytics->Log_IntersitialAdsSuccessed(kLevel, "LoseLevel");
    EXPECT_TRUE(closed);
    EXPECT_EQ(p.OverlayCanvas(), nullptr);
    EXPECT_FALSE(NLX::Ads::AdsMediation::ResumeFromAds(p.b.t.world()).load());
    EXPECT_EQ(p.Rows(), (std::vector<std::string>{"attribution:rewarded_video_show", "analytics:rewarded_video_show",
                                                  "analytics:level_lose", "attribution:Interstitial_show",
                                                  "analytics:Interstitial_show", "analytics:watch_ad_inter"}));
}

// Builds Boot directly because Played passes a default world configuration, and this case needs a
// windowed one.
TEST(AdsScenario, ThePlayerClosesAnInterstitialWithItsButton) {
    engine::WorldConfig windowed;
    windowed.headless = false;  // no scripted user: the close button is the only way out
    Boot b(std::nullopt, windowed, [](TestWorld& t) { t.mobileAds().Network().Config().fillRate = 1.0f; });
    ASSERT_TRUE(b.t.StepUntil([&] { return b.Scene() == "Startup"; }, 60 * 8));
    auto& network = b.t.mobileAds().Network();
    if (network.Overlay()) {  // the start-up app-open ad waits for the player too
        // A close click has no effect until closeEnabled is set, as the check further down shows,
        // so the wait must come before the click.
        b.t.StepUntil([&] { return network.Overlay()->closeEnabled; });
        network.ClickClose();
    }
    AdsManager* ads = AdsManager::Instance(b.t.world());
    ASSERT_TRUE(b.t.StepUntil([&] { return ads->Provider()->IsInterstitialAvailable(); }));
    bool closed = false;
    ads->ShowInterstitial("CloseSetting", [&] { closed = true; });
    ASSERT_TRUE(b.t.StepUntil([&] { return network.Overlay().has_value(); }, 10));
    network.ClickClose();
    EXPECT_TRUE(network.Overlay().has_value()) << "the button is disabled at first";
    ASSERT_TRUE(b.t.StepUntil([&] { return network.Overlay()->closeEnabled; }, 60 * 2));
    // Leaves the ad alone for 180 more steps after its button is enabled, to show that it does not
    // close by itself.
    b.t.Step(60 * 3);
    EXPECT_FALSE(closed) << "nobody pressed it";
    engine::Button* button = nullptr;
    for (engine::Canvas* c : b.t.world().ui().canvasesInDrawOrder())
        if (c->sortOrder() == NLX::Sdk::kAdOverlaySortOrder)
            button = c->gameObject().getComponentInChildren<engine::Button>();
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isInteractable());
    // Clicks the real widget instead of calling ClickClose(), so the path from the button to the
    // close callback is covered too.
    button->click();
    ASSERT_TRUE(b.t.StepUntil([&] { return closed; }, 10));
}
