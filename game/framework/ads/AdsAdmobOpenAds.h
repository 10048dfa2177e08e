// App-open ads on the mobile ads SDK: one showing as soon as the first ad has loaded after
// start-up, and one on every return to the foreground that is not a return from an interstitial
// or rewarded video. Requests walk three tiers of unit identifiers on failure (1 → 2 → 3, then
// give up until the next dismissal); a loaded ad is shown only while younger than 4 hours by the
// framework's UTC clock.
//
// The SDK calls back on its own thread and those callbacks change the ad state directly, so the
// state sits in a shared core behind a lock that SDK callbacks reach even after this component is
// gone. `ConfigOpenApp` / `ConfigResumeApp` are per World (world.state), true at start.
#pragma once

#include <atomic>
#include <memory>

#include "game/framework/Singleton.h"

namespace NLX::Ads {

class AdsAdmobOpenAds : public NLX::Ultilities::Singleton<AdsAdmobOpenAds> {
  public:
    explicit AdsAdmobOpenAds(engine::GameObject& owner);
    ~AdsAdmobOpenAds() override;

    void onCreate() override;
    void onApplicationPause(bool paused) override;

    /// Reads the tier identifiers and starts the SDK; the first request follows its start.
    void Initialize();
    /// Shows the loaded ad when it is available and no app-open ad is on screen.
    void ShowAdIfAvailable();

    /// Show an app-open ad as soon as the first one has loaded.
    static std::atomic<bool>& ConfigOpenApp(engine::World& world);
    /// Show an app-open ad when the application returns to the foreground.
    static std::atomic<bool>& ConfigResumeApp(engine::World& world);

    // Read-only views (any thread).
    int TierIndex() const;  ///< 1..3
    bool HasAd() const;
    bool IsShowingAd() const;
    bool ShowFirstOpen() const;
    bool IsAdAvailable() const;

    struct Core;

  private:
    void LoadAd();
    std::shared_ptr<Core> core_;
};

}  // namespace NLX::Ads
