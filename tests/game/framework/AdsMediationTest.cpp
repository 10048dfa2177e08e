// The mediation base as the providers drive it: persisted user flags, the capped back-off of
// failed loads, the show cycle with its callbacks, the reward flag and ResumeFromAds.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/log/Log.h"
#include "engine/store/Store.h"
#include "game/framework/ads/AdsManager.h"
#include "game/framework/ads/AdsMediation.h"
#include "game/framework/ads/MainThreadDispatcher.h"
#include "tests/game/framework/FrameworkTestWorld.h"

using namespace frameworktest;
using NLX::AdsLibrary;
using NLX::Ads::AdsManager;
using NLX::Ads::AdsMediation;
using NLX::Ads::AdsType;
using NLX::Sdk::AdFormat;

namespace {

// Creates the dispatcher and the manager inside a build scope that closes before the manager is
// looked up and initialised. Callers dereference Provider() straight away, so the settings they
// pass must select an ads library.
AdsManager& StartAds(TestWorld& t) {
    {
        engine::World::BuildScope scope(t.world());
        t.world().createObject("MainThreadDispatcher").addComponent<NLX::Ads::MainThreadDispatcher>();
        t.world().createObject("AdsManager").addComponent<AdsManager>();
    }
    AdsManager& m = *AdsManager::Instance(t.world());
    m.Initialize();
    return m;
}

// Keeps the recorded order and includes requests that failed, so the difference between two
// neighbours is the delay before a retry.
std::vector<double> LoadTimes(NLX::Sdk::AdStandIn& network, AdFormat format) {
    std::vector<double> out;
    for (const auto& r : network.Loads())
        if (r.format == format) out.push_back(r.time);
    return out;
}

}  // namespace

TEST(AdsUserFlags, FirstReadsGiveTheDefaultsAndTheSetterStoresTheText) {
    TestWorld t(AdsSettings(AdsLibrary::MaxMediation));
    AdsMediation& ads = *StartAds(t).Provider();
    EXPECT_TRUE(ads.IsEnableAds());
    EXPECT_FALSE(ads.IsConsentAds());
    // Calling with an argument sets the flag. The stored text is capitalised ("True", "False"),
    // and the getter returns the new value afterwards.
    ads.IsConsentAds(true);
    EXPECT_EQ(t.world().store().getString("User_Setting_Consent_Ads"), "True");
    EXPECT_TRUE(ads.IsConsentAds());
    ads.IsEnableAds(false);
    EXPECT_EQ(t.world().store().getString("User_Setting_Enable_Ads"), "False");
}

TEST(AdsUserFlags, StoredTextsParseAndAreCachedAfterTheFirstRead) {
    TestWorld t(AdsSettings(AdsLibrary::MaxMediation));
    // The texts have to be in the store before StartAds, because the first read is cached and
    // starting the provider already reads the consent flag. Surrounding blanks, the newline and
    // mixed case must not stop them from parsing.
    t.world().store().setString("User_Setting_Enable_Ads", "  FALSE\n");
    t.world().store().setString("User_Setting_Consent_Ads", "tRuE");
    AdsMediation& ads = *StartAds(t).Provider();
    EXPECT_FALSE(ads.IsEnableAds());
    EXPECT_TRUE(ads.IsConsentAds());
    t.world().store().setString("User_Setting_Consent_Ads", "false");
    EXPECT_TRUE(ads.IsConsentAds()) << "later reads return the cache";
}

TEST(AdsUserFlags, ADamagedTextFallsBackToTheDefaultWithOneLine) {
    TestWorld t(AdsSettings(AdsLibrary::MaxMediation));
    t.world().store().setString("User_Setting_Consent_Ads", "yes please");
    AdsMediation& ads = *StartAds(t).Provider();  // starting the provider reads the consent flag
    EXPECT_FALSE(ads.IsConsentAds());
    // The flag has now been read three times, counting the read at start. One error line in total
    // shows that the default was cached and the damaged text was not parsed again.
    EXPECT_FALSE(ads.IsConsentAds());
    EXPECT_EQ(t.world().log().errorCount(), 1u);
    EXPECT_EQ(t.world().log().count("User_Setting_Consent_Ads: \"yes please\" is not a boolean text"), 1u);
}

