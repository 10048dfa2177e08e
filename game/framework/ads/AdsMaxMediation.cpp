/*
 * Connects the shared event lists of the mediation SDK to the state handling of the base class.
 * Initialize copies the settings and starts the SDK; once that reports ready, each enabled format
 * registers its handlers, and the two full-screen formats request their first ad. From then on SDK
 * events reach the base handlers, which update the loaded flags, schedule retries and answer
 * callers, and come back here through the virtual load methods.
 */
#include "game/framework/ads/AdsMaxMediation.h"

#include "engine/log/Log.h"
#include "game/framework/NLXSettingConfig.h"
#include "game/framework/sdk/MediationSdk.h"

namespace NLX::Ads {

Sdk::MediationSdk& AdsMaxMediation::Sdk() { return Sdk::MediationSdk::Of(world()); }

Sdk::BannerPlace AdsMaxMediation::ConvertPosition(BannerAdsPosition position) {
    return position == BannerAdsPosition::TOP ? Sdk::BannerPlace::TopCenter : Sdk::BannerPlace::BottomCenter;
}

void AdsMaxMediation::Initialize() {
    auto settings = NLXSettingConfig::LoadDataOrDefaults(world());
    TestMode = settings->isTestMode;
    // Read in test mode too, so the same formats start there, only with placeholder units.
    adsType = settings->adType;
    if (!TestMode) {
        maxAppID = settings->maxAppId;
        bannerId = settings->bannerId;
        bannerPosition = settings->bannerPosition;
        interstitialId = settings->interstitialId;
        rewardedVideoId = settings->rewardedVideoId;
    }
    // The SDK may report after this provider is destroyed; the handle then yields null and the
    // callback returns.
    engine::Handle<AdsMaxMediation> self(this);
    // Registered before InitializeSdk, so a start that completes quickly still finds its callback.
    Sdk().OnSdkInitialized([self] {
        AdsMaxMediation* p = self.get();
        if (!p) return;
        if (HasFlag(p->adsType, AdsType::Banner)) p->InitializeBannerAds();
        if (HasFlag(p->adsType, AdsType::Interstitial)) p->InitializeInterstitialAds();
        if (HasFlag(p->adsType, AdsType::RewardedVideo)) p->InitializeRewardedVideoAds();
    });
    Sdk().SetSdkKey(maxAppID);
    Sdk().InitializeSdk();
    SetConsentAds(IsConsentAds());
}

// The SDK's event lists are shared by every unit: each handler filters on its own unit, resolved
// through a handle so a destroyed provider hears nothing.
template <class F>
auto AdsMaxMediation::ForUnit(const std::string* unitId, F handler) {
    engine::Handle<AdsMaxMediation> self(this);
    // Extra event arguments, such as the error text of a failure, are passed on through rest, so
    // one wrapper serves events of different shapes.
    return [self, unitId, handler](const std::string& unit, auto&&... rest) {
        AdsMaxMediation* p = self.get();
        // The null test must come first: unitId points at a string member of the provider and
        // dangles once that is gone. With unit "A" stored, an event for "B" stops here.
        if (!p || unit != *unitId) return;
        handler(*p, rest...);
    };
}

// --- banner ------------------------------------------------------------------------------------

void AdsMaxMediation::InitializeBannerAds() {
    Sdk().CreateBanner(bannerId, ConvertPosition(bannerPosition));
    // A show or hide request made before the banner has loaded is applied again at this event.
    Sdk().OnBannerLoaded(ForUnit(&bannerId, [](AdsMaxMediation& p) { p.OnLoadBannerSuccessed(); }));
}

void AdsMaxMediation::LoadBannerAds() {}

// The position only records the request: the banner stays where it was created.
void AdsMaxMediation::ShowBannerAds(BannerAdsPosition position) {
    // Recording the wish first lets OnLoadBannerSuccessed repeat it if the banner is not loaded
    // yet.
    AdsMediation::ShowBannerAds(position);
    Sdk().ShowBanner(bannerId);
}

void AdsMaxMediation::HideBannerAds() {
    AdsMediation::HideBannerAds();
    Sdk().HideBanner(bannerId);
}

// --- interstitial --------------------------------------------------------------------------------

void AdsMaxMediation::InitializeInterstitialAds() {
    auto& ev = Sdk().InterstitialEvents();
    // The mediation provider writes fixed plain lines, without key or markup.
    auto plain = [](AdsMaxMediation& p, const char* line) { p.log().info(line); };
    // Handlers are added before the first load at the end of this method, so its result cannot
    // slip by unheard.
    ev.loaded.push_back(ForUnit(&interstitialId, [plain](AdsMaxMediation& p) {
        plain(p, "==============INTER LOAD SUCCESS===============");
        p.OnInterstititalLoadSuccessed();
    }));
    ev.loadFailed.push_back(ForUnit(&interstitialId, [plain](AdsMaxMediation& p, const std::string&) {
        plain(p, "==============INTER LOAD FAIL===============");
        p.OnInterstitialLoadFailed();
    }));
    // Closing the ad, not its appearance, ends the request: this is where the next load starts and
    // the caller's callback runs.
    ev.hidden.push_back(ForUnit(&interstitialId, [plain](AdsMaxMediation& p) {
        plain(p, "==============INTER SHOW SUCCESS===============");
        p.OnInterstitialDisplaySuccessed();
    }));
    ev.displayFailed.push_back(ForUnit(&interstitialId, [plain](AdsMaxMediation& p, const std::string&) {
        plain(p, "==============INTER SHOW FAIL===============");
        p.OnInterstitialDisplayFailed();
    }));
    ev.displayed.push_back(
        ForUnit(&interstitialId, [plain](AdsMaxMediation& p) { plain(p, "==============SHOW INTER==============="); }));
    LoadInterstitialAds();
}

void AdsMaxMediation::LoadInterstitialAds() {
    // The base call clears the loaded flag and must precede the request; afterwards it could wipe
    // out a success reported during the SDK call.
    AdsMediation::LoadInterstitialAds();
    Sdk().LoadInterstitial(interstitialId);
}

void AdsMaxMediation::ShowInterstitialAds(const std::string& placement, std::function<void()> callback) {
    // Answers at once and skips BeginInterstitialShow, so ResumeFromAds is not raised for an ad
    // that will not appear.
    if (!IsLoadedInterstitial) {
        if (callback) callback();
        return;
    }
    // Stores the callback before the SDK is asked, so even an immediate display failure can answer
    // the caller.
    BeginInterstitialShow(placement, std::move(callback));
    Sdk().ShowInterstitial(interstitialId, placement);
}

// --- rewarded video ------------------------------------------------------------------------------

void AdsMaxMediation::InitializeRewardedVideoAds() {
    auto& ev = Sdk().RewardedEvents();
    ev.loaded.push_back(ForUnit(&rewardedVideoId, [](AdsMaxMediation& p) { p.OnRewardedLoadSuccessed(); }));
    ev.loadFailed.push_back(
        ForUnit(&rewardedVideoId, [](AdsMaxMediation& p, const std::string&) { p.OnRewardedLoadFailed(); }));
    ev.hidden.push_back(ForUnit(&rewardedVideoId, [](AdsMaxMediation& p) { p.OnRewardedDisplaySuccessed(); }));
    ev.displayFailed.push_back(
        ForUnit(&rewardedVideoId, [](AdsMaxMediation& p, const std::string&) { p.OnRewardedDisplayFailed(); }));
    // Only sets the flag. The caller gets its answer at the hidden event, so the reward must
    // arrive before that to count as true.
    ev.receivedReward.push_back(ForUnit(&rewardedVideoId, [](AdsMaxMediation& p) { p.OnRewardedGotReward(); }));
    LoadRewardedVideo();
}

void AdsMaxMediation::LoadRewardedVideo() {
    AdsMediation::LoadRewardedVideo();
    Sdk().LoadRewardedAd(rewardedVideoId);
}

void AdsMaxMediation::ShowRewardedVideo(const std::string& placement, std::function<void(bool)> OnSuccessed) {
    // Passes a copy instead of moving, because the fallback below may still need OnSuccessed to
    // answer false.
    BeginRewardedShow(placement, OnSuccessed);
    if (Sdk().IsRewardedAdReady(rewardedVideoId))
        Sdk().ShowRewardedAd(rewardedVideoId, placement);
    else if (OnSuccessed)
        OnSuccessed(false);
}

}  // namespace NLX::Ads
