// What every analytics provider offers; the manager forwards each call to all of them in order.
// `level` is the stored level number, `time` seconds of play, `value`/`total` amounts of gold.
#pragma once

#include <cstdint>
#include <string>

namespace NLX::Analystic {

class IAnalystic {
  public:
    virtual ~IAnalystic() = default;

    virtual void Initialize() = 0;
    virtual void LogEvent(const std::string& nameEvent) = 0;
    virtual void Log_LevelStart(std::int32_t level) = 0;
    virtual void Log_LevelWin(std::int32_t level, float time) = 0;
    virtual void Log_LevelLose(std::int32_t level, float time) = 0;
    virtual void Log_CoinEarn(std::int32_t value, const std::string& position) = 0;
    virtual void Log_CoinSpent(std::int32_t value, const std::string& position, const std::string& item) = 0;
    virtual void Log_InappPurchase(const std::string& package, float amount) = 0;
    virtual void Log_UserInteract(const std::string& screen) = 0;
    virtual void Log_RewardedAdsShow(std::int32_t level, const std::string& placement) = 0;
    virtual void Log_RewardedAdsSuccessed(std::int32_t level, const std::string& placement) = 0;
    virtual void Log_IntersitialAdsShow(std::int32_t level, const std::string& placement) = 0;
    virtual void Log_IntersitialAdsSuccessed(std::int32_t level, const std::string& placement) = 0;
    virtual void SetUserProperties_TotalSpend(std::int32_t total) = 0;
    virtual void SetUserProperties_TotalEarn(std::int32_t total) = 0;
    virtual void SetUserProperties_LevelReach(std::int32_t level) = 0;
    virtual void SetUserProperties_DayDisplaying(std::int32_t days) = 0;
};

}  // namespace NLX::Analystic
