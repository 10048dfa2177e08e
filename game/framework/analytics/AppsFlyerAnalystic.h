// The attribution provider: starts the attribution SDK with the developer key and app identifier
// of the settings and forwards only the two ad-show events (without values). The key is a secret:
// it goes to the SDK and nowhere else, never into a log line.
#pragma once

#include <cstdint>
#include <string>

#include "engine/scene/Component.h"
#include "game/framework/analytics/IAnalystic.h"
#include "game/framework/sdk/AttributionSdk.h"

namespace NLX::Analystic {

class AppsFlyerAnalystic : public engine::Component, public IAnalystic, public Sdk::ConversionDataListener {
  public:
    explicit AppsFlyerAnalystic(engine::GameObject& owner) : engine::Component(owner) {}

    std::string AF_Dev_Key;
    std::string AF_App_Id;

    void Initialize() override;
    void LogEvent(const std::string&) override {}
    void Log_LevelStart(std::int32_t) override {}
    void Log_LevelWin(std::int32_t, float) override {}
    void Log_LevelLose(std::int32_t, float) override {}
    void Log_CoinEarn(std::int32_t, const std::string&) override {}
    void Log_CoinSpent(std::int32_t, const std::string&, const std::string&) override {}
    void Log_InappPurchase(const std::string&, float) override {}
    void Log_UserInteract(const std::string&) override {}
    void Log_RewardedAdsShow(std::int32_t level, const std::string& placement) override;
    void Log_RewardedAdsSuccessed(std::int32_t, const std::string&) override {}
    void Log_IntersitialAdsShow(std::int32_t level, const std::string& placement) override;
    void Log_IntersitialAdsSuccessed(std::int32_t, const std::string&) override {}
    void SetUserProperties_TotalSpend(std::int32_t) override {}
    void SetUserProperties_TotalEarn(std::int32_t) override {}
    void SetUserProperties_LevelReach(std::int32_t) override {}
    void SetUserProperties_DayDisplaying(std::int32_t) override {}

    // Attribution data is not used by the game.
    void onConversionDataSuccess(const std::string&) override {}
    void onConversionDataFail(const std::string&) override {}
    void onAppOpenAttribution(const std::string&) override {}
    void onAppOpenAttributionFailure(const std::string&) override {}
};

}  // namespace NLX::Analystic
