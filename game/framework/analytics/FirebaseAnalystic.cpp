/*
 * Turns analytics calls into named SDK events and user properties, all gated by one shared flag.
 * Initialize starts the dependency check, whose answer may raise the flag. Until then Send,
 * SetProperty and LogEvent drop what they are given; nothing is queued for later, so early events
 * are lost.
 */
#include "game/framework/analytics/FirebaseAnalystic.h"

#include "engine/log/Log.h"
#include "game/framework/Debug.h"
#include "game/framework/sdk/AnalyticsSdk.h"

namespace NLX::Analystic {

namespace {
// These helpers widen numbers to the 64-bit integer and double that they put into a Parameter. A
// float keeps its exact binary value, so 0.1f arrives as about 0.100000001 and not as 0.1.
Sdk::Parameter Int(const char* key, std::int32_t v) { return {key, static_cast<std::int64_t>(v)}; }
Sdk::Parameter Real(const char* key, float v) { return {key, static_cast<double>(v)}; }
Sdk::Parameter Text(const char* key, const std::string& v) { return {key, v}; }
}  // namespace

void FirebaseAnalystic::Initialize() {
    Debugger::Debug::Log(world(), "[Analystic]", "Init firebase!");
    // The lambda captures this copy and the log pointer but not the component, so a late answer
    // still has a live flag to write to.
    std::shared_ptr<std::atomic<bool>> ready = isInitedFirebase_;
    engine::Log* log = &this->log();  // outlives the SDK's thread
    Sdk::AnalyticsSdk::Of(world()).CheckAndFixDependenciesAsync([ready, log](Sdk::DependencyStatus status) {
        // Any other status leaves the flag as it was, so after a failed first check the provider
        // stays silent apart from this error line.
        if (status == Sdk::DependencyStatus::Available)
            *ready = true;
        else
            log->error(std::string("Could not resolve all Firebase dependencies: ") +
                       Sdk::DependencyStatusName(status));
    });
}

// The common path for events with parameters.
void FirebaseAnalystic::Send(const std::string& name, const std::vector<Sdk::Parameter>& parameters) {
    if (!isInitedFirebase()) return;
    Sdk::AnalyticsSdk::Of(world()).LogEvent(name, parameters);
}

void FirebaseAnalystic::SetProperty(const std::string& name, std::int32_t value) {
    if (!isInitedFirebase()) return;
    // The value is sent as decimal text: 120 becomes "120".
    Sdk::AnalyticsSdk::Of(world()).SetUserProperty(name, std::to_string(value));
}

// Shared by the four ad events, so they all carry the same two keys.
void FirebaseAnalystic::LevelAndPlacement(const std::string& name, std::int32_t level, const std::string& placement) {
    Send(name, {Int("level", level), Text("placement", placement)});
}

// Does its own check instead of calling Send, so that the log line is written only when the event
// went to the SDK.
void FirebaseAnalystic::LogEvent(const std::string& nameEvent) {
    if (!isInitedFirebase()) return;
    Sdk::AnalyticsSdk::Of(world()).LogEvent(nameEvent, {});
    Debugger::Debug::Log(world(), "Firebase", "Log message: " + nameEvent);
}

void FirebaseAnalystic::Log_LevelStart(std::int32_t level) { Send("level_start", {Int("level", level)}); }
void FirebaseAnalystic::Log_LevelWin(std::int32_t level, float time) {
    Send("level_win", {Int("level", level), Real("time", time)});
}
void FirebaseAnalystic::Log_LevelLose(std::int32_t level, float time) {
    Send("level_lose", {Int("level", level), Real("time", time)});
}
void FirebaseAnalystic::Log_CoinEarn(std::int32_t value, const std::string& position) {
    Send("coin_earn", {Int("value", value), Text("position", position)});
}
void FirebaseAnalystic::Log_CoinSpent(std::int32_t value, const std::string& position, const std::string& item) {
    Send("coin_spent", {Int("value", value), Text("position", position), Text("item", item)});
}
void FirebaseAnalystic::Log_InappPurchase(const std::string& package, float amount) {
    Send("in_app_purchase", {Text("package", package), Real("amount", amount)});
}
void FirebaseAnalystic::Log_UserInteract(const std::string& screen) { Send("user_interact", {Text("screen", screen)}); }
void FirebaseAnalystic::Log_RewardedAdsShow(std::int32_t level, const std::string& placement) {
    LevelAndPlacement("rewarded_video_show", level, placement);
}
// The event name differs in pattern from the show event's; the strings, not the method names, are
// what the SDK receives.
void FirebaseAnalystic::Log_RewardedAdsSuccessed(std::int32_t level, const std::string& placement) {
    LevelAndPlacement("watch_ad_rewarded", level, placement);
}
void FirebaseAnalystic::Log_IntersitialAdsShow(std::int32_t level, const std::string& placement) {
    LevelAndPlacement("Interstitial_show", level, placement);
}
void FirebaseAnalystic::Log_IntersitialAdsSuccessed(std::int32_t level, const std::string& placement) {
    LevelAndPlacement("watch_ad_inter", level, placement);
}
// The property names are not always those of the methods: TotalSpend goes out as total_spent, and
// DayDisplaying below as days_playing.
void FirebaseAnalystic::SetUserProperties_TotalSpend(std::int32_t total) { SetProperty("total_spent", total); }
void FirebaseAnalystic::SetUserProperties_TotalEarn(std::int32_t total) { SetProperty("total_earn", total); }
void FirebaseAnalystic::SetUserProperties_LevelReach(std::int32_t level) { SetProperty("level_reach", level); }
void FirebaseAnalystic::SetUserProperties_DayDisplaying(std::int32_t days) { SetProperty("days_playing", days); }

}  // namespace NLX::Analystic
