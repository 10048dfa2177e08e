// The analytics front door: every call goes to each provider in list order (AppsFlyerAnalystic
// first, FirebaseAnalystic second; both always exist). The providers are children of the manager's object and
// live as long as it does.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/framework/Singleton.h"
#include "game/framework/analytics/IAnalystic.h"

namespace NLX::Analystic {

class AnalysticManager : public NLX::Ultilities::Singleton<AnalysticManager>, public IAnalystic {
  public:
    explicit AnalysticManager(engine::GameObject& owner) : NLX::Ultilities::Singleton<AnalysticManager>(owner) {}

    void onCreate() override;
    void onDestroy() override;

    /// Starts every provider.
    void Initialize() override;
    /// Starts only the FirebaseAnalystic provider (when the first loading runs out).
    void InitializeFirebase();
    /// Starts only the AppsFlyerAnalystic provider (at the start of the first loading).
    void InitializeAppflyer();

    void LogEvent(const std::string& nameEvent) override;
    void Log_LevelStart(std::int32_t level) override;
    void Log_LevelWin(std::int32_t level, float time) override;
    void Log_LevelLose(std::int32_t level, float time) override;
    void Log_CoinEarn(std::int32_t value, const std::string& position) override;
    void Log_CoinSpent(std::int32_t value, const std::string& position, const std::string& item) override;
    void Log_InappPurchase(const std::string& package, float amount) override;
    void Log_UserInteract(const std::string& screen) override;
    void Log_RewardedAdsShow(std::int32_t level, const std::string& placement) override;
    void Log_RewardedAdsSuccessed(std::int32_t level, const std::string& placement) override;
    void Log_IntersitialAdsShow(std::int32_t level, const std::string& placement) override;
    void Log_IntersitialAdsSuccessed(std::int32_t level, const std::string& placement) override;
    void SetUserProperties_TotalSpend(std::int32_t total) override;
    void SetUserProperties_TotalEarn(std::int32_t total) override;
    void SetUserProperties_LevelReach(std::int32_t level) override;
    void SetUserProperties_DayDisplaying(std::int32_t days) override;

    /// The providers, in forwarding order (not owned: they are components of child objects).
    const std::vector<IAnalystic*>& Providers() const { return analytics; }

  private:
    std::vector<IAnalystic*> analytics;
};

}  // namespace NLX::Analystic
