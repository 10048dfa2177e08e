// Local stand-in for the analytics SDK: events with typed parameters and user properties,
// recorded by the AnalyticsRecorder, and a dependency check that answers later on the SDK's own
// thread: after a configurable delay (wall-clock in a window, frame time headless, see
// SdkWorker), or when a test releases it. `Of` creates the pump that delivers the answer.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "game/framework/sdk/AnalyticsRecorder.h"
#include "game/framework/sdk/SdkWorker.h"

namespace engine {
class World;
}

namespace NLX::Sdk {

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdateRequired,
    UnavailableUpdating,
    UnavailableOther,
};
const char* DependencyStatusName(DependencyStatus status);
/// Unknown names read as UnavailableOther.
DependencyStatus DependencyStatusFromName(const std::string& name);

class AnalyticsSdk {
  public:
    static constexpr const char* kProvider = "analytics";

    /// The World's SDK, created on first use with the authored stand-in settings (main thread).
    static AnalyticsSdk& Of(engine::World& world);
    AnalyticsSdk(std::shared_ptr<AnalyticsRecorder> recorder, DependencyStatus status, float checkMs,
                 SdkWorker::Timing timing = SdkWorker::Timing::Gated,
                 std::unique_ptr<SdkJobRunner> runner = MakeSdkJobRunner());
    ~AnalyticsSdk();

    /// `done` runs on the SDK's thread once the check has finished (at a pump).
    void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done);
    void LogEvent(const std::string& name, const std::vector<Parameter>& parameters);
    void SetUserProperty(const std::string& name, const std::string& value);

    /// What the next checks answer.
    void SetDependencyStatus(DependencyStatus status);
    /// While held, checks wait before answering; releasing lets them finish at the next pump.
    void HoldChecks(bool hold);
    /// Waits until every check asked for so far has answered (release held checks first).
    void Drain() { worker_.Drain(); }
    int CheckCount() const;
    SdkWorker& Worker() { return worker_; }

  private:
    std::shared_ptr<AnalyticsRecorder> recorder_;
    mutable std::mutex mutex_;
    DependencyStatus status_;
    float checkMs_;
    int checks_ = 0;
    SdkWorker worker_;  // last: joined first
};

}  // namespace NLX::Sdk
