/*
 * Runs banner, interstitial and rewarded ads on the mobile ads SDK and turns its events into calls
 * of the AdsMediation handlers. Initialize() copies the settings and starts the SDK, whose
 * completion begins the loads for the enabled formats. Full-screen events go through a shared
 * Bridge, which outlives the provider for as long as a handler holds it, and reach the base class
 * from the dispatcher's queue. Banner events skip the Bridge and use a handle directly.
 */
#include "game/framework/ads/AdsAdmob.h"

#include <mutex>

#include "game/framework/Debug.h"
#include "game/framework/NLXSettingConfig.h"
#include "game/framework/ads/MainThreadDispatcher.h"
#include "game/framework/sdk/MobileAdsSdk.h"

namespace NLX::Ads {

namespace {
constexpr const char* kInterKey = "[ADMOB-Intersitial]";
constexpr const char* kRewardKey = "[ADMOB-RewardedVideo]";
}  // namespace

// What the SDK's thread may touch: the World's log (it outlives the SDK's thread), the dispatcher's
// queue, a handle that only the main thread resolves, and the provider itself for the reward flag
// while it lives.
struct AdsAdmob::Bridge {
    engine::World* world = nullptr;
    std::shared_ptr<DispatchQueue> queue;
    engine::Handle<AdsAdmob> self;
    std::mutex mutex;
    // Guarded by `mutex`; null once the provider is going away, which is how a late SDK event
    // learns of it.
    AdsAdmob* alive = nullptr;

