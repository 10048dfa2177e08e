// The analytics provider that turns each call into an analytics-SDK event with named, typed
// parameters (or a user property). Nothing is sent until the SDK's dependency check has
// answered "available"; that answer arrives on the SDK's thread and sets one atomic flag.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "game/framework/analytics/IAnalystic.h"
#include "game/framework/sdk/AnalyticsRecorder.h"

namespace NLX::Analystic {

class FirebaseAnalystic : public engine::Component, public IAnalystic {
  public:
    explicit FirebaseAnalystic(engine::GameObject& owner)
        : engine::Component(owner), isInitedFirebase_(std::make_shared<std::atomic<bool>>(false)) {}

    /// The dependency check has answered "available".
    bool isInitedFirebase() const { return isInitedFirebase_->load(); }

    void Initialize() override;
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

  private:
    void Send(const std::string& name, const std::vector<Sdk::Parameter>& parameters);
    void SetProperty(const std::string& name, std::int32_t value);
    void LevelAndPlacement(const std::string& name, std::int32_t level, const std::string& placement);

    // Shared with the SDK's thread, which may answer after this component is gone.
    std::shared_ptr<std::atomic<bool>> isInitedFirebase_;
};

}  // namespace NLX::Analystic
