// Base of the ad providers: the loaded state of the interstitial and the rewarded video, the
// callbacks of the request in progress, the reward flag, the capped back-off of failed loads
// (2, 4, 8, 16, 32, then 64 s), the banner's wanted visibility and the two persisted user flags.
// Providers translate their SDK's events into the On... handlers here, on the main thread; only
// the reward flag may be written where an SDK event arrives, so it is atomic.
//
// `ResumeFromAds` (a full-screen ad is showing or about to show) is shared by every provider and
// the app-open ads of one World: it lives in `world.state<>()`, not in a static, so each World
// (each test) starts with it false.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/scene/Component.h"
#include "game/framework/ads/IAds.h"

namespace NLX::Ads {

class AdsMediation : public engine::Component, public IAds {
  public:
    explicit AdsMediation(engine::GameObject& owner);

    static constexpr const char* KEY_ENABLE_ADS = "User_Setting_Enable_Ads";
    static constexpr const char* KEY_CONSENT_ADS = "User_Setting_Consent_Ads";

    bool TestMode = false;
    AdsType adsType = AdsType::None;
    float MIN_TIME_SHOWITERSTIRIAL = 90.0f;  ///< kept for the settings' shape; nothing enforces it
    float countDownTimeInter = 0.0f;
    bool isCanShowInterstitial = true;
    std::int32_t retryInterAttempt = 0;     ///< consecutive interstitial load failures
    std::int32_t retryRewardedAttempt = 0;  ///< consecutive rewarded-video load failures

    /// The per-world flag read by the app-open ads on return to the foreground.
    static std::atomic<bool>& ResumeFromAds(engine::World& world);
    void SetWatchingAds(bool isWatching);

    /// Persisted switches, read lazily from the store ("true" / "false" texts) and cached.
    bool IsEnableAds();
    void IsEnableAds(bool value);
    bool IsConsentAds();
    void IsConsentAds(bool value);

    // --- provider operations (base behaviour; providers override most) ----------------------
    void Initialize() override;
    void SetConsentAds(bool value) override;
    void SetVolume(float value) override;
    void InitializeBannerAds() override;
    void LoadBannerAds() override;
    void ShowBannerAds(BannerAdsPosition posi) override;
    void HideBannerAds() override;
    void InitializeInterstitialAds() override;
    void LoadInterstitialAds() override;
    void ShowInterstitialAds(const std::string& placement, std::function<void()> callback) override;
    /// Like the two-argument form, but `fail` runs instead of the close callback when nothing is loaded.
    virtual void ShowInterstitialAds(const std::string& placement, std::function<void()> callback,
                                     const std::function<void()>& fail);
    void InitializeRewardedVideoAds() override;
    void LoadRewardedVideo() override;
    void ShowRewardedVideo(const std::string& placement, std::function<void(bool)> OnSuccessed) override;

    bool IsInterstitialAvailable() final { return IsLoadedInterstitial; }
    bool IsRewardVideoAvailable() final { return IsLoadedRewardedVideo; }

    // --- SDK event handlers (main thread, except OnRewardedGotReward) ------------------------
    void OnLoadBannerSuccessed();
    void OnInterstititalLoadSuccessed();
    void OnInterstitialLoadFailed();
    void OnInterstitialDisplayFailed();
    void OnInterstitialDisplaySuccessed();
    void OnRewardedLoadSuccessed();
    void OnRewardedLoadFailed();
    void OnRewardedDisplayFailed();
    void OnRewardedDisplaySuccessed();
    /// Safe from any thread.
    void OnRewardedGotReward();

    // Read-only views for the manager's callers and tests.
    bool IsShowingBanner() const { return isShowingBanner; }
    BannerAdsPosition RequestedBannerPosition() const { return bannerPosition; }
    bool GotReward() const { return gotReward.load(); }
    const std::string& InterstitialPlacement() const { return interstitialPlacement; }
    const std::string& RewardedPlacement() const { return rewardedPlacement; }

    /// Seconds before the next retry after `attempt` consecutive failures: 2^min(6, attempt),
    /// computed in double and handed on as a float.
    static float RetryDelay(std::int32_t attempt);

  protected:
    /// The base step of an interstitial show: remembers the request when an ad is loaded.
    void BeginInterstitialShow(const std::string& placement, std::function<void()> callback);
    /// The base step of a rewarded show: remembers the request and clears the reward flag.
    void BeginRewardedShow(const std::string& placement, std::function<void(bool)> callback);
    void CallInterstitialCallback();
    void CallRewardedCallback();

    std::optional<bool> isEnableAds;
    std::optional<bool> isConsentAds;
    bool isShowingBanner = false;
    BannerAdsPosition bannerPosition = BannerAdsPosition::BOTTOM;
    bool IsLoadedInterstitial = false;
    std::string interstitialPlacement;
    std::function<void()> interstitialCallback;
    bool IsLoadedRewardedVideo = false;
    std::string rewardedPlacement;
    std::atomic<bool> gotReward{false};
    std::function<void(bool)> rewardedCallback;

  private:
    bool ReadFlag(const char* key, const char* fallback, std::optional<bool>& cache);
    void WriteFlag(const char* key, bool value, std::optional<bool>& cache);
};

/// Parses a boolean text: "true" / "false" in any case, surrounding white space allowed.
std::optional<bool> ParseBooleanText(const std::string& text);

}  // namespace NLX::Ads