TEST(AdsRetry, DelayDoublesUpToSixtyFourSeconds) {
    const std::pair<int, float> table[] = {{1, 2.0f},  {2, 4.0f},  {3, 8.0f},  {4, 16.0f},
                                           {5, 32.0f}, {6, 64.0f}, {7, 64.0f}, {40, 64.0f}};
    // The delay is two to the power of the attempt, with the attempt capped at 6: attempt 5 gives
    // 32 s, attempt 6 gives 64 s, and 7 or 40 stay there. These powers of two are exact as floats,
    // so plain equality is enough.
    for (auto [attempt, seconds] : table) EXPECT_EQ(AdsMediation::RetryDelay(attempt), seconds) << attempt;
}

TEST(AdsRetry, FailedLoadsRetryAfterTwoFourEightAndASuccessResets) {
    NLX::NLXSettingConfig s = AdsSettings(AdsLibrary::MaxMediation);
    s.adType = AdsType::Interstitial;
    TestWorld t(s);
    auto& network = t.mediation().Network();
    // The first three requests fail and the fourth fills. With waits of 2, 4 and 8 s the requests
    // fall at about 0, 2, 6 and 14 s.
    network.Config().loadFailures = 3;
    AdsMediation& ads = *StartAds(t).Provider();

    // The limit is 20 simulated seconds, which leaves room for the 14 s of back-off.
    ASSERT_TRUE(t.StepUntil([&] { return ads.IsInterstitialAvailable(); }, 60 * 20));
    // The success has to clear the counter; the second half of the test depends on that when it
    // expects a 2 s wait again.
    EXPECT_EQ(ads.retryInterAttempt, 0);
    std::vector<double> times = LoadTimes(network, AdFormat::Interstitial);
    ASSERT_EQ(times.size(), 4u);
    const double expected[] = {2.0, 4.0, 8.0};
    // A retry can only go out on a frame, so the gap may miss the exact delay by up to one and a
    // half frames, 25 ms.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(times[i + 1] - times[i], expected[i], 1.5 * kFrame) << "retry " << i + 1;
    EXPECT_EQ(t.world().log().count("==============INTER LOAD FAIL==============="), 3u);
    EXPECT_EQ(t.world().log().count("==============INTER LOAD SUCCESS==============="), 1u);

    // Show and close; the reload after the close fails once and waits 2 s again, not 16.
    network.Config().loadFailures = 1;
    bool closed = false;
    ads.ShowInterstitialAds("Retry", [&] { closed = true; });
    ASSERT_TRUE(t.StepUntil([&] { return closed; }));
    // Five seconds cover one 2 s wait. If the counter had kept its old value, the fourth failure
    // would wait 16 s and this would run out of frames.
    ASSERT_TRUE(t.StepUntil([&] { return ads.IsInterstitialAvailable(); }, 60 * 5));
    times = LoadTimes(network, AdFormat::Interstitial);
    // Four requests from the first half, the reload that failed and its retry make six, so the new
    // delay lies between indexes 4 and 5.
    ASSERT_EQ(times.size(), 6u);
    EXPECT_NEAR(times[5] - times[4], 2.0, 1.5 * kFrame);
}

TEST(AdsShowCycle, RewardThenCloseAnswersTrueAndTheNextShowStartsFalse) {
    // Both providers inherit the show cycle from the same base, so one body checks them, each in a
    // fresh world.
    for (AdsLibrary library : {AdsLibrary::MaxMediation, AdsLibrary::Admob}) {
        SCOPED_TRACE(library == AdsLibrary::Admob ? "mobile ads provider" : "mediation provider");
        NLX::NLXSettingConfig s = AdsSettings(library);
        s.adType = AdsType::RewardedVideo;
        TestWorld t(s);
        AdsMediation& ads = *StartAds(t).Provider();
        // This is a reference to the world's own flag, so the later loads see changes made by the
        // show and by the close.
        std::atomic<bool>& resume = AdsMediation::ResumeFromAds(t.world());
        ASSERT_TRUE(t.StepUntil([&] { return ads.IsRewardVideoAvailable(); }));

        // A list instead of a single bool also catches a callback that runs twice: two entries
        // would not equal the expected one.
        std::vector<bool> answers;
        ads.ShowRewardedVideo("WinLevel", [&](bool r) { answers.push_back(r); });
        EXPECT_TRUE(resume.load()) << "the app-open ads must not show over a rewarded video";
        ASSERT_TRUE(t.StepUntil([&] { return !answers.empty(); }));
        EXPECT_EQ(answers, std::vector<bool>{true});
        EXPECT_FALSE(resume.load());
        // The reward flag must be down again once the answer is given, or the next show, closed
        // early, would also report a reward.
        EXPECT_FALSE(ads.GotReward());

        // The user closes the next one before its end: no reward.
        auto& network = library == AdsLibrary::Admob ? t.mobileAds().Network() : t.mediation().Network();
        // This closes the one-second ad a quarter of the way through, before the reward is earned.
        // QuickAds sets the value to -1 and lets the ad close by itself, which is why the first
        // show was rewarded.
        network.Config().userClosesAt = 0.25f;
        // The close of the first ad started another load, and a show before it arrives would
        // answer false for the wrong reason.
        ASSERT_TRUE(t.StepUntil([&] { return ads.IsRewardVideoAvailable(); }));
        ads.ShowRewardedVideo("WinLevel", [&](bool r) { answers.push_back(r); });
        ASSERT_TRUE(t.StepUntil([&] { return answers.size() == 2; }));
        EXPECT_EQ(answers, (std::vector<bool>{true, false}));
    }
}

