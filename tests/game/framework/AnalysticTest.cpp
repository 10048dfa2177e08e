// Analytics: what each provider records for every call (names, keys, types, order), the Firebase
// provider's wait for its dependency check, the attribution start, and the local database.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "engine/log/Log.h"
#include "game/framework/analytics/AnalysticManager.h"
#include "game/framework/analytics/AppsFlyerAnalystic.h"
#include "game/framework/analytics/FirebaseAnalystic.h"
#include "game/framework/sdk/AnalyticsRecorder.h"
#include "game/framework/sdk/AnalyticsSdk.h"
#include "game/framework/sdk/AttributionSdk.h"
#include "tests/TempDir.h"
#include "tests/game/framework/FrameworkTestWorld.h"

using namespace frameworktest;
using NLX::Analystic::AnalysticManager;
using NLX::Sdk::AnalyticsRecorder;
using NLX::Sdk::Parameter;
using NLX::Sdk::RecordedCall;

namespace {

// A world with ads switched off and a manager whose providers are not started. A test chooses
// which initialiser to call and when, so it can also look at the state before a start.
struct AnalyticsWorld {
    explicit AnalyticsWorld(engine::WorldConfig config = {})
        : t(AdsSettings(NLX::AdsLibrary::None), std::move(config)) {
        manager = &t.world().createObject("AnalysticManager").addComponent<AnalysticManager>();
    }
    /// Starts the Firebase provider and waits for its dependency check.
    void Ready() {
        manager->InitializeFirebase();
        // The check finishes asynchronously. Without this wait, events logged straight after the
        // start could be dropped, and the counts in the tests would depend on timing.
        NLX::Sdk::AnalyticsSdk::Of(t.world()).Drain();
    }
    // With no name it returns the rows of all providers in recorded order, which the tests on
    // provider order rely on; with a name, only that provider's rows.
    std::vector<RecordedCall> Calls(const char* provider = nullptr) {
        auto rec = AnalyticsRecorder::Of(t.world());
        return provider ? rec->Calls(provider) : rec->Calls();
    }

