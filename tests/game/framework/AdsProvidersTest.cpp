// The two providers on their SDK stand-ins: what each sets up after the SDK starts, the mobile
// ads provider's hand-off from the SDK thread, banners, test mode and the log lines of each.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/log/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Ui.h"
#include "engine/ui/Widgets.h"
#include "game/framework/ads/AdsAdmob.h"
#include "game/framework/ads/AdsManager.h"
#include "game/framework/ads/AdsMaxMediation.h"
#include "game/framework/ads/MainThreadDispatcher.h"
#include "game/framework/sdk/AdViews.h"
#include "tests/game/framework/FrameworkTestWorld.h"

using namespace frameworktest;
using NLX::AdsLibrary;
using NLX::Ads::AdsManager;
using NLX::Ads::AdsType;
using NLX::Sdk::AdFormat;

namespace {

// Provider may be a concrete class or the shared AdsMediation base, since the cast is dynamic.
// Leaving the dispatcher out changes nothing else in the set-up, which lets a test isolate what
// depends on it.
template <class Provider>
Provider& StartProvider(TestWorld& t, bool withDispatcher = true) {
    {
        engine::World::BuildScope scope(t.world());
        if (withDispatcher)
            t.world().createObject("MainThreadDispatcher").addComponent<NLX::Ads::MainThreadDispatcher>();
        t.world().createObject("AdsManager").addComponent<AdsManager>();
    }
    AdsManager& m = *AdsManager::Instance(t.world());
    m.Initialize();
    auto* p = dynamic_cast<Provider*>(m.Provider());
    EXPECT_NE(p, nullptr);
    return *p;
}

// Counts requests and not fills, since Loads() also holds the failed ones. The comparison adds 1
// for a match and 0 otherwise.
std::size_t LoadsOf(NLX::Sdk::AdStandIn& network, AdFormat format) {
    std::size_t n = 0;
    for (const auto& r : network.Loads()) n += r.format == format;
    return n;
}

// Builds the provider's log line: the key wrapped in a green colour tag, one space, then the
// message. Counts match on this text, so key and message must be spelled exactly as the provider
// writes them, trailing blanks included.
std::string Keyed(const char* key, const char* mess) { return std::string("<color=green>") + key + "</color> " + mess; }

}  // namespace

TEST(AdsAdmob, StartsTheFormatsOfAdTypeAndMakesTheBannerOnItsFirstShow) {
    NLX::NLXSettingConfig s = AdsSettings(AdsLibrary::Admob);
    // Interstitial is left out on purpose, so its request count has to stay at zero below.
    s.adType = AdsType::Banner | AdsType::RewardedVideo;
    TestWorld t(s);
    auto& admob = StartProvider<NLX::Ads::AdsAdmob>(t);
    auto& network = t.mobileAds().Network();
    EXPECT_EQ(admob.rewardedVideoId, "test/rewarded") << "unit identifiers come from the settings";
    EXPECT_EQ(t.mobileAds().GetRequestConfiguration().testDeviceIds,
              std::vector<std::string>{NLX::Ads::kAdmobTestDeviceId});
    // Everything checked so far was set while the provider started; the load requests need some
    // frames, because the SDK has to finish starting first.
    t.Step(5);
    EXPECT_EQ(LoadsOf(network, AdFormat::Rewarded), 1u);
    EXPECT_EQ(LoadsOf(network, AdFormat::Interstitial), 0u);
    EXPECT_EQ(LoadsOf(network, AdFormat::Banner), 0u);
    // Banner is among the enabled formats, yet there is neither an object nor a request until
    // something asks to show it.
    EXPECT_EQ(admob.BannerObject(), nullptr);

    admob.ShowBannerAds(NLX::Ads::BannerAdsPosition::BOTTOM);
    ASSERT_NE(admob.BannerObject(), nullptr);
    // No frame has passed since the show, so the request is sent from within the call that creates
    // the banner.
    EXPECT_EQ(LoadsOf(network, AdFormat::Banner), 1u);
    EXPECT_EQ(admob.BannerObject()->Position(), NLX::Sdk::AdPosition::Bottom);
    t.Step(2);
    EXPECT_TRUE(admob.BannerObject()->OnScreen()) << "shown once it has loaded";
    // On screen means a strip along the bottom edge of the window, above the game's canvases.
    engine::Canvas* strip = nullptr;
    // The banner's canvas is recognised by its reserved sort order, as nothing else identifies it
    // here.
    for (engine::Canvas* c : t.world().ui().canvasesInDrawOrder())
        if (c->sortOrder() == NLX::Sdk::kBannerSortOrder) strip = c;
    ASSERT_NE(strip, nullptr);
    auto* image = strip->gameObject().getComponentInChildren<engine::Image>();
    ASSERT_NE(image, nullptr);
    // Corner 0 is expected at the window's origin and corner 3 at its full width, which together
    // describe a strip along the bottom edge. Half a pixel of tolerance absorbs rounding.
    const auto corners = image->rectTransform().screenCorners();
    EXPECT_NEAR(corners[0].y, 0.0f, 0.5f);
    EXPECT_NEAR(corners[0].x, 0.0f, 0.5f);
    EXPECT_NEAR(corners[3].x, static_cast<float>(t.world().config().screenWidth), 0.5f);
    // Hiding takes the banner off the screen but keeps the object, so the next show reuses it: the
    // position stays at the bottom and the request count stays at 1.
    admob.HideBannerAds();
    EXPECT_FALSE(admob.BannerObject()->OnScreen());
    admob.ShowBannerAds(NLX::Ads::BannerAdsPosition::TOP);
    EXPECT_EQ(admob.BannerObject()->Position(), NLX::Sdk::AdPosition::Bottom) << "an existing banner does not move";
    EXPECT_EQ(LoadsOf(network, AdFormat::Banner), 1u);
}

