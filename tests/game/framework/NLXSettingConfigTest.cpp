// The settings asset: its build-symbol rules, reading the authored file, and the symbols the
// build really compiled with.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include "engine/log/Log.h"
#include "engine/scene/World.h"
#include "game/framework/BuildSymbols.h"
#include "game/framework/FrameworkContent.h"
#include "game/framework/FrameworkRegistry.h"
#include "game/framework/NLXSettingConfig.h"
#include "tests/TempDir.h"

using NLX::AdsLibrary;
using NLX::AnalyzeLibrary;
using NLX::DebugLogLevel;
using NLX::NLXSettingConfig;

namespace {

// Treats Changes as a rule that turns settings into a set of symbols, then ties that rule to the
// authored file and to the running build. Each row of kChanges adjusts a few fields of a new
// asset, and the parameterised test applies the result to a full set and to an empty one, which
// covers removing as well as adding. The asset tests go through FromFile, which reports by an
// error string, and LoadData, which finds nothing until RegisterFramework has run. The last test
// applies the authored settings to the starting symbols and compares the result with what was
// compiled in.
const std::set<std::string> kHandled = {
    "NLX_ADS_TESTMODE",     "NLX_ADS_ADMOB",    "NLX_ADS_MAX",       "NLX_ANALYZE_FIREBASE",
    "NLX_ANALYZE_APPFLYER", "NLX_DEBUG_NORMAL", "NLX_DEBUG_WARNING", "NLX_DEBUG_ERROR",
    "NLX_DEBUG_ASSERT",     "NLX_TWEENING",     "NLX_IAP",           "NLX_NOTIFICATION",
};

struct ChangesCase {
    const char* name;
    // A plain function pointer is enough because the rows' lambdas capture nothing.
    void (*configure)(NLXSettingConfig&);
    std::set<std::string> expected;  ///< the framework symbols set afterwards
};

// Every case starts from a set holding all handled symbols, so each removal shows too.
const ChangesCase kChanges[] = {
    {"NewAssetKeepsOnlyTweening", [](NLXSettingConfig&) {}, {"NLX_TWEENING"}},
    {"AdsOffDropsTestModeAndLibraryEvenWhenSet",
     [](NLXSettingConfig& s) {
         // enableAds stays false here, so neither of the two fields may leave a symbol behind.
         s.isTestMode = true;
         s.adsLibrary = AdsLibrary::Admob;
     },
     {"NLX_TWEENING"}},
    {"TestModeNeedsAdsOn",
     [](NLXSettingConfig& s) {
         // The library is left at its default, which adds no library symbol even with ads on.
         s.enableAds = true;
         s.isTestMode = true;
     },
     {"NLX_ADS_TESTMODE", "NLX_TWEENING"}},
    {"LibraryThreeSetsBothAdSymbols",
     [](NLXSettingConfig& s) {
         s.enableAds = true;
         // The library is a set of bits: 3 has both of them, so both ad symbols are expected.
         s.adsLibrary = static_cast<AdsLibrary>(3);
     },
     {"NLX_ADS_ADMOB", "NLX_ADS_MAX", "NLX_TWEENING"}},
    {"MediationOnly",
     [](NLXSettingConfig& s) {
         s.enableAds = true;
         s.adsLibrary = AdsLibrary::MaxMediation;
     },
     {"NLX_ADS_MAX", "NLX_TWEENING"}},
    {"AnalyticsBitsNeedAnalyticsOn",
     [](NLXSettingConfig& s) { s.analyzeLibrary = static_cast<AnalyzeLibrary>(3); },
     {"NLX_TWEENING"}},
    {"AnalyticsBoth",
     [](NLXSettingConfig& s) {
         s.enableAnalyze = true;
         s.analyzeLibrary = static_cast<AnalyzeLibrary>(3);
     },
     {"NLX_ANALYZE_FIREBASE", "NLX_ANALYZE_APPFLYER", "NLX_TWEENING"}},
    {"AttributionOnly",
     [](NLXSettingConfig& s) {
         s.enableAnalyze = true;
         s.analyzeLibrary = AnalyzeLibrary::AppsFlyer;
     },
     {"NLX_ANALYZE_APPFLYER", "NLX_TWEENING"}},
    {"WarningAndErrorLevels",
     [](NLXSettingConfig& s) {
         s.enableDebugLog = true;
         // 2 | 4 is 6, the warning and error bits without the normal and assert ones; the next row
         // takes the other two, 1 | 8.
         s.debugLogLevel = static_cast<DebugLogLevel>(2 | 4);
     },
     {"NLX_DEBUG_WARNING", "NLX_DEBUG_ERROR", "NLX_TWEENING"}},
    {"DebugAndAssertLevels",
     [](NLXSettingConfig& s) {
         s.enableDebugLog = true;
         s.debugLogLevel = static_cast<DebugLogLevel>(1 | 8);
     },
     {"NLX_DEBUG_NORMAL", "NLX_DEBUG_ASSERT", "NLX_TWEENING"}},
    {"LevelsNeedDebugLogOn",
     [](NLXSettingConfig& s) { s.debugLogLevel = static_cast<DebugLogLevel>(15); },
     {"NLX_TWEENING"}},
    {"SwitchesOnly",
     [](NLXSettingConfig& s) {
         // Tweening is on in a new asset, so this is the one row that must switch it off and the
         // one whose result lacks NLX_TWEENING.
         s.isUsingTweening = false;
         s.isUsingIAP = true;
         s.isUsingLocalNotification = true;
         // Set without any symbol expected for it, as Changes leaves the addressable symbol alone.
         s.isUsingAddressable = true;
     },
     {"NLX_IAP", "NLX_NOTIFICATION"}},
};

class SettingsChanges : public ::testing::TestWithParam<ChangesCase> {};

// Narrows a set to the handled symbols, so that the unrelated symbol added by the test does not
// spoil the comparison. NLX_ADDRESSABLE is not among them and has a test of its own.
std::set<std::string> FrameworkPart(const std::set<std::string>& all) {
    std::set<std::string> out;
    for (const auto& s : all)
        if (kHandled.count(s)) out.insert(s);
    return out;
}

}  // namespace

