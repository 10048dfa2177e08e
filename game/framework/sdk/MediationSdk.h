// Local stand-in for the ad-mediation SDK: started with an SDK key, ads addressed by unit
// identifier (no ad objects), events as lists of callbacks that all run on the main thread,
// during the SDK's per-frame pump. One SDK per World (`Of`).
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game/framework/sdk/AdStandIn.h"

namespace engine {
class World;
}

namespace NLX::Sdk {

enum class BannerPlace { TopCenter, BottomCenter };

class MediationSdk {
  public:
    using UnitEvent = std::function<void(const std::string& unitId)>;
    using UnitErrorEvent = std::function<void(const std::string& unitId, const std::string& error)>;

    struct FormatEvents {
        std::vector<UnitEvent> loaded;
        std::vector<UnitErrorEvent> loadFailed;
        std::vector<UnitEvent> displayed;
        std::vector<UnitErrorEvent> displayFailed;
        std::vector<UnitEvent> hidden;
        std::vector<UnitEvent> receivedReward;  ///< rewarded ads only
    };

    /// The World's SDK, created on first use with the authored stand-in settings.
    static MediationSdk& Of(engine::World& world);
    MediationSdk(engine::World& world, AdStandInConfig config);

    void SetSdkKey(std::string key) { sdkKey_ = std::move(key); }
    const std::string& SdkKey() const { return sdkKey_; }
    void OnSdkInitialized(std::function<void()> callback) { initialized_.push_back(std::move(callback)); }
    /// Starts the SDK with the key set before; the initialised callbacks run after the start latency.
    void InitializeSdk();
    int InitializeCount() const { return initializeCount_; }
    /// The key the SDK was last started with.
    const std::string& StartedWithKey() const { return startedKey_; }

    FormatEvents& InterstitialEvents() { return interstitial_; }
    FormatEvents& RewardedEvents() { return rewarded_; }
    void OnBannerLoaded(UnitEvent callback) { bannerLoaded_.push_back(std::move(callback)); }

    void CreateBanner(const std::string& unitId, BannerPlace place);
    void ShowBanner(const std::string& unitId);
    void HideBanner(const std::string& unitId);
    bool BannerOnScreen(const std::string& unitId) const;
    /// The place the banner was created at; none when it does not exist.
    std::optional<BannerPlace> BannerPlaceOf(const std::string& unitId) const;

    void LoadInterstitial(const std::string& unitId);
    bool IsInterstitialReady(const std::string& unitId) const;
    void ShowInterstitial(const std::string& unitId, const std::string& placement);
    void LoadRewardedAd(const std::string& unitId);
    bool IsRewardedAdReady(const std::string& unitId) const;
    void ShowRewardedAd(const std::string& unitId, const std::string& placement);

    AdStandIn& Network() { return network_; }

  private:
    void Load(AdFormat format, const std::string& unitId);
    void Show(AdFormat format, const std::string& unitId, const std::string& placement);
    FormatEvents& EventsOf(AdFormat format) { return format == AdFormat::Rewarded ? rewarded_ : interstitial_; }
    std::map<std::string, bool>& ReadyOf(AdFormat format) {
        return format == AdFormat::Rewarded ? rewardedReady_ : interstitialReady_;
    }

    engine::World& world_;
    AdStandIn network_;
    std::string sdkKey_;
    std::string startedKey_;
    int initializeCount_ = 0;
    std::vector<std::function<void()>> initialized_;
    FormatEvents interstitial_;
    FormatEvents rewarded_;
    std::vector<UnitEvent> bannerLoaded_;
    std::map<std::string, int> banners_;  ///< unit id → network banner
    std::map<std::string, BannerPlace> bannerPlaces_;
    std::map<std::string, bool> interstitialReady_;
    std::map<std::string, bool> rewardedReady_;
};

}  // namespace NLX::Sdk
