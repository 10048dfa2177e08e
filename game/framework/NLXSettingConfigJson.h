// The JSON binding of the framework's settings asset: its fields, the enumerations it reads by
// name and the flag sets, for the settings reader, the validator and their tests only.
#pragma once

#include <string>
#include <string_view>

#include "engine/json/Json.h"
#include "game/framework/NLXSettingConfig.h"

namespace NLX {

HEXHORDE_JSON_RECORD(NLXSettingConfig, enableAds, adType, adsLibrary, isTestMode, maxAppId, openAdsId_Tier1,
                     openAdsId_Tier2, openAdsId_Tier3, bannerId, bannerPosition, interstitialId, rewardedVideoId,
                     enableAnalyze, analyzeLibrary, AF_Dev_Key, AF_App_Id, enableDebugLog, debugLogLevel,
                     isUsingTweening, isUsingIAP, isUsingLocalNotification, isUsingAddressable)

bool hexhordeEnumFromName(std::string_view name, AdsLibrary& value);
bool hexhordeEnumFromName(std::string_view name, AnalyzeLibrary& value);

}  // namespace NLX

namespace NLX::Ads {
bool hexhordeEnumFromName(std::string_view name, BannerAdsPosition& value);
}

// Flag sets are authored as a number, one name, or a list of names (["Banner", "Interstitial"]).
namespace engine {
template <>
struct JsonCodec<NLX::Ads::AdsType> {
    static void write(Json& out, const NLX::Ads::AdsType& value);
    static bool read(const Json& in, NLX::Ads::AdsType& value, std::string& problem);
};
template <>
struct JsonCodec<NLX::DebugLogLevel> {
    static void write(Json& out, const NLX::DebugLogLevel& value);
    static bool read(const Json& in, NLX::DebugLogLevel& value, std::string& problem);
};
}  // namespace engine
