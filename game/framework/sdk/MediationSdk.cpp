/*
 * Serves ads by unit identifier on top of the simulated ad network and turns the network's answers
 * into calls on the registered callback lists. The interstitial and rewarded calls share Load and
 * Show, which pick the ready map and the event lists by format. A full-screen unit goes from not
 * ready to ready when its load is filled, and back when it is shown. Nothing advances without the
 * pump that Of creates, so an SDK built directly needs its Network() pumped by its owner.
 */
#include "game/framework/sdk/MediationSdk.h"

#include <memory>

#include "engine/scene/World.h"
#include "game/framework/FrameworkContent.h"
#include "game/framework/sdk/SdkPump.h"

namespace NLX::Sdk {

namespace {
struct MediationSlot {
    std::unique_ptr<MediationSdk> sdk;
};

// Callbacks may register further callbacks: run a copy of the list.
template <class List, class... Args>
void Raise(const List& list, const Args&... args) {
    // A callback that appends to the list being walked could reallocate it and invalidate the
    // loop. With the copy, a callback added during an event first runs at the next one.
    const List copy = list;  // NOLINT(performance-unnecessary-copy-initialization)
    for (const auto& cb : copy)
        if (cb) cb(args...);
}
}  // namespace

MediationSdk& MediationSdk::Of(engine::World& world) {
    MediationSlot& slot = world.state<MediationSlot>();
    if (!slot.sdk) {
        slot.sdk = std::make_unique<MediationSdk>(world, LoadStandInSettings(world).mediation);
        // The pump captures the plain pointer, which stays valid while the slot owns the SDK: the
        // object is on the heap and the slot is filled only once.
        MediationSdk* sdk = slot.sdk.get();
        SdkPump::Create(world, "Mediation SDK (stand-in)", [sdk] { sdk->Network().Pump(); });
    }
    return *slot.sdk;
}

MediationSdk::MediationSdk(engine::World& world, AdStandInConfig config)
    : world_(world), network_(world, "Mediation", std::move(config)) {}

void MediationSdk::InitializeSdk() {
    ++initializeCount_;
    // A snapshot, so a later SetSdkKey does not change which key this start used.
    startedKey_ = sdkKey_;
    // The list is read when the delay ends, so callbacks registered after this call but before
    // then still run. Each further call raises the list again.
    network_.RunAfter(network_.Config().initLatency, [this] { Raise(initialized_); });
}

// --- banner ------------------------------------------------------------------------------------

void MediationSdk::CreateBanner(const std::string& unitId, BannerPlace place) {
    // The map keeps one handle per unit; without this, replacing the entry would lose the old
    // banner's handle and leave no way to destroy it.
    if (auto it = banners_.find(unitId); it != banners_.end()) network_.DestroyBanner(it->second);
    // Created hidden: a banner shows only when asked to.
    banners_[unitId] = network_.CreateBanner(unitId, place == BannerPlace::TopCenter,
                                             [this, unitId] { Raise(bannerLoaded_, unitId); });
    bannerPlaces_[unitId] = place;
}

void MediationSdk::ShowBanner(const std::string& unitId) {
    if (auto it = banners_.find(unitId); it != banners_.end()) network_.SetBannerVisible(it->second, true);
}

void MediationSdk::HideBanner(const std::string& unitId) {
    if (auto it = banners_.find(unitId); it != banners_.end()) network_.SetBannerVisible(it->second, false);
}

bool MediationSdk::BannerOnScreen(const std::string& unitId) const {
    auto it = banners_.find(unitId);
    return it != banners_.end() && network_.BannerOnScreen(it->second);
}

std::optional<BannerPlace> MediationSdk::BannerPlaceOf(const std::string& unitId) const {
    // Looked up with find, since indexing would add an entry and make an unknown unit look
    // created.
    auto it = bannerPlaces_.find(unitId);
    if (it == bannerPlaces_.end()) return std::nullopt;
    return it->second;
}

// --- full-screen formats -------------------------------------------------------------------------

void MediationSdk::Load(AdFormat format, const std::string& unitId) {
    // A reload withdraws readiness until the network answers; a failed load leaves it false.
    ReadyOf(format)[unitId] = false;
    network_.RequestLoad(format, unitId, [this, format, unitId](bool filled, const std::string& error) {
        if (filled) {
            ReadyOf(format)[unitId] = true;
            Raise(EventsOf(format).loaded, unitId);
        } else {
            Raise(EventsOf(format).loadFailed, unitId, error);
        }
    });
}

void MediationSdk::Show(AdFormat format, const std::string& unitId, const std::string& placement) {
    auto& ready = ReadyOf(format);
    // Indexing adds a false entry for a unit that was never loaded, so that case is refused like
    // an ad already used.
    if (!ready[unitId]) {
        // The refusal goes through the network's timer, so displayFailed arrives like the other
        // events and not from inside the caller's Show.
        network_.RunAfter(0.0f, [this, format, unitId] {
            Raise(EventsOf(format).displayFailed, unitId, std::string("No ad is ready for unit ") + unitId + ".");
        });
        return;
    }
    // Cleared before the request, so a second Show is refused while the first is still open. A
    // show that fails uses the ad up too, and the unit must be loaded again.
    ready[unitId] = false;  // a loaded ad is shown once
    ShowListener listener;
    listener.opened = [this, format, unitId] { Raise(EventsOf(format).displayed, unitId); };
    listener.failed = [this, format, unitId](const std::string& error) {
        Raise(EventsOf(format).displayFailed, unitId, error);
    };
    listener.rewarded = [this, format, unitId] { Raise(EventsOf(format).receivedReward, unitId); };
    listener.closed = [this, format, unitId] { Raise(EventsOf(format).hidden, unitId); };
    network_.RequestShow(format, unitId, placement, std::move(listener));
}

void MediationSdk::LoadInterstitial(const std::string& unitId) { Load(AdFormat::Interstitial, unitId); }
bool MediationSdk::IsInterstitialReady(const std::string& unitId) const {
    auto it = interstitialReady_.find(unitId);
    return it != interstitialReady_.end() && it->second;
}
void MediationSdk::ShowInterstitial(const std::string& unitId, const std::string& placement) {
    Show(AdFormat::Interstitial, unitId, placement);
}
void MediationSdk::LoadRewardedAd(const std::string& unitId) { Load(AdFormat::Rewarded, unitId); }
bool MediationSdk::IsRewardedAdReady(const std::string& unitId) const {
    auto it = rewardedReady_.find(unitId);
    return it != rewardedReady_.end() && it->second;
}
void MediationSdk::ShowRewardedAd(const std::string& unitId, const std::string& placement) {
    Show(AdFormat::Rewarded, unitId, placement);
}

}  // namespace NLX::Sdk
