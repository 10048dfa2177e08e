// What every ad provider offers the ads manager.
#pragma once

#include <functional>
#include <string>

#include "game/framework/ads/AdsType.h"

namespace NLX::Ads {

// A pure interface through which the ads manager can drive a provider without knowing its type.
// Each format has its own initialize, load and show calls, and the two full-screen formats add an
// availability query and report back through a callback.
class IAds {
  public:
    // Virtual, so that deleting through an IAds pointer runs the provider's own destructor.
    virtual ~IAds() = default;

    virtual void Initialize() = 0;
    virtual void SetConsentAds(bool value) = 0;
    virtual void SetVolume(float value) = 0;  ///< 0..1
    virtual void InitializeBannerAds() = 0;
    virtual void LoadBannerAds() = 0;
    virtual void ShowBannerAds(BannerAdsPosition posi) = 0;
    virtual void HideBannerAds() = 0;
    virtual void InitializeInterstitialAds() = 0;
    virtual void LoadInterstitialAds() = 0;
    virtual bool IsInterstitialAvailable() = 0;
    virtual void ShowInterstitialAds(const std::string& placement, std::function<void()> callback) = 0;
    virtual void InitializeRewardedVideoAds() = 0;
    virtual void LoadRewardedVideo() = 0;
    virtual bool IsRewardVideoAvailable() = 0;
    virtual void ShowRewardedVideo(const std::string& placement, std::function<void(bool)> OnSuccessed) = 0;
};

}  // namespace NLX::Ads