    TestWorld t;
    // Points at a component owned by the world inside t, so it is valid only as long as this
    // object lives.
    AnalysticManager* manager = nullptr;
};

using P = std::vector<Parameter>;
// These three fix the type held in the parameter's variant, so an expectation states whether a
// number is an integer or a double and not just its value.
Parameter I(const char* k, std::int64_t v) { return {k, v}; }
Parameter D(const char* k, double v) { return {k, v}; }
Parameter S(const char* k, const char* v) { return {k, std::string(v)}; }

// Turns parameters into one text that includes the type, so order, key, type and value are
// compared at once and a mismatch is readable. For example, level 5 and time 12.5 give
// "level=int64:5 time=double:12.500000 ". Doubles are compared to six decimals.
std::string Describe(const P& params) {
    std::string out;
    for (const auto& p : params) {
        out += p.key + "=";
        if (auto* i = std::get_if<std::int64_t>(&p.value)) out += "int64:" + std::to_string(*i);
        if (auto* d = std::get_if<double>(&p.value)) out += "double:" + std::to_string(*d);
        if (auto* s = std::get_if<std::string>(&p.value)) out += "string:" + *s;
        out += " ";
    }
    return out;
}

// One manager call and what it must record. The name becomes part of the test's name, so it has to
// be unique and made of letters and digits only.
struct EventCase {
    const char* name;
    std::function<void(AnalysticManager&)> call;
    const char* event;  ///< Firebase event name
    P params;
    const char* attributionEvent;  ///< null = nothing for the attribution SDK
};

// The table is a function-local static, built on first use. That makes it available to the name
// generator below without depending on the order in which globals are initialised.
const std::vector<EventCase>& EventCases() {
    static const std::vector<EventCase> cases = {
        {"LevelStart", [](AnalysticManager& m) { m.Log_LevelStart(7); }, "level_start", {I("level", 7)}, nullptr},
        {"LevelWin",
         [](AnalysticManager& m) { m.Log_LevelWin(5, 12.5f); },
         "level_win",
         {I("level", 5), D("time", 12.5)},
         nullptr},
        {"LevelLose",
         [](AnalysticManager& m) { m.Log_LevelLose(-2, 0.1f); },
         "level_lose",
         {I("level", -2), D("time", static_cast<double>(0.1f))},
         nullptr},
        {"CoinEarn",
         [](AnalysticManager& m) { m.Log_CoinEarn(2147483647, "WinLevel"); },
         "coin_earn",
         {I("value", 2147483647), S("position", "WinLevel")},
         nullptr},
        {"CoinSpent",
         [](AnalysticManager& m) { m.Log_CoinSpent(150, "StartLevel", "PowerItem"); },
         "coin_spent",
         {I("value", 150), S("position", "StartLevel"), S("item", "PowerItem")},
         nullptr},
        {"InappPurchase",
         [](AnalysticManager& m) { m.Log_InappPurchase("gems_small", 0.99f); },
         "in_app_purchase",
         {S("package", "gems_small"), D("amount", static_cast<double>(0.99f))},
         nullptr},
        {"UserInteract",
         [](AnalysticManager& m) { m.Log_UserInteract("UICGamePlay"); },
         "user_interact",
         {S("screen", "UICGamePlay")},
         nullptr},
        {"RewardedShow",
         [](AnalysticManager& m) { m.Log_RewardedAdsShow(3, "WinLevel"); },
         "rewarded_video_show",
         {I("level", 3), S("placement", "WinLevel")},
         "rewarded_video_show"},
        {"RewardedSuccessed",
         [](AnalysticManager& m) { m.Log_RewardedAdsSuccessed(3, "LoseLevel"); },
         "watch_ad_rewarded",
         {I("level", 3), S("placement", "LoseLevel")},
         nullptr},
        {"InterstitialShow",
         [](AnalysticManager& m) { m.Log_IntersitialAdsShow(9, "CloseSetting"); },
         "Interstitial_show",
         {I("level", 9), S("placement", "CloseSetting")},
         "Interstitial_show"},
        {"InterstitialSuccessed",
         [](AnalysticManager& m) { m.Log_IntersitialAdsSuccessed(9, "WinLevel"); },
         "watch_ad_inter",
         {I("level", 9), S("placement", "WinLevel")},
         nullptr},
        {"PlainEvent", [](AnalysticManager& m) { m.LogEvent("tutorial_done"); }, "tutorial_done", {}, nullptr},
    };
    return cases;
}

// The parameter is an index into EventCases(), not the case itself.
class AnalyticsEvents : public ::testing::TestWithParam<std::size_t> {};

}  // namespace

TEST_P(AnalyticsEvents, EachCallRecordsItsEventWithTypedParametersInOrder) {
    const EventCase& c = EventCases()[GetParam()];
    AnalyticsWorld a;
    a.Ready();
    c.call(*a.manager);
    const auto calls = a.Calls();
    // The attribution SDK gets a row only for the two show events; the others leave just the
    // Firebase row. It takes them although only the Firebase provider was started here.
    const std::size_t expectedRows = c.attributionEvent ? 2 : 1;
    ASSERT_EQ(calls.size(), expectedRows);
    if (c.attributionEvent) {
        // The attribution provider stands first in the list, and sends no values.
        EXPECT_EQ(calls[0].provider, "attribution");
        EXPECT_EQ(calls[0].name, c.attributionEvent);
        EXPECT_TRUE(calls[0].params.empty());
    }
    // The Firebase row is last in both layouts: index 1 after an attribution row, index 0 on its
    // own.
    const RecordedCall& fb = calls.back();
    EXPECT_EQ(fb.provider, "analytics");
    EXPECT_EQ(fb.kind, "event");
    EXPECT_EQ(fb.name, c.event);
    EXPECT_EQ(Describe(fb.params), Describe(c.params));
}

