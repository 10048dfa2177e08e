/*
 * Holds the provider-independent half of the ads: which ads are loaded, who waits for an answer,
 * when a failed load is retried, and the stored user flags. A show begins in a Begin... method,
 * which stores the request and raises ResumeFromAds, and ends in a display handler, which starts
 * the next load, lowers the flag and answers the caller. Load and show calls are virtual, so these
 * handlers run the provider's SDK requests.
 */
#include "game/framework/ads/AdsMediation.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/log/Log.h"
#include "engine/scene/World.h"
#include "engine/store/Store.h"

namespace NLX::Ads {

namespace {
struct AdsMediationStatics {
    std::atomic<bool> ResumeFromAds{false};
};
}  // namespace

AdsMediation::AdsMediation(engine::GameObject& owner) : engine::Component(owner) {
    // Retries are delayed calls by name, so a provider's override is what runs.
    registerOperation("LoadInterstitialAds", [this] { LoadInterstitialAds(); });
    // The names must match the strings given to invoke in the load-failed handlers, or a retry
    // would not find its operation.
    registerOperation("LoadRewardedVideo", [this] { LoadRewardedVideo(); });
}

std::atomic<bool>& AdsMediation::ResumeFromAds(engine::World& world) {
    return world.state<AdsMediationStatics>().ResumeFromAds;
}

void AdsMediation::SetWatchingAds(bool isWatching) { ResumeFromAds(world()) = isWatching; }

std::optional<bool> ParseBooleanText(const std::string& text) {
    // The character is taken as unsigned char because std::isspace is undefined for negative
    // values, which plain char can give for non-ASCII text.
    auto begin = std::find_if_not(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); });
    // base() turns the reverse iterator into the position just past the last non-space character,
    // so " True " is cut to "True" and then lowered to "true".
    auto end = std::find_if_not(text.rbegin(), text.rend(), [](unsigned char c) { return std::isspace(c); }).base();
    // For blank text the first search stops at the end and the second at the beginning, so begin
    // lies past end and no string may be built from the range.
    if (begin >= end) return std::nullopt;
    std::string word(begin, end);
    std::transform(word.begin(), word.end(), word.begin(), [](unsigned char c) { return std::tolower(c); });
    if (word == "true") return true;
    if (word == "false") return false;
    return std::nullopt;
}

bool AdsMediation::ReadFlag(const char* key, const char* fallback, std::optional<bool>& cache) {
    // An empty optional means not read yet, which keeps a cached false distinct from no value.
    if (cache) return *cache;
    const std::string text = world().store().getString(key, fallback);
    std::optional<bool> parsed = ParseBooleanText(text);
    if (!parsed) {
        // A damaged value must not stop the game: say so once and use the default.
        world().log().error(std::string("store: ") + key + ": \"" + text + "\" is not a boolean text, using " +
                            fallback);
        parsed = ParseBooleanText(fallback);
    }
    // Dereferencing is valid only while each fallback is itself a boolean text, as both callers'
    // are.
    cache = *parsed;
    return *cache;
}

void AdsMediation::WriteFlag(const char* key, bool value, std::optional<bool>& cache) {
    // The cache is updated with the store, so later reads here see the new value without parsing
    // it again. The capitalised text is fine because the parser ignores case.
    cache = value;
    world().store().setString(key, value ? "True" : "False");
}

bool AdsMediation::IsEnableAds() { return ReadFlag(KEY_ENABLE_ADS, "true", isEnableAds); }
void AdsMediation::IsEnableAds(bool value) { WriteFlag(KEY_ENABLE_ADS, value, isEnableAds); }
bool AdsMediation::IsConsentAds() { return ReadFlag(KEY_CONSENT_ADS, "false", isConsentAds); }
void AdsMediation::IsConsentAds(bool value) { WriteFlag(KEY_CONSENT_ADS, value, isConsentAds); }

float AdsMediation::RetryDelay(std::int32_t attempt) {
    // The exponent is capped before the power: attempt 3 gives 8 and attempt 20 still gives 64.
    // The failure handlers count first, so the shortest wait is 2 and not 1.
    return static_cast<float>(std::pow(2.0, static_cast<double>(std::min(6, attempt))));
}

// --- base behaviour ----------------------------------------------------------------------------

void AdsMediation::Initialize() { SetConsentAds(IsConsentAds()); }
void AdsMediation::SetConsentAds(bool) {}
void AdsMediation::SetVolume(float) {}
void AdsMediation::InitializeBannerAds() {}
void AdsMediation::LoadBannerAds() {}
void AdsMediation::ShowBannerAds(BannerAdsPosition posi) {
    isShowingBanner = true;
    bannerPosition = posi;
}
void AdsMediation::HideBannerAds() { isShowingBanner = false; }
void AdsMediation::InitializeInterstitialAds() {}
// From a request until its success event the ad counts as not loaded, so shows are refused in
// between.
void AdsMediation::LoadInterstitialAds() { IsLoadedInterstitial = false; }

