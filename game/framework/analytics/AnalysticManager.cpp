/*
 * Creates the two providers as child objects and fans every analytics call out to them. onCreate
 * fills the analytics list, the forwarding methods walk it in order, and onDestroy empties it. The
 * manager does no filtering of its own: each provider decides whether a call has any effect.
 */
#include "game/framework/analytics/AnalysticManager.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/framework/Debug.h"
#include "game/framework/analytics/AppsFlyerAnalystic.h"
#include "game/framework/analytics/FirebaseAnalystic.h"

namespace NLX::Analystic {

namespace {
// Adds a T to a new object parented to the manager's transform; the reference stays owned by that
// object.
template <class T>
T& CreateChild(engine::World& world, engine::GameObject& parent, const std::string& name) {
    return world.createObject(name, &parent.transform()).addComponent<T>();
}
}  // namespace

// Both providers always exist, whatever the settings say about analytics; attribution first.
void AnalysticManager::onCreate() {
    // When registration is refused, the list stays empty, so forwarding calls on this object do
    // nothing.
    if (!RegisterInstance()) return;
    analytics.push_back(&CreateChild<AppsFlyerAnalystic>(world(), gameObject(), "AppsFlyer Analytic"));
    analytics.push_back(&CreateChild<FirebaseAnalystic>(world(), gameObject(), "Firebase Analytic"));
}
void AnalysticManager::onDestroy() {
    // The pointers are not owned; dropping them first means that no later call can reach a
    // provider through this manager.
    analytics.clear();
    NLX::Ultilities::Singleton<AnalysticManager>::onDestroy();
}

// Expands to a loop without its closing semicolon, which the caller supplies. The call's arguments
// are evaluated once per provider, so pass plain values without side effects.
#define NLX_FORWARD(call) \
    for (IAnalystic * a : analytics) a->call

void AnalysticManager::Initialize() {
    Debugger::Debug::Log(world(), "[Analystic]", "Init All analytics!");
    NLX_FORWARD(Initialize());
}
// Selects by dynamic_cast, which yields null for the other provider, so the order of the list does
// not matter here.
void AnalysticManager::InitializeFirebase() {
    for (IAnalystic* a : analytics)
        if (dynamic_cast<FirebaseAnalystic*>(a)) a->Initialize();
}
void AnalysticManager::InitializeAppflyer() {
    for (IAnalystic* a : analytics)
        if (dynamic_cast<AppsFlyerAnalystic*>(a)) a->Initialize();
}
void AnalysticManager::LogEvent(const std::string& nameEvent) { NLX_FORWARD(LogEvent(nameEvent)); }
void AnalysticManager::Log_LevelStart(std::int32_t level) { NLX_FORWARD(Log_LevelStart(level)); }
void AnalysticManager::Log_LevelWin(std::int32_t level, float time) { NLX_FORWARD(Log_LevelWin(level, time)); }
void AnalysticManager::Log_LevelLose(std::int32_t level, float time) { NLX_FORWARD(Log_LevelLose(level, time)); }
void AnalysticManager::Log_CoinEarn(std::int32_t value, const std::string& position) {
    NLX_FORWARD(Log_CoinEarn(value, position));
}
void AnalysticManager::Log_CoinSpent(std::int32_t value, const std::string& position, const std::string& item) {
    NLX_FORWARD(Log_CoinSpent(value, position, item));
}
// Only FirebaseAnalystic acts on this; the override in AppsFlyerAnalystic is empty.
void AnalysticManager::Log_InappPurchase(const std::string& package, float amount) {
    NLX_FORWARD(Log_InappPurchase(package, amount));
}
void AnalysticManager::Log_UserInteract(const std::string& screen) { NLX_FORWARD(Log_UserInteract(screen)); }
// Both providers send this one, but AppsFlyerAnalystic drops the level and the placement.
void AnalysticManager::Log_RewardedAdsShow(std::int32_t level, const std::string& placement) {
    NLX_FORWARD(Log_RewardedAdsShow(level, placement));
}
void AnalysticManager::Log_RewardedAdsSuccessed(std::int32_t level, const std::string& placement) {
    NLX_FORWARD(Log_RewardedAdsSuccessed(level, placement));
}
void AnalysticManager::Log_IntersitialAdsShow(std::int32_t level, const std::string& placement) {
    NLX_FORWARD(Log_IntersitialAdsShow(level, placement));
}
void AnalysticManager::Log_IntersitialAdsSuccessed(std::int32_t level, const std::string& placement) {
    NLX_FORWARD(Log_IntersitialAdsSuccessed(level, placement));
}
// The user properties, from here down, have an effect only in FirebaseAnalystic.
void AnalysticManager::SetUserProperties_TotalSpend(std::int32_t total) {
    NLX_FORWARD(SetUserProperties_TotalSpend(total));
}
void AnalysticManager::SetUserProperties_TotalEarn(std::int32_t total) {
    NLX_FORWARD(SetUserProperties_TotalEarn(total));
}
void AnalysticManager::SetUserProperties_LevelReach(std::int32_t level) {
    NLX_FORWARD(SetUserProperties_LevelReach(level));
}
void AnalysticManager::SetUserProperties_DayDisplaying(std::int32_t days) {
    NLX_FORWARD(SetUserProperties_DayDisplaying(days));
}

#undef NLX_FORWARD

}  // namespace NLX::Analystic
