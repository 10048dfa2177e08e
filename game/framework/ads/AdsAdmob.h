// The provider on the mobile ads SDK. A fresh SDK object per interstitial, rewarded and banner
// load. The SDK raises interstitial and rewarded events on its own thread: each handler only logs
// there (and, for the reward, sets the atomic flag) and queues the matching base handler on the
// main-thread dispatcher. Start completion and banner loads arrive on the main thread.
#pragma once

#include <memory>
#include <string>

#include "game/framework/ads/AdsMediation.h"

namespace NLX::Sdk {
class MobileAdsSdk;
class BannerView;
class InterstitialAd;
class RewardedAd;
enum class AdPosition;
}  // namespace NLX::Sdk

namespace NLX::Ads {

class DispatchQueue;

/// The test device the framework registers with the mobile ads SDK (32 upper-case hex digits).
constexpr const char* kAdmobTestDeviceId = "3F2A9C41D07B4E58A6C1B9E2F4D8A017";

class AdsAdmob : public AdsMediation {
  public:
    explicit AdsAdmob(engine::GameObject& owner);
    ~AdsAdmob() override;

    std::string openAdsId = "YOUR_OPENADS_ID_ADS_HERE";
    std::string bannerId = "YOUR_BANNER_ID_ADS_HERE";
    std::string interstitialId = "YOUR_INTERS_ID_ADS_HERE";
    std::string rewardedVideoId = "YOUR_REWARDED_ID_ADS_HERE";

    void onDestroy() override;

    void Initialize() override;
    void SetVolume(float value) override;
    void InitializeBannerAds() override;
    void LoadBannerAds() override;
    void ShowBannerAds(BannerAdsPosition posi) override;
    void HideBannerAds() override;
    void InitializeInterstitialAds() override;
    void LoadInterstitialAds() override;
    void ShowInterstitialAds(const std::string& placement, std::function<void()> callback) override;
    using AdsMediation::ShowInterstitialAds;
    void InitializeRewardedVideoAds() override;
    void LoadRewardedVideo() override;
    void ShowRewardedVideo(const std::string& placement, std::function<void(bool)> OnSuccessed) override;

    static Sdk::AdPosition GetAdPosition(BannerAdsPosition posi);

    /// The SDK objects of the current requests (null until the first request).
    Sdk::BannerView* BannerObject() const { return bannerView.get(); }
    Sdk::InterstitialAd* InterstitialObject() const { return interstitial.get(); }
    Sdk::RewardedAd* RewardedObject() const { return rewardedAd.get(); }

  private:
    struct Bridge;
    Sdk::MobileAdsSdk& Sdk();
    /// Hands a base handler to the main thread (called on the SDK's thread).
    static void Queue(const std::shared_ptr<Bridge>& bridge, void (AdsMediation::*handler)());

    // The SDK's published sample units; kept for reference, never read.
    std::string openAdsIdTest = "standin-sample/app-open";
    std::string bannerIdTest = "standin-sample/banner";
    std::string interstitialIdTest = "standin-sample/interstitial";
    std::string rewardedVideoIdTest = "standin-sample/rewarded";

    std::unique_ptr<Sdk::BannerView> bannerView;
    std::shared_ptr<Sdk::InterstitialAd> interstitial;
    std::shared_ptr<Sdk::RewardedAd> rewardedAd;
    std::shared_ptr<Bridge> bridge_;
};

}  // namespace NLX::Ads
