// The ads front door: the game asks for banners, interstitials and rewarded videos here and never
// talks to a provider. At creation it reads "NLX Settings", creates one provider (mediation wins
// when both library bits are set) and, when `adType` holds OpenAds, the app-open component, all
// as children of its own object so they survive scene loads with it.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Object.h"
#include "game/framework/Singleton.h"

namespace NLX::Ads {

class AdsMediation;
class AdsAdmobOpenAds;

class AdsManager : public NLX::Ultilities::Singleton<AdsManager> {
  public:
    explicit AdsManager(engine::GameObject& owner) : NLX::Ultilities::Singleton<AdsManager>(owner) {}

    void onCreate() override;

    /// Starts the provider's SDK (the first loading calls it at t = 0).
    void Initialize();
    /// Starts the app-open ads, when they exist.
    void InitializeAOA();

    void ShowBanner();
    void HideBanner();
    /// `closeCallback` runs when the ad closes or fails, or at once when nothing is loaded; it
    /// never runs when the request is refused (ads off or no provider).
    void ShowInterstitial(const std::string& placement, std::function<void()> closeCallback);
    /// `rewardedCallback` always gets an answer: true once an ad was watched to its end, false when
    /// nothing was loaded or (outside development builds) when ads are off; in a development build
    /// with ads off it gets a fake true at once.
    void ShowRewardedVideo(const std::string& placement, std::function<void(bool)> rewardedCallback);

    /// The one provider, or null (ads off or no library).
    AdsMediation* Provider() const;
    /// The app-open component, or null.
    AdsAdmobOpenAds* OpenAds() const;

  private:
    bool CheckValidate();

    bool enableAds = false;
    engine::Handle<AdsMediation> ads;
    engine::Handle<AdsAdmobOpenAds> admobOpenAds;
};

}  // namespace NLX::Ads