void AdsMediation::BeginInterstitialShow(const std::string& placement, std::function<void()> callback) {
    // With nothing loaded the callback is dropped unanswered, so a caller that needs an answer
    // must give it itself.
    if (!IsLoadedInterstitial) return;
    interstitialPlacement = placement;
    interstitialCallback = std::move(callback);
    SetWatchingAds(true);
}

void AdsMediation::BeginRewardedShow(const std::string& placement, std::function<void(bool)> callback) {
    if (!IsLoadedRewardedVideo) return;
    rewardedPlacement = placement;
    rewardedCallback = std::move(callback);
    // Clears a reward left from an earlier show, which would otherwise pay out for this one.
    gotReward = false;
    SetWatchingAds(true);
}

void AdsMediation::ShowInterstitialAds(const std::string& placement, std::function<void()> callback) {
    BeginInterstitialShow(placement, std::move(callback));
}

void AdsMediation::ShowInterstitialAds(const std::string& placement, std::function<void()> callback,
                                       const std::function<void()>& fail) {
    if (!IsLoadedInterstitial) {
        if (fail) fail();
        return;
    }
    // A virtual call, so the provider's two-argument version does the showing.
    ShowInterstitialAds(placement, std::move(callback));
}

void AdsMediation::InitializeRewardedVideoAds() {}
void AdsMediation::LoadRewardedVideo() { IsLoadedRewardedVideo = false; }
void AdsMediation::ShowRewardedVideo(const std::string& placement, std::function<void(bool)> OnSuccessed) {
    BeginRewardedShow(placement, std::move(OnSuccessed));
}

// --- handlers ------------------------------------------------------------------------------------

void AdsMediation::CallInterstitialCallback() {
    // A copy: the callback may start the next request, which replaces the stored one.
    if (auto cb = interstitialCallback) cb();
}

void AdsMediation::CallRewardedCallback() {
    if (auto cb = rewardedCallback) cb(gotReward.load());
}

void AdsMediation::OnLoadBannerSuccessed() {
    // Repeats the last wish through the virtual methods: a banner hidden while loading stays
    // hidden, and one requested early appears now.
    if (isShowingBanner)
        ShowBannerAds(bannerPosition);
    else
        HideBannerAds();
}

void AdsMediation::OnInterstititalLoadSuccessed() {
    // Restarts the back-off: after three failures in a row the next wait would be 16 s, but after
    // a success it is 2 s again.
    retryInterAttempt = 0;
    IsLoadedInterstitial = true;
}

void AdsMediation::OnInterstitialLoadFailed() {
    retryInterAttempt += 1;
    invoke("LoadInterstitialAds", RetryDelay(retryInterAttempt));
}

void AdsMediation::OnInterstitialDisplayFailed() {
    // The callback comes last so that it sees settled state: the old ad is marked as used and
    // ResumeFromAds is down. A failed show answers like a closed one, so the game can continue.
    LoadInterstitialAds();
    SetWatchingAds(false);
    CallInterstitialCallback();
}

void AdsMediation::OnInterstitialDisplaySuccessed() {
    LoadInterstitialAds();
    SetWatchingAds(false);
    CallInterstitialCallback();
}

void AdsMediation::OnRewardedLoadSuccessed() {
    retryRewardedAttempt = 0;
    IsLoadedRewardedVideo = true;
}

void AdsMediation::OnRewardedLoadFailed() {
    retryRewardedAttempt += 1;
    invoke("LoadRewardedVideo", RetryDelay(retryRewardedAttempt));
}

void AdsMediation::OnRewardedDisplayFailed() {
    LoadRewardedVideo();
    SetWatchingAds(false);
    // Passes on gotReward, which BeginRewardedShow cleared, so a failed show answers false unless
    // a reward had already arrived.
    CallRewardedCallback();
}

void AdsMediation::OnRewardedDisplaySuccessed() {
    LoadRewardedVideo();
    SetWatchingAds(false);
    CallRewardedCallback();
    // Cleared only after the callback has read it; any earlier and a watched ad would be answered
    // with false.
    gotReward = false;
}

// May run off the main thread, so it does no more than this atomic store and leaves the callback
// to the display handlers.
void AdsMediation::OnRewardedGotReward() { gotReward = true; }

}  // namespace NLX::Ads