// The range is half-open, so it yields indexes 0 to 11 for the twelve rows. A row added to the
// table is not run until this upper bound is raised with it.
INSTANTIATE_TEST_SUITE_P(Operations, AnalyticsEvents, ::testing::Range<std::size_t>(0, 12),
                         [](const auto& info) { return std::string(EventCases()[info.param].name); });

TEST(Analytics, UserPropertiesAreDecimalTexts) {
    AnalyticsWorld a;
    a.Ready();
    // The four values cover zero, an ordinary number, a negative one and the largest 32-bit
    // integer, each to be recorded as plain decimal text.
    a.manager->SetUserProperties_TotalSpend(0);
    a.manager->SetUserProperties_TotalEarn(120);
    a.manager->SetUserProperties_LevelReach(-3);
    a.manager->SetUserProperties_DayDisplaying(2147483647);
    const auto calls = a.Calls();
    ASSERT_EQ(calls.size(), 4u);
    const std::pair<const char*, const char*> expected[] = {
        {"total_spent", "0"}, {"total_earn", "120"}, {"level_reach", "-3"}, {"days_playing", "2147483647"}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(calls[i].kind, "user_property");
        EXPECT_EQ(calls[i].name, expected[i].first);
        EXPECT_EQ(calls[i].value, expected[i].second);
    }
}

TEST(Analytics, NothingReachesFirebaseBeforeItsDependencyCheckSucceeded) {
    AnalyticsWorld a;
    auto& sdk = NLX::Sdk::AnalyticsSdk::Of(a.t.world());
    // The hold must be in place before the start; otherwise the check could finish and let the
    // early calls through.
    sdk.HoldChecks(true);
    a.manager->InitializeFirebase();
    a.manager->Log_LevelStart(1);
    a.manager->LogEvent("early");
    a.manager->SetUserProperties_TotalSpend(5);
    a.manager->Log_RewardedAdsShow(1, "StartLevel");
    a.manager->Log_IntersitialAdsShow(1, "Retry");
    // Taken after the early calls. The comparison at the end then shows that neither the finished
    // check nor the event accepted after it writes a line.
    const std::size_t linesBefore = a.t.world().log().lines().size();
    EXPECT_TRUE(a.Calls("analytics").empty());
    EXPECT_EQ(a.Calls("attribution").size(), 2u) << "the attribution SDK takes its two events regardless";
    EXPECT_FALSE(a.t.world().log().contains("Log message: early")) << "dropped without a trace";

    sdk.HoldChecks(false);
    sdk.Drain();
    // Sent once the check has succeeded. It must be the only Firebase row: the earlier calls were
    // discarded, not queued for later.
    a.manager->Log_LevelStart(2);
    const auto fb = a.Calls("analytics");
    ASSERT_EQ(fb.size(), 1u);
    EXPECT_EQ(Describe(fb[0].params), Describe({I("level", 2)}));
    EXPECT_EQ(a.t.world().log().lines().size(), linesBefore);
}

TEST(Analytics, AFailedDependencyCheckLeavesFirebaseSilentWithOneErrorLine) {
    AnalyticsWorld a;
    auto& sdk = NLX::Sdk::AnalyticsSdk::Of(a.t.world());
    // The status has to be set before Ready, which starts the check and waits for its result.
    sdk.SetDependencyStatus(NLX::Sdk::DependencyStatus::UnavailableUpdateRequired);
    a.Ready();
    a.manager->Log_LevelWin(1, 1.0f);
    EXPECT_TRUE(a.Calls("analytics").empty());
    // The one error line reports the check. The event logged afterwards is dropped without adding
    // another.
    EXPECT_EQ(a.t.world().log().errorCount(), 1u);
    EXPECT_TRUE(a.t.world().log().contains("Could not resolve all Firebase dependencies: UnavailableUpdateRequired"));
}

