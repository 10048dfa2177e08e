// The ads manager: which provider and app-open component it creates from the settings, the
// validity check with its log lines, and the answers a refused request gets.
#include <gtest/gtest.h>

#include <optional>

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "game/framework/ads/AdsAdmob.h"
#include "game/framework/ads/AdsAdmobOpenAds.h"
#include "game/framework/ads/AdsManager.h"
#include "game/framework/ads/AdsMaxMediation.h"
#include "game/framework/ads/MainThreadDispatcher.h"
#include "tests/game/framework/FrameworkTestWorld.h"

using namespace frameworktest;
using NLX::AdsLibrary;
using NLX::Ads::AdsManager;
using NLX::Ads::AdsType;

namespace {

// Builds an ads manager from given settings and checks the children it creates, the requests it
// refuses and those it passes to its provider. The helper creates the dispatcher and then the
// manager inside one build scope, in a world that already carries the settings. Creation only
// makes the components, and the ad libraries start when Initialize is called. Requests pass a
// validity check first, so a test reads either the refusal line or the line of the request itself
// from the log.
AdsManager& CreateManager(TestWorld& t) {
    engine::World::BuildScope scope(t.world());
    t.world().createObject("MainThreadDispatcher").addComponent<NLX::Ads::MainThreadDispatcher>();
    return t.world().createObject("AdsManager").addComponent<AdsManager>();
}

struct ProviderCase {
    const char* name;
    bool enableAds;
    // Kept as a number so that a row can combine bits: 3 is 1 and 2 together. The test casts it
    // back to AdsLibrary.
    int library;
    AdsType adType;
    const char* providerObject;  ///< null = no provider
    bool openAds;
};

// When both library bits are set, mediation wins. The app-open component depends on its own type
// bit and on ads being enabled, not on a library, so it can exist without a provider.
const ProviderCase kProviders[] = {
    {"AdmobLibrary", true, 1, AdsType::Banner, "Admob Mediation", false},
    {"MediationLibrary", true, 2, AdsType::Banner, "Max Mediation", false},
    {"BothBitsPickMediation", true, 3, AdsType::Banner, "Max Mediation", false},
    {"NoLibraryStillMakesOpenAds", true, 0, AdsType::OpenAds, nullptr, true},
    {"OpenAdsBesideAProvider", true, 1, AdsType::OpenAds | AdsType::Interstitial, "Admob Mediation", true},
    {"AdsOffMakesNothing", false, 3, AdsType::OpenAds, nullptr, false},
};

class AdsManagerCreation : public ::testing::TestWithParam<ProviderCase> {};

}  // namespace

TEST_P(AdsManagerCreation, CreatesTheConfiguredChildren) {
    const ProviderCase& c = GetParam();
    NLX::NLXSettingConfig s = AdsSettings(static_cast<AdsLibrary>(c.library));
    s.enableAds = c.enableAds;
    s.adType = c.adType;
    // The settings must be complete here, because the world receives them at construction and the
    // manager reads them when it is created.
    TestWorld t(s);
    AdsManager& m = CreateManager(t);

    if (c.providerObject) {
        ASSERT_NE(m.Provider(), nullptr);
        EXPECT_EQ(m.Provider()->gameObject().name(), c.providerObject);
        EXPECT_EQ(m.Provider()->transform().parent(), &m.transform()) << "survives scene loads with the manager";
        const bool mediation = std::string(c.providerObject) == "Max Mediation";
        // Both casts are checked, so the provider must be the expected class and must not be the
        // other one.
        EXPECT_EQ(dynamic_cast<NLX::Ads::AdsMaxMediation*>(m.Provider()) != nullptr, mediation);
        EXPECT_EQ(dynamic_cast<NLX::Ads::AdsAdmob*>(m.Provider()) != nullptr, !mediation);
    } else {
        EXPECT_EQ(m.Provider(), nullptr);
    }
    if (c.openAds) {
        ASSERT_NE(m.OpenAds(), nullptr);
        EXPECT_EQ(m.OpenAds()->gameObject().name(), "Admob OpenAds");
        // The component reachable through Instance must be the very one the manager holds.
        EXPECT_EQ(NLX::Ads::AdsAdmobOpenAds::Instance(t.world()), m.OpenAds());
    } else {
        EXPECT_EQ(m.OpenAds(), nullptr);
    }
    // Nothing is started at creation.
    t.Step(3);
    EXPECT_EQ(t.mobileAds().InitializeCount(), 0);
    EXPECT_EQ(t.mediation().InitializeCount(), 0);
}

// The row's name becomes part of the test's name, so it has to be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Settings, AdsManagerCreation, ::testing::ValuesIn(kProviders),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

