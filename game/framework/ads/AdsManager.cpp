/*
 * Chooses the ad components from the settings at creation and forwards the game's requests to
 * them. onCreate must run first, since it fills the two handles; Initialize and InitializeAOA then
 * start the provider and the app-open ads separately, and each does nothing when its component was
 * not created. Show and hide requests pass through CheckValidate, which logs why a request is
 * refused.
 */
#include "game/framework/ads/AdsManager.h"

#include "engine/app/App.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/framework/Debug.h"
#include "game/framework/NLXSettingConfig.h"
#include "game/framework/ads/AdsAdmob.h"
#include "game/framework/ads/AdsAdmobOpenAds.h"
#include "game/framework/ads/AdsMaxMediation.h"

namespace NLX::Ads {

namespace {
constexpr const char* kKey = "[ADS]";

// The new object hangs under the parent's transform and the engine owns the component, so callers
// keep the result in a handle and never delete it.
template <class T>
T& CreateChild(engine::World& world, engine::GameObject& parent, const std::string& name) {
    engine::GameObject& go = world.createObject(name, &parent.transform());
    return go.addComponent<T>();
}
}  // namespace

void AdsManager::onCreate() {
    if (!RegisterInstance()) return;
    auto settings = NLXSettingConfig::LoadDataOrDefaults(world());
    enableAds = settings->enableAds;
    // Leaves both handles empty, so no ad SDK is started later.
    if (!enableAds) return;

    // Both library bits: the mediation SDK wins.
    const auto library = static_cast<std::int32_t>(settings->adsLibrary);
    if (library & static_cast<std::int32_t>(AdsLibrary::MaxMediation))
        ads = &CreateChild<AdsMaxMediation>(world(), gameObject(), "Max Mediation");
    else if (library & static_cast<std::int32_t>(AdsLibrary::Admob))
        ads = &CreateChild<AdsAdmob>(world(), gameObject(), "Admob Mediation");

    // Independent of the library choice above: app-open ads can exist beside either provider or
    // with none.
    if (HasFlag(settings->adType, AdsType::OpenAds))
        admobOpenAds = &CreateChild<AdsAdmobOpenAds>(world(), gameObject(), "Admob OpenAds");
}

AdsMediation* AdsManager::Provider() const { return ads.get(); }
AdsAdmobOpenAds* AdsManager::OpenAds() const { return admobOpenAds.get(); }

void AdsManager::Initialize() {
    if (AdsMediation* p = ads.get()) p->Initialize();
}

void AdsManager::InitializeAOA() {
    if (AdsAdmobOpenAds* o = admobOpenAds.get()) o->Initialize();
}

bool AdsManager::CheckValidate() {
    // Tested first because disabled ads also leave the provider null; the other order would log
    // the wrong reason.
    if (!enableAds) {
        Debugger::Debug::Log(world(), kKey, "Not Enable Ads");
        return false;
    }
    if (!ads) {
        Debugger::Debug::Log(world(), kKey, "None of Ads are available!");
        return false;
    }
    return true;
}

void AdsManager::ShowBanner() {
    if (!CheckValidate()) return;
    Debugger::Debug::Log(world(), kKey, "Show banner");
    ads->ShowBannerAds(BannerAdsPosition::BOTTOM);
}

void AdsManager::HideBanner() {
    if (!CheckValidate()) return;
    Debugger::Debug::Log(world(), kKey, "Hide banner");
    ads->HideBannerAds();
}

void AdsManager::ShowInterstitial(const std::string& placement, std::function<void()> closeCallback) {
    if (!CheckValidate()) return;
    Debugger::Debug::Log(world(), kKey, "Show interstitial");
    ads->ShowInterstitialAds(placement, std::move(closeCallback));
}

void AdsManager::ShowRewardedVideo(const std::string& placement, std::function<void(bool)> rewardedCallback) {
    if (CheckValidate()) {
        Debugger::Debug::Log(world(), kKey, "Show rewarded video");
        ads->ShowRewardedVideo(placement, std::move(rewardedCallback));
        return;
    }
    // Reached only when CheckValidate refused. With a provider present but nothing loaded, the
    // provider gives the answer, even in a development build.
    if (world().app().isDevelopmentBuild()) {
        Debugger::Debug::Log(world(), kKey, "Show fake rewarded video in debug build!");
        // Calling an empty std::function throws, so a caller may pass none only because of this
        // test.
        if (rewardedCallback) rewardedCallback(true);
        return;
    }
    // No ad can come: answer at once, so callers that wait for the answer (the fail screen's
    // level skip reloads only then) never hang.
    if (rewardedCallback) rewardedCallback(false);
}

}  // namespace NLX::Ads