TEST(Analytics, EachInitialiserStartsOnlyItsOwnProvider) {
    AnalyticsWorld a;
    auto& log = a.t.world().log();
    a.manager->InitializeFirebase();
    EXPECT_TRUE(log.contains("<color=green>[Analystic]</color> Init firebase!"));
    EXPECT_FALSE(log.contains("Init AppsFlyer!"));
    EXPECT_FALSE(NLX::Sdk::AttributionSdk::Of(a.t.world()).Started());
    a.manager->InitializeAppflyer();
    EXPECT_TRUE(log.contains("<color=green>[Analystic]</color> Init AppsFlyer!"));
    // Still one, so starting the attribution provider did not run a dependency check.
    EXPECT_EQ(NLX::Sdk::AnalyticsSdk::Of(a.t.world()).CheckCount(), 1);
    a.manager->Initialize();
    EXPECT_TRUE(log.contains("<color=green>[Analystic]</color> Init All analytics!"));
    // Initialize starts both providers again even though they were started singly before, hence a
    // second check.
    EXPECT_EQ(NLX::Sdk::AnalyticsSdk::Of(a.t.world()).CheckCount(), 2);
    ASSERT_EQ(a.manager->Providers().size(), 2u);
    // The attribution provider comes first in the list, and the child objects follow the same
    // order. The event tests count on this when they expect its row before the Firebase one.
    EXPECT_NE(dynamic_cast<NLX::Analystic::AppsFlyerAnalystic*>(a.manager->Providers()[0]), nullptr);
    EXPECT_EQ(a.manager->gameObject().transform().child(0)->gameObject().name(), "AppsFlyer Analytic");
    EXPECT_EQ(a.manager->gameObject().transform().child(1)->gameObject().name(), "Firebase Analytic");
}

TEST(Analytics, TheAttributionStartRecordsTheAppAndNeverTheKeyInTheClear) {
    AnalyticsWorld a;
    a.manager->InitializeAppflyer();
    const auto calls = a.Calls("attribution");
    // Starting writes a single row: the app identifier as its name and a fingerprint of the key as
    // its value.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].kind, "start");
    EXPECT_EQ(calls[0].name, "com.example.test");
    EXPECT_EQ(calls[0].value, NLX::Sdk::AttributionSdk::Fingerprint("test-dev-key-9f1c"));
    // A different key must give a different fingerprint, or the match above would also hold for a
    // constant.
    EXPECT_NE(calls[0].value, NLX::Sdk::AttributionSdk::Fingerprint("another-key"));
    // Both places where the key could surface are searched: the log lines here, then the names and
    // values of the recorded rows.
    for (const auto& line : a.t.world().log().lines())
        EXPECT_EQ(line.text.find("test-dev-key-9f1c"), std::string::npos);
    for (const auto& c : a.Calls()) {
        EXPECT_EQ(c.value.find("test-dev-key-9f1c"), std::string::npos);
        EXPECT_EQ(c.name.find("test-dev-key-9f1c"), std::string::npos);
    }
}

TEST(Analytics, RowsLandInTheDataFolderAndSurviveTheWorld) {
    // A folder of its own: a fixed path collides with other test runs on the same machine.
    const testing_support::TempDir folder;
    // The folder object is declared before both worlds, so it is destroyed after them and the path
    // stays valid while either is using it.
    const std::string dir = folder.str();
    engine::WorldConfig config;
    config.dataDir = dir;
    {
        // The inner scope destroys the first world before the database is looked for and opened
        // again, so the rows must come from disk and not from memory.
        AnalyticsWorld a(config);
        a.Ready();
        a.manager->Log_LevelWin(5, 12.5f);
    }
    EXPECT_TRUE(std::filesystem::exists(dir + "/analytics.sqlite3"));
    AnalyticsWorld again(config);
    again.Ready();
    again.manager->Log_LevelStart(6);
    const auto calls = again.Calls();
    // One row from the first world and one from the second. Starting Firebase records nothing
    // itself, so Ready adds no rows.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].name, "level_win");
    EXPECT_EQ(Describe(calls[0].params), Describe({I("level", 5), D("time", 12.5)}));
    // The sequence number goes on from the stored rows instead of starting over, which keeps the
    // order right across runs.
    EXPECT_LT(calls[0].seq, calls[1].seq);
}