TEST_P(SettingsChanges, SetsExactlyTheSymbolsWhoseConditionHolds) {
    NLXSettingConfig s;
    GetParam().configure(s);
    std::set<std::string> defines = kHandled;
    defines.insert("GAME_OWN_SYMBOL");
    s.Changes(defines);
    EXPECT_EQ(FrameworkPart(defines), GetParam().expected);
    EXPECT_TRUE(defines.count("GAME_OWN_SYMBOL")) << "non-framework symbols are left alone";

    // From an empty set the result is the same: adding is idempotent and absent symbols stay absent.
    std::set<std::string> fresh;
    // This result is compared unfiltered, so a symbol added from outside the handled list would
    // show here, though FrameworkPart would hide it above.
    s.Changes(fresh);
    EXPECT_EQ(fresh, GetParam().expected);
}

// The row names become part of the test names, so they must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Rows, SettingsChanges, ::testing::ValuesIn(kChanges),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsChanges, AddressableSymbolIsNeverTouched) {
    // Four combinations in all: with the switch off or on, a symbol that is present stays and one
    // that is absent is not added.
    for (bool using_ : {false, true}) {
        NLXSettingConfig s;
        s.isUsingAddressable = using_;
        std::set<std::string> with = {"NLX_ADDRESSABLE"};
        s.Changes(with);
        EXPECT_TRUE(with.count("NLX_ADDRESSABLE"));
        std::set<std::string> without;
        s.Changes(without);
        EXPECT_FALSE(without.count("NLX_ADDRESSABLE"));
    }
}

TEST(SettingsAsset, AuthoredFileReadsEveryFieldByName) {
    engine::World w;
    std::string error;
    const NLXSettingConfig s = NLXSettingConfig::FromFile(NLX::FrameworkContentDir(w) + "/nlx_settings.json", error);
    // An assertion, because a failed read returns the defaults and the field checks below would
    // then fail for a misleading reason.
    ASSERT_EQ(error, "");
    EXPECT_TRUE(s.enableAds);
    EXPECT_EQ(static_cast<int>(s.adType), 1 | 2 | 4 | 8);  // a list of flag names
    EXPECT_EQ(s.adsLibrary, AdsLibrary::Admob);
    EXPECT_EQ(s.bannerPosition, NLX::Ads::BannerAdsPosition::BOTTOM);
    EXPECT_EQ(static_cast<int>(s.analyzeLibrary), 3);  // a number where the stored form is numeric
    EXPECT_EQ(static_cast<int>(s.debugLogLevel), 1 | 2 | 4);
    EXPECT_NE(s.openAdsId_Tier1, s.openAdsId_Tier2) << "tiers need distinct units to fall through";
}

TEST(SettingsAsset, BadFieldGivesOneLineAndTheDefaults) {
    const testing_support::TempDir folder;
    const std::string file = folder.file("bad_nlx_settings.json");
    // A valid enableAds comes first and the list opens with a good name, so a reader that applied
    // fields as it went would leave ads on and be caught.
    std::ofstream(file) << R"({"enableAds": true, "adType": ["Banner", "Popup"]})";
    std::string error;
    const NLXSettingConfig s = NLXSettingConfig::FromFile(file, error);
    EXPECT_NE(error.find("bad_nlx_settings.json"), std::string::npos) << error;
    EXPECT_NE(error.find("adType"), std::string::npos) << error;
    EXPECT_NE(error.find("Popup"), std::string::npos) << error;
    EXPECT_FALSE(s.enableAds) << "nothing of a bad file is taken";
}

TEST(SettingsAsset, LoadDataFindsTheAssetOnlyOnceRegistered) {
    engine::World w;
    EXPECT_EQ(NLXSettingConfig::LoadData(w), nullptr);
    EXPECT_EQ(RegisterFramework(w), "FirstLoading");
    auto s = NLXSettingConfig::LoadData(w);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->enableAds);
    // s still holds the first asset during this second load, so the new one cannot reuse its
    // address and differing pointers do mean separate objects.
    EXPECT_NE(NLXSettingConfig::LoadData(w), s) << "every load reads the asset afresh";
    // Covers the lookup before registration as well: finding no asset returns null without logging
    // an error.
    EXPECT_EQ(w.log().errorCount(), 0u);
}

TEST(BuildSymbols, TheBuildCompiledWithWhatTheAuthoredAssetSays) {
    engine::World w;
    std::string error;
    const NLXSettingConfig s = NLXSettingConfig::FromFile(NLX::FrameworkContentDir(w) + "/nlx_settings.json", error);
    ASSERT_EQ(error, "");
    // Changes only touches framework symbols, so the build's starting set has to supply the rest
    // before the two sets can be equal.
    std::set<std::string> expected = NLX::StartingBuildSymbols();
    s.Changes(expected);
    // Editing nlx_settings.json so that its symbols change, without building with matching ones,
    // fails here.
    EXPECT_EQ(NLX::CompiledBuildSymbols(), expected);
}
