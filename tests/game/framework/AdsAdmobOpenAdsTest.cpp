// App-open ads: the tier walk on load failures, the start-up showing, the 4-hour age limit by the
// framework's UTC clock, and the foreground return with its exceptions.
#include <gtest/gtest.h>

#include <chrono>

#include "engine/log/Log.h"
#include "game/framework/UtcClock.h"
#include "game/framework/ads/AdsAdmobOpenAds.h"
#include "game/framework/ads/AdsManager.h"
#include "game/framework/ads/AdsMediation.h"
#include "game/framework/ads/MainThreadDispatcher.h"
#include "tests/game/framework/FrameworkTestWorld.h"

using namespace frameworktest;
using namespace std::chrono_literals;
using NLX::AdsLibrary;
using NLX::Ads::AdsAdmobOpenAds;
using NLX::Ads::AdsManager;
using NLX::Sdk::AdFormat;

namespace {

// Sets up a world whose only ad format is app-open, with a chosen fill for each tier and a clock
// the test moves by hand, and starts the component. Construction only begins the first load, so a
// test calls Settle before it looks at the outcome. From there the tests read the log for the
// requests made, the network for the number of showings, and the component for its state. Trips to
// the background are imitated with pause notifications.
struct OpenAdsWorld {
    explicit OpenAdsWorld(std::vector<float> tierFill, bool configOpenApp = true) : t(Settings()) {
        auto& config = t.mobileAds().Network().Config();
        // Tiers count from 1 in the unit names, so tierFill[0] belongs to "test/open/1". A fill of
        // 0 makes that tier's load fail and 1 makes it succeed.
        for (std::size_t i = 0; i < tierFill.size(); ++i)
            config.unitFill.push_back({"test/open/" + std::to_string(i + 1), tierFill[i]});
        clock = NLX::Ultilities::UtcClock::Of(t.world());
        // A fixed starting time makes an ad's age depend on Advance alone, not on the machine's
        // clock.
        clock->Set(std::chrono::system_clock::time_point{} + 1000h);
        // The switch is set before the manager and its app-open component exist, so they see the
        // chosen value from the start.
        AdsAdmobOpenAds::ConfigOpenApp(t.world()) = configOpenApp;
        {
            engine::World::BuildScope scope(t.world());
            t.world().createObject("MainThreadDispatcher").addComponent<NLX::Ads::MainThreadDispatcher>();
            t.world().createObject("AdsManager").addComponent<AdsManager>();
        }
        open = AdsManager::Instance(t.world())->OpenAds();
        open->Initialize();
    }
    static NLX::NLXSettingConfig Settings() {
        // With no provider library, each showing the network counts is an app-open ad.
        NLX::NLXSettingConfig s = AdsSettings(AdsLibrary::None);
        s.adType = NLX::Ads::AdsType::OpenAds;
        return s;
    }
    std::size_t Shows() const { return const_cast<TestWorld&>(t).mobileAds().Network().ShowCount(); }
    bool OverlayUp() { return t.mobileAds().Network().Overlay().has_value(); }
    /// Lets the current load (and anything it sets off) finish.
    void Settle() { t.Step(6); }

    TestWorld t;
    std::shared_ptr<NLX::Ultilities::UtcClock> clock;
    AdsAdmobOpenAds* open = nullptr;
};

}  // namespace

TEST(AdsAdmobOpenAds, Tier1FailsTier2LoadsAndTheStartUpShowingHappens) {
    OpenAdsWorld o({0.0f, 1.0f, 1.0f});
    o.Settle();
    auto& log = o.t.world().log();
    EXPECT_EQ(log.count("<color=green>[Ads]</color> Init AOA!"), 1u);
    EXPECT_EQ(log.count("Start request Open App Ads Tier 1"), 1u);
    EXPECT_EQ(log.count("Start request Open App Ads Tier 2"), 1u);
    // Tier 2 filled, so the walk stops there and tier 3 is not asked, although it would have
    // filled too.
    EXPECT_EQ(log.count("Start request Open App Ads Tier 3"), 0u);
    EXPECT_EQ(log.count("Failed to load the ad. (reason: No fill"), 1u);
    EXPECT_TRUE(log.contains("), tier 1"));
    EXPECT_EQ(o.open->TierIndex(), 1);
    EXPECT_TRUE(o.open->ShowFirstOpen());
    EXPECT_EQ(o.Shows(), 1u);
    EXPECT_TRUE(o.open->IsShowingAd());
    EXPECT_TRUE(log.contains("Displayed app open ad"));
    EXPECT_TRUE(log.contains("Received paid event. (currency: USD, value: 1250"));

    // Dismissed: the ad is dropped and the next request starts at tier 1 again.
    ASSERT_TRUE(o.t.StepUntil([&] { return !o.open->IsShowingAd(); }));
    o.Settle();
    EXPECT_EQ(log.count("Closed app open ad"), 1u);
    // One request came from the start and one from the dismissal. The second goes to tier 1 even
    // though tier 2 supplied the last ad.
    EXPECT_EQ(log.count("Start request Open App Ads Tier 1"), 2u);
    EXPECT_EQ(o.Shows(), 1u) << "the start-up showing happens once";
}