TEST(AdsAdmob, ShowsBeforeAnyRequestStartOneAndAnswerAtOnce) {
    NLX::NLXSettingConfig s = AdsSettings(AdsLibrary::Admob);
    s.adType = AdsType::Banner;  // no full-screen format is set up
    TestWorld t(s);
    auto& admob = StartProvider<NLX::Ads::AdsAdmob>(t);
    t.Step(3);
    // The frames above gave the SDK time to start, so a missing object means that the format was
    // not set up, not that it is still pending.
    ASSERT_EQ(admob.InterstitialObject(), nullptr);
    bool closed = false;
    admob.ShowInterstitialAds("Retry", [&] { closed = true; });
    // With no ad to show, the close callback runs inside the call. The same call creates the
    // interstitial object and starts its first load.
    EXPECT_TRUE(closed);
    EXPECT_NE(admob.InterstitialObject(), nullptr);
    std::optional<bool> reward;
    admob.ShowRewardedVideo("StartLevel", [&](bool r) { reward = r; });
    ASSERT_TRUE(reward.has_value());
    EXPECT_FALSE(*reward);
    EXPECT_NE(admob.RewardedObject(), nullptr);
    t.Step(3);
    // Exactly one request per format: the show that found nothing made it, and no second one was
    // sent alongside.
    EXPECT_EQ(LoadsOf(t.mobileAds().Network(), AdFormat::Interstitial), 1u);
    EXPECT_EQ(LoadsOf(t.mobileAds().Network(), AdFormat::Rewarded), 1u);
}

TEST(AdsAdmob, SdkEventsArriveOnItsThreadAndReachTheGameThroughTheDispatcher) {
    NLX::NLXSettingConfig s = AdsSettings(AdsLibrary::Admob);
    s.adType = AdsType::Interstitial | AdsType::RewardedVideo;
    TestWorld t(s);
    // The single failure is shared by both formats. The log counts below show that the
    // interstitial takes it, so that format goes through a failure and a retry while the rewarded
    // video loads first time.
    t.mobileAds().Network().Config().loadFailures = 1;
    auto& admob = StartProvider<NLX::Ads::AdsAdmob>(t);
    // Remembered here because the test body runs on the thread that ticks the world, the one the
    // game's callback is compared with.
    const std::thread::id main = std::this_thread::get_id();
    std::optional<std::thread::id> handlerThread;
    // 400 frames are about 6.7 s, enough for the 2 s back-off after the failed interstitial.
    ASSERT_TRUE(t.StepUntil([&] { return admob.IsInterstitialAvailable() && admob.IsRewardVideoAvailable(); }, 400));
    auto* dispatcher = NLX::Ads::MainThreadDispatcher::Instance(t.world());
    // The three are the failed interstitial load, its successful retry and the rewarded load.
    EXPECT_GE(dispatcher->RunCount(), 3u) << "load results went through the dispatcher";

    std::optional<bool> answer;
    // The callback notes the thread it runs on, so the comparison with the main thread is made
    // after the fact and not inside the handler.
    admob.ShowRewardedVideo("WinLevel", [&](bool r) {
        answer = r;
        handlerThread = std::this_thread::get_id();
    });
    ASSERT_TRUE(t.StepUntil([&] { return answer.has_value(); }));
    EXPECT_TRUE(*answer);
    EXPECT_EQ(*handlerThread, main) << "the game's callback runs on the main thread";

    auto& log = t.world().log();
    EXPECT_EQ(log.count(Keyed("[ADMOB-Intersitial]", "Failed to load intersitital ads. ")), 1u);
    EXPECT_EQ(log.count(Keyed("[ADMOB-Intersitial]", "Loaded!")), 1u);
    EXPECT_EQ(log.count(Keyed("[ADMOB-RewardedVideo]", "Loaded!")), 2u) << "the close starts the next load";
    EXPECT_EQ(log.count(Keyed("[ADMOB-RewardedVideo]", "Earn reward!")), 1u);
    EXPECT_EQ(log.count(Keyed("[ADMOB-RewardedVideo]", "Close Ads")), 1u);

    bool closed = false;
    // The interstitial loaded before the rewarded show is still available, so it can be shown
    // without waiting again.
    admob.ShowInterstitialAds("WinLevel", [&] { closed = true; });
    ASSERT_TRUE(t.StepUntil([&] { return closed; }));
    EXPECT_EQ(log.count(Keyed("[ADMOB-Intersitial]", "Closed Ads!")), 1u);
}

