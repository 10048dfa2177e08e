// The provider on the ad-mediation SDK: ads addressed by unit identifier, every event handled
// directly (the SDK calls back on the main thread). In test mode the provider keeps its
// placeholder key and units, so the SDK starts with "YOUR_OPENADS_ID_ADS_HERE".
#pragma once

#include <string>

#include "game/framework/ads/AdsMediation.h"

namespace NLX::Sdk {
class MediationSdk;
enum class BannerPlace;
}  // namespace NLX::Sdk

namespace NLX::Ads {

class AdsMaxMediation : public AdsMediation {
  public:
    explicit AdsMaxMediation(engine::GameObject& owner) : AdsMediation(owner) {}

    std::string maxAppID = "YOUR_OPENADS_ID_ADS_HERE";  ///< the SDK key
    std::string bannerId = "YOUR_BANNER_ID_ADS_HERE";
    /// Where the banner is created; the base class's position only records show requests.
    BannerAdsPosition bannerPosition = BannerAdsPosition::BOTTOM;
    std::string interstitialId = "YOUR_INTERS_ID_ADS_HERE";
    std::string rewardedVideoId = "YOUR_REWARDED_ID_ADS_HERE";

    void Initialize() override;
    void InitializeBannerAds() override;
    void LoadBannerAds() override;
    void ShowBannerAds(BannerAdsPosition position) override;
    void HideBannerAds() override;
    void InitializeInterstitialAds() override;
    void LoadInterstitialAds() override;
    void ShowInterstitialAds(const std::string& placement, std::function<void()> callback) override;
    using AdsMediation::ShowInterstitialAds;
    void InitializeRewardedVideoAds() override;
    void LoadRewardedVideo() override;
    void ShowRewardedVideo(const std::string& placement, std::function<void(bool)> OnSuccessed) override;

    static Sdk::BannerPlace ConvertPosition(BannerAdsPosition position);

  private:
    Sdk::MediationSdk& Sdk();
    /// Registers `handler` for events of this provider's unit only.
    template <class F>
    auto ForUnit(const std::string* unitId, F handler);
};

}  // namespace NLX::Ads
