/*
 * Runs a loading of fixed length. onStart begins the first services and the count, onLateUpdate
 * adds each frame's time and tells the listeners the ratio, and the frame that reaches the end
 * starts the next scene. InitStep2 falls in between as a delayed operation. The per-world isInited
 * flag is set only when the count completes, so a loading that was cut short runs in full the next
 * time.
 */
#include "game/framework/NLXFirstLoading.h"

#include <algorithm>

#include "engine/log/Log.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/time/Clock.h"
#include "game/framework/Debug.h"
#include "game/framework/ads/AdsAdmobOpenAds.h"
#include "game/framework/ads/AdsManager.h"
#include "game/framework/ads/AdsMediation.h"
#include "game/framework/analytics/AnalysticManager.h"

namespace NLX {

namespace {
struct FirstLoadingStatics {
    bool isInited = false;
};

// The scene must hold both managers; a scene built without them still loads, with one line each.
Ads::AdsManager* AdsOf(engine::World& world) {
    Ads::AdsManager* m = Ads::AdsManager::Instance(world);
    if (!m) world.log().error("NLXFirstLoading: the first-loading scene has no AdsManager; ads are not started");
    return m;
}
Analystic::AnalysticManager* AnalyticsOf(engine::World& world) {
    Analystic::AnalysticManager* m = Analystic::AnalysticManager::Instance(world);
    if (!m)
        world.log().error(
            "NLXFirstLoading: the first-loading scene has no AnalysticManager; analytics are not started");
    return m;
}
}  // namespace

NLXFirstLoading::NLXFirstLoading(engine::GameObject& owner) : engine::Component(owner) {
    // The delayed call in onStart finds this operation by its string, so the two names must match.
    registerOperation("InitStep2", [this] { InitStep2(); });
}

bool NLXFirstLoading::isInited(engine::World& world) { return world.state<FirstLoadingStatics>().isInited; }

int NLXFirstLoading::SubscribeProgress(std::function<void(float)> listener) {
    listeners_.push_back(Listener{nextToken_, std::move(listener)});
    // Tokens count up from 1 and are not handed out again after an unsubscribe, so an old token
    // cannot remove a newer listener.
    return nextToken_++;
}

void NLXFirstLoading::UnsubscribeProgress(int token) {
    listeners_.erase(
        std::remove_if(listeners_.begin(), listeners_.end(), [token](const Listener& l) { return l.token == token; }),
        listeners_.end());
}

void NLXFirstLoading::OnProgressLoading(float progress) {
    // Works on a copy because a listener that subscribes or unsubscribes changes listeners_ during
    // the loop. One removed in this round may therefore still get this round's call.
    const std::vector<Listener> copy = listeners_;
    for (const Listener& l : copy)
        if (l.call) l.call(progress);
}

void NLXFirstLoading::onStart() {
    // On a repeated entry no service is started and no progress is sent.
    if (isInited(world())) {
        isCounting = false;
        world().scenes().loadScene(sceneName);
        return;
    }
    Debugger::Debug::Log(world(), "[Fake Loading]", "Init all libraries!");
    countTimeFakeLoading = 0.0f;
    isCounting = true;
    InitStep1();
    // With the default 7 s, InitStep2 is due after 1 s.
    invoke("InitStep2", fakeLoadingTime / 7.0f);
}

void NLXFirstLoading::InitStep1() {
    if (Ads::AdsManager* ads = AdsOf(world()))
        if (Ads::AdsMediation* provider = ads->Provider()) provider->Initialize();
    if (Analystic::AnalysticManager* analytics = AnalyticsOf(world())) analytics->InitializeAppflyer();
}

void NLXFirstLoading::InitStep2() {
    // Asks for the instance directly, not through AdsOf, so a missing manager is not logged a
    // second time.
    if (Ads::AdsManager* ads = Ads::AdsManager::Instance(world()))
        if (Ads::AdsAdmobOpenAds* openAds = ads->OpenAds()) openAds->Initialize();
}

void NLXFirstLoading::onLateUpdate() {
    if (!isCounting) return;
    countTimeFakeLoading += world().clock().deltaTime();
    if (countTimeFakeLoading >= fakeLoadingTime) {
        // Cleared first, so the ending runs once even if further updates arrive before the scene
        // changes.
        isCounting = false;
        if (Analystic::AnalysticManager* analytics = AnalyticsOf(world())) analytics->InitializeFirebase();
        world().state<FirstLoadingStatics>().isInited = true;
        world().scenes().loadScene(sceneName);
        // A fixed 1.0 because the count usually overshoots: 7.02 s of 7 s would give a ratio above
        // 1.
        OnProgressLoading(1.0f);
    } else {
        OnProgressLoading(countTimeFakeLoading / fakeLoadingTime);
    }
}

}  // namespace NLX