TEST(AdsAdmobOpenAds, AllThreeTiersFailingStopsRequesting) {
    OpenAdsWorld o({0.0f, 0.0f, 0.0f});
    o.Settle();
    // These extra steps give an unwanted retry time to show up. Each tier's count must still be 1
    // afterwards.
    o.t.Step(120);
    auto& log = o.t.world().log();
    for (int tier = 1; tier <= 3; ++tier)
        EXPECT_EQ(log.count("Start request Open App Ads Tier " + std::to_string(tier)), 1u) << tier;
    EXPECT_EQ(log.count("Failed to load the ad."), 3u);
    // The index also reads 1 in the test above, where an ad was loaded, so it cannot tell whether
    // one is held. HasAd can.
    EXPECT_EQ(o.open->TierIndex(), 1);
    EXPECT_FALSE(o.open->HasAd());
    o.t.world().notifyPause(true);
    o.t.world().notifyPause(false);
    o.t.Step(10);
    EXPECT_EQ(o.Shows(), 0u);
}

TEST(AdsAdmobOpenAds, ForegroundReturnShowsOnlyAnAdYoungerThanFourHours) {
    struct Case {
        std::chrono::minutes age;
        bool shows;
    };
    // The limit is exclusive: at 239 minutes the ad is still shown, at exactly 240 it is not. Each
    // case builds its own world, so no ad or clock setting carries over.
    for (Case c : {Case{3h + 59min, true}, Case{4h, false}}) {
        SCOPED_TRACE(c.age.count());
        OpenAdsWorld o({1.0f}, /*configOpenApp=*/false);
        o.Settle();
        ASSERT_TRUE(o.open->HasAd());
        EXPECT_EQ(o.Shows(), 0u) << "with ConfigOpenApp off the first ad waits for a foreground return";
        // Only the UTC clock jumps. The world's frames do not advance, so the ad ages without
        // hours of simulated play.
        o.clock->Advance(c.age);
        o.t.world().notifyPause(true);
        o.t.world().notifyPause(false);
        o.t.Step(2);
        EXPECT_EQ(o.Shows(), c.shows ? 1u : 0u);
    }
}

TEST(AdsAdmobOpenAds, ForegroundReturnShowsNothingFromAFullScreenAdOrOverAnAppOpenAd) {
    OpenAdsWorld o({1.0f}, /*configOpenApp=*/false);
    o.Settle();
    // This is a reference to the world's own flag, so the assignments below take effect in the
    // component at once.
    auto& resume = NLX::Ads::AdsMediation::ResumeFromAds(o.t.world());
    resume = true;
    o.t.world().notifyPause(false);
    o.t.Step(2);
    EXPECT_EQ(o.Shows(), 0u) << "returning from an interstitial or rewarded video";
    // The loaded ad was not used up by the blocked return. Clearing the flag is the only change
    // before the next one, which shows that the flag did the blocking.
    resume = false;
    o.t.world().notifyPause(false);
    o.t.Step(2);
    ASSERT_EQ(o.Shows(), 1u);
    ASSERT_TRUE(o.open->IsShowingAd());
    o.t.world().notifyPause(false);
    o.t.Step(2);
    EXPECT_EQ(o.Shows(), 1u) << "an app-open ad is already on screen";
}

TEST(AdsAdmobOpenAds, APresentationFailureDropsTheAdAndLoadsAnother) {
    OpenAdsWorld o({1.0f});
    // Initialize has already run in the constructor, but the load ends only in Settle, so the
    // setting is in place before the start-up showing. It makes one presentation fail.
    o.t.mobileAds().Network().Config().showFailures = 1;
    o.Settle();
    EXPECT_TRUE(o.t.world().log().contains("Failed to present the ad (reason: "));
    EXPECT_EQ(o.t.world().log().count("Start request Open App Ads Tier 1"), 2u);
    EXPECT_TRUE(o.open->HasAd());
    // The replacement ad is loaded but held back: a failed start-up showing is not repeated with
    // the next ad.
    EXPECT_FALSE(o.open->IsShowingAd());
}
