#include "game/framework/ads/AdsManager.h"

namespace NLX::Ads {

// Provider creation and forwarding follow once the providers exist; until then every request is
// refused quietly.
void AdsManager::onCreate() {
    if (!RegisterInstance()) return;
}
void AdsManager::Initialize() {}
void AdsManager::InitializeAOA() {}
bool AdsManager::CheckValidate() { return enableAds; }
void AdsManager::ShowBanner() {}
void AdsManager::HideBanner() {}
void AdsManager::ShowInterstitial(const std::string&, std::function<void()>) {}
void AdsManager::ShowRewardedVideo(const std::string&, std::function<void(bool)> rewardedCallback) {
    if (rewardedCallback) rewardedCallback(false);
}
AdsMediation* AdsManager::Provider() const { return nullptr; }
AdsAdmobOpenAds* AdsManager::OpenAds() const { return nullptr; }

}  // namespace NLX::Ads
