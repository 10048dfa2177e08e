/*
 * Answers dependency checks after a delay through a worker, and passes events and user properties
 * straight to the shared recorder. Of() builds one instance per world from the settings and
 * creates the pump that drives its worker. The mutex covers the status and the check counter,
 * which callers and worker jobs share.
 */
#include "game/framework/sdk/AnalyticsSdk.h"

#include <array>

#include "engine/scene/World.h"
#include "game/framework/FrameworkContent.h"
#include "game/framework/sdk/SdkPump.h"

namespace NLX::Sdk {

namespace {
struct AnalyticsSlot {
    std::unique_ptr<AnalyticsSdk> sdk;
};
// Indexed by the numeric value of DependencyStatus, so the order must match the enum; both
// conversions below depend on it.
constexpr std::array<const char*, 8> kStatusNames = {
    "Available",           "UnavailableDisabled",   "UnavailableInvalid",
    "UnavailableMissing",  "UnavailablePermission", "UnavailableUpdateRequired",
    "UnavailableUpdating", "UnavailableOther",
};
}  // namespace

const char* DependencyStatusName(DependencyStatus status) { return kStatusNames[static_cast<std::size_t>(status)]; }

// The match is exact, including case: "available" or an empty name gives UnavailableOther.
DependencyStatus DependencyStatusFromName(const std::string& name) {
    for (std::size_t i = 0; i < kStatusNames.size(); ++i)
        if (name == kStatusNames[i]) return static_cast<DependencyStatus>(i);
    return DependencyStatus::UnavailableOther;
}

AnalyticsSdk& AnalyticsSdk::Of(engine::World& world) {
    AnalyticsSlot& slot = world.state<AnalyticsSlot>();
    if (!slot.sdk) {
        // Settings are read on the first call only; later calls return the existing instance
        // unchanged.
        const AnalyticsStandInConfig config = LoadStandInSettings(world).analytics;
        slot.sdk = std::make_unique<AnalyticsSdk>(
            AnalyticsRecorder::Of(world), DependencyStatusFromName(config.dependencyStatus), config.dependencyCheckMs,
            WorkerTimingOf(world), WorkerRunnerOf(world));
        // The pump captures plain pointers, so the SDK and the world must both exist whenever it
        // runs.
        AnalyticsSdk* sdk = slot.sdk.get();
        engine::World* w = &world;
        SdkPump::Create(world, "Analytics SDK (stand-in)",
                        [sdk, w, channel = std::string("analytics")] { PumpWorker(*w, sdk->Worker(), channel); });
    }
    return *slot.sdk;
}

AnalyticsSdk::AnalyticsSdk(std::shared_ptr<AnalyticsRecorder> recorder, DependencyStatus status, float checkMs,
                           SdkWorker::Timing timing, std::unique_ptr<SdkJobRunner> runner)
    : recorder_(std::move(recorder)), status_(status), checkMs_(checkMs), worker_(timing, std::move(runner)) {}

// Lifts any hold before the members, the worker among them, are destroyed.
AnalyticsSdk::~AnalyticsSdk() { HoldChecks(false); }

void AnalyticsSdk::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) {
    double seconds;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ++checks_;
        // The setting is in milliseconds and the worker takes seconds: 250 becomes 0.25.
        seconds = checkMs_ / 1000.0;
    }
    worker_.Post(
        [this, done = std::move(done)] {
            DependencyStatus status;
            {
                // The status is read when the job runs, so a change made while a check is pending
                // decides its answer. The lock ends before the callback, which may therefore call
                // SetDependencyStatus() or CheckCount() without deadlocking.
                std::lock_guard<std::mutex> lock(mutex_);
                status = status_;
            }
            if (done) done(status);
        },
        seconds);
}

// Records on the calling thread without going through the worker, so holding checks does not delay
// events.
void AnalyticsSdk::LogEvent(const std::string& name, const std::vector<Parameter>& parameters) {
    recorder_->Record(kProvider, "event", name, {}, parameters);
}

void AnalyticsSdk::SetUserProperty(const std::string& name, const std::string& value) {
    recorder_->Record(kProvider, "user_property", name, value, {});
}

void AnalyticsSdk::SetDependencyStatus(DependencyStatus status) {
    std::lock_guard<std::mutex> lock(mutex_);
    status_ = status;
}

void AnalyticsSdk::HoldChecks(bool hold) { worker_.Hold(hold); }

// Counts checks requested, including those that have not answered yet.
int AnalyticsSdk::CheckCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return checks_;
}

}  // namespace NLX::Sdk