struct RefusalCase {
    const char* name;
    bool enableAds;
    bool developmentBuild;
    const char* line;
    // In each row this equals developmentBuild: a refused rewarded video is granted in a
    // development build and denied in a release build.
    bool rewardedAnswer;
};

// No row has a provider, yet the first two expect the "Not Enable Ads" line. That fixes the order
// of the checks: the switch comes before the provider.
const RefusalCase kRefusals[] = {
    {"AdsOffRelease", false, false, "<color=green>[ADS]</color> Not Enable Ads", false},
    {"AdsOffDevelopment", false, true, "<color=green>[ADS]</color> Not Enable Ads", true},
    {"NoProviderRelease", true, false, "<color=green>[ADS]</color> None of Ads are available!", false},
    {"NoProviderDevelopment", true, true, "<color=green>[ADS]</color> None of Ads are available!", true},
};

class AdsManagerRefusal : public ::testing::TestWithParam<RefusalCase> {};

}  // namespace

TEST_P(AdsManagerRefusal, RefusesEveryRequestAndAnswersRewardedAtOnce) {
    const RefusalCase& c = GetParam();
    NLX::NLXSettingConfig s = AdsSettings(AdsLibrary::None);
    s.enableAds = c.enableAds;
    engine::WorldConfig config;
    config.developmentBuild = c.developmentBuild;
    TestWorld t(s, config);
    AdsManager& m = CreateManager(t);

    m.ShowBanner();
    m.HideBanner();
    bool closed = false;
    m.ShowInterstitial("Retry", [&] { closed = true; });
    // An optional keeps "not answered" apart from "answered false", which a plain bool would mix
    // up.
    std::optional<bool> answer;
    m.ShowRewardedVideo("LoseLevel", [&](bool r) { answer = r; });

    // Four requests were made: show banner, hide banner, interstitial and rewarded video. Each
    // logs its refusal once.
    EXPECT_EQ(t.world().log().count(c.line), 4u);
    EXPECT_FALSE(closed) << "a refused interstitial does not call back";
    ASSERT_TRUE(answer.has_value()) << "the fail screen's skip waits for this answer";
    EXPECT_EQ(*answer, c.rewardedAnswer);
    EXPECT_EQ(t.world().log().contains("fake rewarded video"), c.developmentBuild);
    // The request's own line is written only after the validity check passes, so it must be absent
    // here.
    EXPECT_FALSE(t.world().log().contains("Show banner"));
    EXPECT_FALSE(t.world().log().contains("Show rewarded video"));
}

INSTANTIATE_TEST_SUITE_P(Validation, AdsManagerRefusal, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AdsManager, ValidRequestsLogAndReachTheProvider) {
    TestWorld t(AdsSettings(AdsLibrary::MaxMediation));
    AdsManager& m = CreateManager(t);
    // Creation alone starts nothing, so the libraries are initialized here and given a few frames
    // before the first request.
    m.Initialize();
    t.Step(3);

    m.ShowBanner();
    EXPECT_TRUE(m.Provider()->IsShowingBanner());
    m.HideBanner();
    EXPECT_FALSE(m.Provider()->IsShowingBanner());
    m.ShowInterstitial("CloseSetting", [] {});
    // The provider keeps the placement name it was given, which shows that the request got past
    // the manager.
    EXPECT_EQ(m.Provider()->InterstitialPlacement(), "CloseSetting");
    m.ShowRewardedVideo("WinLevel", [](bool) {});
    EXPECT_EQ(m.Provider()->RewardedPlacement(), "WinLevel");
    for (const char* line : {"Show banner", "Hide banner", "Show interstitial", "Show rewarded video"})
        EXPECT_EQ(t.world().log().count(std::string("<color=green>[ADS]</color> ") + line), 1u) << line;
}

TEST(AdsManager, ADuplicateManagerDestroysItselfBeforeMakingProviders) {
    TestWorld t(AdsSettings(AdsLibrary::Admob));
    AdsManager& first = CreateManager(t);
    engine::GameObject& second = t.world().createObject("Second AdsManager");
    // A second manager is added while the first is alive. The checks run before any further frame,
    // because after one the destroyed duplicate may be gone and dup would refer to nothing.
    AdsManager& dup = second.addComponent<AdsManager>();
    EXPECT_EQ(AdsManager::Instance(t.world()), &first);
    EXPECT_EQ(dup.Provider(), nullptr);
    // Having no child objects shows that the duplicate gave up before creating a provider, not
    // that it made one and dropped it.
    EXPECT_EQ(second.transform().childCount(), 0);
}