TEST(AdsAdmob, WithoutADispatcherSdkEventsAreDroppedWithTheDispatchersError) {
    NLX::NLXSettingConfig s = AdsSettings(AdsLibrary::Admob);
    s.adType = AdsType::Interstitial;
    TestWorld t(s);
    auto& admob = StartProvider<NLX::Ads::AdsAdmob>(t, /*withDispatcher=*/false);
    // Loads have no latency in these settings, so ten frames are ample for the SDK to finish one.
    t.Step(10);
    // IsLoaded asks the SDK's object directly, while IsInterstitialAvailable depends on the
    // provider's handler having run. Without a dispatcher the two disagree.
    EXPECT_TRUE(admob.InterstitialObject()->IsLoaded()) << "the SDK did load an ad";
    EXPECT_FALSE(admob.IsInterstitialAvailable()) << "but its handler never ran";
    EXPECT_TRUE(t.world().log().contains("no dispatcher is registered"));
}

TEST(AdsMaxMediation, TestModeKeepsThePlaceholderKeyAndUnits) {
    NLX::NLXSettingConfig s = AdsSettings(AdsLibrary::MaxMediation);
    // The settings still carry a real-looking key, unit names and a top banner. Test mode must
    // ignore them, so the placeholders and the bottom position are expected below.
    s.isTestMode = true;
    s.bannerPosition = NLX::Ads::BannerAdsPosition::TOP;
    TestWorld t(s);
    auto& max = StartProvider<NLX::Ads::AdsMaxMediation>(t);
    t.Step(3);
    EXPECT_TRUE(max.TestMode);
    EXPECT_EQ(t.mediation().StartedWithKey(), "YOUR_OPENADS_ID_ADS_HERE");
    EXPECT_EQ(t.mediation().BannerPlaceOf("YOUR_BANNER_ID_ADS_HERE"), NLX::Sdk::BannerPlace::BottomCenter);
    EXPECT_EQ(LoadsOf(t.mediation().Network(), AdFormat::Interstitial), 1u);
}

TEST(AdsMaxMediation, LiveModeTakesTheSettingsAndShowsTheBannerOnceLoadedWhenWanted) {
    NLX::NLXSettingConfig s = AdsSettings(AdsLibrary::MaxMediation);
    s.bannerPosition = NLX::Ads::BannerAdsPosition::TOP;
    TestWorld t(s);
    // Half a second is 30 frames. That keeps the banner unloaded through the two frames below, so
    // created and shown can be checked separately.
    t.mediation().Network().Config().loadLatency = 0.5f;
    auto& max = StartProvider<NLX::Ads::AdsMaxMediation>(t);
    // The wish to show is remembered: nothing calls ShowBannerAds again, yet the banner appears
    // once it has loaded.
    max.ShowBannerAds(NLX::Ads::BannerAdsPosition::BOTTOM);  // before the SDK is ready
    t.Step(2);
    EXPECT_EQ(t.mediation().StartedWithKey(), "test-sdk-key");
    EXPECT_EQ(t.mediation().BannerPlaceOf("test/banner"), NLX::Sdk::BannerPlace::TopCenter)
        << "created where the settings say, whatever the show asked";
    EXPECT_FALSE(t.mediation().BannerOnScreen("test/banner"));
    // Sixty frames are one second, twice the load latency.
    ASSERT_TRUE(t.StepUntil([&] { return t.mediation().BannerOnScreen("test/banner"); }, 60));
    max.HideBannerAds();
    EXPECT_FALSE(t.mediation().BannerOnScreen("test/banner"));
}

