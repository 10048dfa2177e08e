/*
 * Copies the two identifiers from the settings into the component, starts the attribution SDK with
 * them, and sends a bare event when a rewarded or interstitial ad is shown.
 */
#include "game/framework/analytics/AppsFlyerAnalystic.h"

#include "game/framework/Debug.h"
#include "game/framework/NLXSettingConfig.h"

namespace NLX::Analystic {

void AppsFlyerAnalystic::Initialize() {
    Debugger::Debug::Log(world(), "[Analystic]", "Init AppsFlyer!");
    auto settings = NLXSettingConfig::LoadDataOrDefaults(world());
    AF_Dev_Key = settings->AF_Dev_Key;
    AF_App_Id = settings->AF_App_Id;
    Sdk::AttributionSdk& sdk = Sdk::AttributionSdk::Of(world());
    // The SDK gets its identifiers and listener before it is started; the listener methods are
    // empty.
    sdk.InitSdk(AF_Dev_Key, AF_App_Id, this);
    sdk.StartSdk();
}

// Sent whether or not the SDK has started.
void AppsFlyerAnalystic::Log_RewardedAdsShow(std::int32_t, const std::string&) {
    Sdk::AttributionSdk::Of(world()).SendEvent("rewarded_video_show", nullptr);
}

void AppsFlyerAnalystic::Log_IntersitialAdsShow(std::int32_t, const std::string&) {
    Sdk::AttributionSdk::Of(world()).SendEvent("Interstitial_show", nullptr);
}

}  // namespace NLX::Analystic