    void Log(const char* key, const std::string& mess) const { Debugger::Debug::Log(*world, key, mess); }
};

// The World and the queue are fetched here, so handlers on the SDK's thread never have to look
// them up.
AdsAdmob::AdsAdmob(engine::GameObject& owner) : AdsMediation(owner), bridge_(std::make_shared<Bridge>()) {
    bridge_->world = &world();
    bridge_->queue = MainThreadDispatcher::Queue(world());
    bridge_->self = this;
    bridge_->alive = this;
}

// Repeats the clearing done in onDestroy(), which is harmless the second time and covers a
// provider destroyed without that call.
AdsAdmob::~AdsAdmob() {
    std::lock_guard<std::mutex> lock(bridge_->mutex);
    bridge_->alive = nullptr;
}

void AdsAdmob::onDestroy() {
    {
        // The inner scope releases the lock before the banner is torn down, so no SDK call is made
        // while holding it.
        std::lock_guard<std::mutex> lock(bridge_->mutex);
        bridge_->alive = nullptr;
    }
    bannerView.reset();
}

Sdk::MobileAdsSdk& AdsAdmob::Sdk() { return Sdk::MobileAdsSdk::Of(world()); }

// The queued task carries a copy of the handle and resolves it only when it runs. If the provider
// has been destroyed in between, the event is dropped.
void AdsAdmob::Queue(const std::shared_ptr<Bridge>& bridge, void (AdsMediation::*handler)()) {
    engine::Handle<AdsAdmob> self = bridge->self;
    bridge->queue->Enqueue([self, handler] {
        if (AdsAdmob* p = self.get()) (p->*handler)();
    });
}

// Every position other than TOP maps to the bottom.
Sdk::AdPosition AdsAdmob::GetAdPosition(BannerAdsPosition posi) {
    return posi == BannerAdsPosition::TOP ? Sdk::AdPosition::Top : Sdk::AdPosition::Bottom;
}

// The unit identifiers and adsType have to be copied before the SDK starts, because the completion
// callback reads them to decide what to load.
void AdsAdmob::Initialize() {
    auto settings = NLXSettingConfig::LoadDataOrDefaults(world());
    bannerId = settings->bannerId;
    interstitialId = settings->interstitialId;
    rewardedVideoId = settings->rewardedVideoId;
    adsType = settings->adType;

    Sdk().SetRequestConfiguration(Sdk::RequestConfiguration{{kAdmobTestDeviceId}});
    // A handle rather than `this`, since the component may be gone by the time the SDK has
    // started.
    engine::Handle<AdsAdmob> self(this);
    Sdk().Initialize([self] {
        AdsAdmob* p = self.get();
        if (!p) return;
        // Each flag is tested on its own: Banner and Interstitial together start both of those and
        // leave rewarded video alone.
        if (HasFlag(p->adsType, AdsType::Banner)) p->InitializeBannerAds();
        if (HasFlag(p->adsType, AdsType::Interstitial)) p->InitializeInterstitialAds();
        if (HasFlag(p->adsType, AdsType::RewardedVideo)) p->InitializeRewardedVideoAds();
    });
    SetConsentAds(IsConsentAds());
}

void AdsAdmob::SetVolume(float value) { Sdk().SetAppVolume(value); }

// --- banner ------------------------------------------------------------------------------------

// The banner is made on the first show request.
void AdsAdmob::InitializeBannerAds() {}

// Replaces any existing view, destroying the old one in the SDK before the new one is built. The
// load handler is attached before LoadAd() so that the event cannot be missed.
void AdsAdmob::LoadBannerAds() {
    if (bannerView) bannerView->Destroy();
    bannerView =
        std::make_unique<Sdk::BannerView>(Sdk(), bannerId, Sdk::AdSize::SmartBanner, GetAdPosition(bannerPosition));
    engine::Handle<AdsAdmob> self(this);
    // Arrives on the main thread: handled where it arrives.
    bannerView->OnAdLoaded([self] {
        if (AdsAdmob* p = self.get()) p->OnLoadBannerSuccessed();
    });
    bannerView->LoadAd(Sdk::AdRequest{});
}

void AdsAdmob::ShowBannerAds(BannerAdsPosition posi) {
    AdsMediation::ShowBannerAds(posi);
    // Only a missing view causes a load; one that was hidden earlier is shown again without a new
    // request.
    if (bannerView)
        bannerView->Show();
    else
        LoadBannerAds();
}

void AdsAdmob::HideBannerAds() {
    AdsMediation::HideBannerAds();
    // The view is kept, not destroyed, so the next show request can reuse it.
    if (bannerView) bannerView->Hide();
}

// --- interstitial --------------------------------------------------------------------------------

void AdsAdmob::InitializeInterstitialAds() { LoadInterstitialAds(); }

// Each call replaces the previous ad object, and all handlers are set before LoadAd() can raise an
// event.
void AdsAdmob::LoadInterstitialAds() {
    AdsMediation::LoadInterstitialAds();
    interstitial = std::make_shared<Sdk::InterstitialAd>(Sdk(), interstitialId);
    // Handlers capture the Bridge and never `this`, because they run on the SDK's thread and may
    // fire after the provider has been destroyed.
    std::shared_ptr<Bridge> b = bridge_;
    Sdk::FullScreenAd::Handlers h;
    h.loaded = [b] {
        b->Log(kInterKey, "Loaded!");
        Queue(b, &AdsMediation::OnInterstititalLoadSuccessed);
    };
    h.failedToLoad = [b](const Sdk::AdError& e) {
        b->Log(kInterKey, "Failed to load intersitital ads. " + e.message);
        Queue(b, &AdsMediation::OnInterstitialLoadFailed);
    };
    h.closed = [b] {
        b->Log(kInterKey, "Closed Ads!");
        Queue(b, &AdsMediation::OnInterstitialDisplaySuccessed);
    };
    h.failedToShow = [b](const Sdk::AdError&) {
        b->Log(kInterKey, "Failed to show Ads!");
        Queue(b, &AdsMediation::OnInterstitialDisplayFailed);
    };
    interstitial->SetHandlers(std::move(h));
    interstitial->LoadAd(Sdk::AdRequest{});
}

// Shows only an ad that is already loaded. With no ad object it starts a load for a later request,
// and with one still not loaded it starts nothing; in both cases the callback runs at once, so the
// caller carries on without an ad. When the ad is shown, the callback is not run here but has been
// handed to BeginInterstitialShow().
void AdsAdmob::ShowInterstitialAds(const std::string& placement, std::function<void()> callback) {
    BeginInterstitialShow(placement, callback);
    if (!interstitial) {
        LoadInterstitialAds();
        if (callback) callback();
    } else if (interstitial->IsLoaded()) {
        interstitial->Show(placement);
    } else if (callback) {
        callback();
    }
}

// --- rewarded video ------------------------------------------------------------------------------

void AdsAdmob::InitializeRewardedVideoAds() { LoadRewardedVideo(); }

// Follows the interstitial load, with one more event for the reward, which reaches the provider
// directly instead of through the queue.
void AdsAdmob::LoadRewardedVideo() {
    AdsMediation::LoadRewardedVideo();
    rewardedAd = std::make_shared<Sdk::RewardedAd>(Sdk(), rewardedVideoId);
    std::shared_ptr<Bridge> b = bridge_;
    Sdk::FullScreenAd::Handlers h;
    h.loaded = [b] {
        b->Log(kRewardKey, "Loaded!");
        Queue(b, &AdsMediation::OnRewardedLoadSuccessed);
    };
    h.failedToLoad = [b](const Sdk::AdError& e) {
        b->Log(kRewardKey, "Failed to load RewardedVideo ads. " + e.message);
        Queue(b, &AdsMediation::OnRewardedLoadFailed);
    };
    h.failedToShow = [b](const Sdk::AdError& e) {
        b->Log(kRewardKey, "Failed to show RewardedVideo ads. " + e.message);
        Queue(b, &AdsMediation::OnRewardedDisplayFailed);
    };
    h.earnedReward = [b] {
        b->Log(kRewardKey, "Earn reward!");
        // Set here, not queued, so it is already true when the queued close handler runs.
        std::lock_guard<std::mutex> lock(b->mutex);
        // The lock is held during the call, so onDestroy() and the destructor wait for it to
        // finish; after either has cleared `alive`, the reward is ignored.
        if (b->alive) b->alive->OnRewardedGotReward();
    };
    h.closed = [b] {
        b->Log(kRewardKey, "Close Ads");
        Queue(b, &AdsMediation::OnRewardedDisplaySuccessed);
    };
    rewardedAd->SetHandlers(std::move(h));
    rewardedAd->LoadAd(Sdk::AdRequest{});
}

// Reports false at once whenever no ad can be shown. For example, a first call with no ad object
// starts a load and gets false, a second call before that load ends gets false without another
// load, and a call after it succeeds shows the ad. In that last case OnSuccessed is not called
// here; BeginRewardedShow() already has it.
void AdsAdmob::ShowRewardedVideo(const std::string& placement, std::function<void(bool)> OnSuccessed) {
    BeginRewardedShow(placement, OnSuccessed);
    if (rewardedAd && rewardedAd->IsLoaded()) {
        rewardedAd->Show(placement);
    } else if (!rewardedAd) {
        LoadRewardedVideo();
        if (OnSuccessed) OnSuccessed(false);
    } else if (OnSuccessed) {
        OnSuccessed(false);
    }
}

}  // namespace NLX::Ads