TEST(AdsShowCycle, AShowFailureIsReportedLikeAClose) {
    for (AdsLibrary library : {AdsLibrary::MaxMediation, AdsLibrary::Admob}) {
        SCOPED_TRACE(library == AdsLibrary::Admob ? "mobile ads provider" : "mediation provider");
        NLX::NLXSettingConfig s = AdsSettings(library);
        s.adType = AdsType::Interstitial | AdsType::RewardedVideo;
        TestWorld t(s);
        AdsMediation& ads = *StartAds(t).Provider();
        ASSERT_TRUE(t.StepUntil([&] { return ads.IsInterstitialAvailable() && ads.IsRewardVideoAvailable(); }));
        auto& network = library == AdsLibrary::Admob ? t.mobileAds().Network() : t.mediation().Network();
        // Two failures are needed because the two shows below take one each.
        network.Config().showFailures = 2;

        // A counter, not a bool, so that a second close callback would keep the condition below
        // from holding and the wait would fail.
        int closes = 0;
        std::optional<bool> reward;
        ads.ShowInterstitialAds("WinLevel", [&] { ++closes; });
        ads.ShowRewardedVideo("WinLevel", [&](bool r) { reward = r; });
        ASSERT_TRUE(t.StepUntil([&] { return closes == 1 && reward.has_value(); }));
        EXPECT_FALSE(*reward);
        // A show raises this flag, so the failure path has to lower it as the close path does, or
        // it would stay raised with no ad on screen.
        EXPECT_FALSE(AdsMediation::ResumeFromAds(t.world()).load());
        // Failing to show starts the next load at once.
        ASSERT_TRUE(t.StepUntil([&] { return ads.IsInterstitialAvailable() && ads.IsRewardVideoAvailable(); }));
    }
}

TEST(AdsShowCycle, NothingLoadedAnswersAtOnce) {
    NLX::NLXSettingConfig s = AdsSettings(AdsLibrary::MaxMediation);
    s.adType = AdsType::Interstitial | AdsType::RewardedVideo;
    TestWorld t(s);
    // With a fill rate of zero no request brings an ad, so both formats stay unavailable for the
    // whole test.
    t.mediation().Network().Config().fillRate = 0.0f;
    AdsMediation& ads = *StartAds(t).Provider();
    // A few frames let the SDK start and the first requests come back empty before the shows are
    // tried.
    t.Step(5);
    bool closed = false;
    std::optional<bool> reward;
    bool failed = false;
    ads.ShowInterstitialAds("Retry", [&] { closed = true; });
    ads.ShowRewardedVideo("StartLevel", [&](bool r) { reward = r; });
    // No frame has run since the calls, so both callbacks must have been called from inside the
    // show methods.
    EXPECT_TRUE(closed);
    ASSERT_TRUE(reward.has_value());
    EXPECT_FALSE(*reward);
    // Cleared because the two-argument call above set it; otherwise the check that the close
    // callback stays silent would prove nothing.
    closed = false;
    ads.ShowInterstitialAds(
        "Retry", [&] { closed = true; }, [&] { failed = true; });
    EXPECT_TRUE(failed) << "the three-argument form calls its fail callback instead";
    EXPECT_FALSE(closed);
    EXPECT_FALSE(AdsMediation::ResumeFromAds(t.world()).load());
}
