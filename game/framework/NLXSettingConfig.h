// The framework's settings asset "NLX Settings" (authored in content/framework/nlx_settings.json):
// which ad library and formats run, the unit identifiers, the attribution keys, and the switches
// that decide the framework's build symbols (`Changes`, applied at build time by the nlx_defines
// tool, see NLXDefines.cmake). Readers load it afresh with LoadData; nothing caches it.
// `AF_Dev_Key` is a secret: it is passed to the attribution SDK and never written to a log.
// The JSON binding is in NLXSettingConfigJson.h.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "game/framework/ads/AdsType.h"

namespace engine {
class World;
}

namespace NLX {

/// Tested as bits by its readers: 3 counts as both libraries.
enum class AdsLibrary : std::int32_t { None = 0, Admob = 1, MaxMediation = 2 };
enum class AnalyzeLibrary : std::int32_t { None = 0, Firebase = 1, AppsFlyer = 2 };
/// Flags.
enum class DebugLogLevel : std::int32_t { None = 0, Debug = 1, Warning = 2, Error = 4, Assert = 8 };

/// The framework's build symbols; a symbol's text is its enumerator's name.
enum class Define : std::int32_t {
    NLX_TWEENING = 0,
    NLX_NOTIFICATION = 1,
    NLX_IAP = 2,
    NLX_ADS_TESTMODE = 3,
    NLX_ADS_ADMOB = 4,
    NLX_ADS_MAX = 5,
    NLX_ANALYZE_FIREBASE = 6,
    NLX_ANALYZE_APPFLYER = 7,
    NLX_DEBUG_NORMAL = 8,
    NLX_DEBUG_WARNING = 9,
    NLX_DEBUG_ERROR = 10,
    NLX_DEBUG_ASSERT = 11,
    NLX_ADDRESSABLE = 12,
};
const char* DefineName(Define define);

struct NLXSettingConfig {
    bool enableAds = false;
    Ads::AdsType adType = Ads::AdsType::None;
    AdsLibrary adsLibrary = AdsLibrary::None;
    bool isTestMode = false;
    std::string maxAppId = "YOUR_APP_ID_HERE";
    std::string openAdsId_Tier1 = "YOUR_OPENADS_ID_ADS_HERE";
    std::string openAdsId_Tier2 = "YOUR_OPENADS_ID_ADS_HERE";
    std::string openAdsId_Tier3 = "YOUR_OPENADS_ID_ADS_HERE";
    std::string bannerId = "YOUR_BANNER_ID_ADS_HERE";
    Ads::BannerAdsPosition bannerPosition = Ads::BannerAdsPosition::BOTTOM;
    std::string interstitialId = "YOUR_INTERS_ID_ADS_HERE";
    std::string rewardedVideoId = "YOUR_REWARDED_ID_ADS_HERE";
    bool enableAnalyze = false;
    AnalyzeLibrary analyzeLibrary = AnalyzeLibrary::None;
    std::string AF_Dev_Key = "AF_Dev_Key";
    std::string AF_App_Id;
    bool enableDebugLog = false;
    DebugLogLevel debugLogLevel = DebugLogLevel::None;
    bool isUsingTweening = true;
    bool isUsingIAP = false;
    bool isUsingLocalNotification = false;
    bool isUsingAddressable = false;

    /// The asset registered as "NLX Settings"; null when the World has none.
    static std::shared_ptr<NLXSettingConfig> LoadData(engine::World& world);
    /// LoadData for the run-time readers, which need an asset: a missing one gives one error
    /// line and the defaults (ads off).
    static std::shared_ptr<NLXSettingConfig> LoadDataOrDefaults(engine::World& world);
    /// Settings are authored content: saving from the game changes nothing.
    void Save() {}
    /// Adds each framework symbol whose condition holds and removes the others; leaves
    /// NLX_ADDRESSABLE and every non-framework symbol alone.
    void Changes(std::set<std::string>& defines) const;
    /// The symbols of a "A;B;C" list, as the build keeps them.
    static std::set<std::string> ParseSymbolList(const std::string& list);

    /// Reads the authored file; on a missing or bad file `error` is one line (file: field:
    /// problem) and the defaults are returned.
    static NLXSettingConfig FromFile(const std::string& file, std::string& error);
};

/// Registers the "NLX Settings" asset, read from `file` on every load.
void RegisterSettingsAsset(engine::World& world, const std::string& file);

}  // namespace NLX