TEST(AdsMaxMediation, InterstitialEventsWriteTheirPlainLines) {
    TestWorld t(AdsSettings(AdsLibrary::MaxMediation));
    auto& max = StartProvider<NLX::Ads::AdsMaxMediation>(t);
    // The ad must be available first, since a show with nothing loaded also calls the close
    // callback and would pass the wait below without displaying anything.
    ASSERT_TRUE(t.StepUntil([&] { return max.IsInterstitialAvailable(); }));
    bool closed = false;
    max.ShowInterstitialAds("CloseCatalogue", [&] { closed = true; });
    ASSERT_TRUE(t.StepUntil([&] { return closed; }));
    // These lines carry no coloured key, unlike the mobile ads provider's, so the bare text is
    // counted.
    for (const char* line :
         {"==============SHOW INTER===============", "==============INTER SHOW SUCCESS==============="})
        EXPECT_EQ(t.world().log().count(line), 1u) << line;
    EXPECT_EQ(t.world().log().count("==============INTER LOAD SUCCESS==============="), 1u)
        << "the reload after the close is still on its way";
}

// Each provider's load results, for either full-screen format, reach the base's handlers: every
// failure counts and backs off (2 s, then 4 s), and the load that fills resets the count and makes
// the ad available.
TEST(AdsProviders, LoadResultsOfEitherFormatDriveTheBaseBackOffAndAvailability) {
    // Pairs a provider with a full-screen format. Four rows cover all the combinations, so a
    // handler wired to the wrong format or missing in one provider shows up under its own trace.
    struct Case {
        AdsLibrary library;
        AdFormat format;
    };
    const Case cases[] = {{AdsLibrary::Admob, AdFormat::Interstitial},
                          {AdsLibrary::Admob, AdFormat::Rewarded},
                          {AdsLibrary::MaxMediation, AdFormat::Interstitial},
                          {AdsLibrary::MaxMediation, AdFormat::Rewarded}};
    for (const Case& c : cases) {
        const bool inter = c.format == AdFormat::Interstitial;
        SCOPED_TRACE(testing::Message() << (c.library == AdsLibrary::Admob ? "mobile ads" : "mediation") << ", "
                                        << (inter ? "interstitial" : "rewarded"));
        NLX::NLXSettingConfig s = AdsSettings(c.library);
        // Only the format under test is enabled; otherwise the other one could use up the failures
        // set below.
        s.adType = inter ? AdsType::Interstitial : AdsType::RewardedVideo;
        TestWorld t(s);
        auto& network = c.library == AdsLibrary::Admob ? t.mobileAds().Network() : t.mediation().Network();
        // Two requests fail and the third fills, so the requests fall at about 0, 2 and 6 s.
        network.Config().loadFailures = 2;
        // The base type is enough, as the checks use nothing that is specific to one provider.
        auto& ads = StartProvider<NLX::Ads::AdsMediation>(t);
        // The format picks the counter and the availability query. Both lambdas read the provider
        // anew on each call, which StepUntil needs in order to see a change.
        auto attempts = [&] { return inter ? ads.retryInterAttempt : ads.retryRewardedAttempt; };
        auto available = [&] { return inter ? ads.IsInterstitialAvailable() : ads.IsRewardVideoAvailable(); };

        // The limits follow the schedule: one second for the first result, three for the 2 s retry
        // and five for the 4 s one. Stopping at each count also shows that the counter rises by
        // one per failure.
        ASSERT_TRUE(t.StepUntil([&] { return attempts() == 1; }, 60));
        EXPECT_FALSE(available());
        ASSERT_TRUE(t.StepUntil([&] { return attempts() == 2; }, 60 * 3));
        EXPECT_FALSE(available());
        ASSERT_TRUE(t.StepUntil(available, 60 * 5));
        // The reset comes with the load that filled, so the next failure would start again at 2 s.
        EXPECT_EQ(attempts(), 0);

        std::vector<double> times;
        for (const auto& r : network.Loads())
            if (r.format == c.format) times.push_back(r.time);
        ASSERT_EQ(times.size(), 3u);
        // Three frames are 50 ms. The mobile ads results travel through the SDK thread and the
        // dispatcher before a back-off can start, which may cost a frame or so.
        EXPECT_NEAR(times[1] - times[0], 2.0, 3 * kFrame);
        EXPECT_NEAR(times[2] - times[1], 4.0, 3 * kFrame);
    }
}
