// Shared set-up for the framework's tests: a World with a settings asset the test controls, the
// ad stand-ins tuned for quick, predictable runs, and frame stepping that lets the SDK threads
// deliver what they were handed before the next frame.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <optional>

#include "engine/log/Log.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Templates.h"
#include "engine/scene/World.h"
#include "game/framework/FrameworkRegistry.h"
#include "game/framework/NLXFirstLoading.h"
#include "game/framework/NLXSettingConfig.h"
#include "game/framework/sdk/AnalyticsSdk.h"
#include "game/framework/sdk/MediationSdk.h"
#include "game/framework/sdk/MobileAdsSdk.h"

namespace frameworktest {

constexpr float kFrame = 1.0f / 60.0f;

/// Stand-in behaviour for tests: instant start and loads, full fill, a one-second ad.
inline NLX::Sdk::AdStandInConfig QuickAds() {
    NLX::Sdk::AdStandInConfig c;
    c.initLatency = 0.0f;
    c.loadLatency = 0.0f;
    c.fillRate = 1.0f;
    c.adLength = 1.0f;
    c.skipAfter = 0.5f;
    c.autoClose = true;
    c.userClosesAt = -1.0f;
    return c;
}

/// Settings with ads on for `library` and every format.
inline NLX::NLXSettingConfig AdsSettings(NLX::AdsLibrary library) {
    NLX::NLXSettingConfig s;
    s.enableAds = true;
    s.adsLibrary = library;
    s.adType = NLX::Ads::AdsType::OpenAds | NLX::Ads::AdsType::Banner | NLX::Ads::AdsType::Interstitial |
               NLX::Ads::AdsType::RewardedVideo;
    s.maxAppId = "test-sdk-key";
    s.bannerId = "test/banner";
    s.interstitialId = "test/interstitial";
    s.rewardedVideoId = "test/rewarded";
    s.openAdsId_Tier1 = "test/open/1";
    s.openAdsId_Tier2 = "test/open/2";
    s.openAdsId_Tier3 = "test/open/3";
    s.AF_Dev_Key = "test-dev-key-9f1c";
    s.AF_App_Id = "com.example.test";
    return s;
}

class TestWorld {
  public:
    explicit TestWorld(NLX::NLXSettingConfig settings = {}, engine::WorldConfig config = {})
        : world_(std::make_unique<engine::World>(std::move(config))),
          settings_(std::make_shared<NLX::NLXSettingConfig>(std::move(settings))) {
        UseTestSettings();
        NLX::Sdk::MobileAdsSdk::Of(*world_).Network().Config() = QuickAds();
        NLX::Sdk::MediationSdk::Of(*world_).Network().Config() = QuickAds();
    }

    /// (Re-)registers "NLX Settings" as this test's settings, e.g. after RegisterFramework.
    void UseTestSettings() {
        auto s = settings_;
        world_->assets().registerAsset<NLX::NLXSettingConfig>(
            "NLX Settings", [s] { return std::make_shared<NLX::NLXSettingConfig>(*s); });
    }

    engine::World& world() { return *world_; }
    NLX::NLXSettingConfig& settings() { return *settings_; }
    NLX::Sdk::MobileAdsSdk& mobileAds() { return NLX::Sdk::MobileAdsSdk::Of(*world_); }
    NLX::Sdk::MediationSdk& mediation() { return NLX::Sdk::MediationSdk::Of(*world_); }

    /// One frame, then waits for what the SDK threads were handed during it.
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            world_->tick(kFrame);
            mobileAds().Drain();
        }
    }
    /// Steps until `done` holds (at most `limit` frames); true when it did.
    bool StepUntil(const std::function<bool()>& done, int limit = 2000) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            Step();
        }
        return done();
    }

  private:
    std::unique_ptr<engine::World> world_;
    std::shared_ptr<NLX::NLXSettingConfig> settings_;
};

/// The framework as the application starts it: RegisterFramework, a stand-in "Startup" scene,
/// and the first-loading scene entered (built at the end of the first frame).
struct Boot {
    /// `testSettings`: the test's own settings replace the authored asset. `tune` adjusts the ad
    /// stand-ins before anything runs.
    explicit Boot(const std::optional<NLX::NLXSettingConfig>& testSettings = std::nullopt,
                  engine::WorldConfig config = {}, const std::function<void(TestWorld&)>& tune = {})
        : t(testSettings.value_or(NLX::NLXSettingConfig{}), std::move(config)) {
        if (tune) tune(t);
        const std::string first = RegisterFramework(t.world());
        if (testSettings) t.UseTestSettings();
        t.world().scenes().registerScene("Startup", [](engine::World&) {});
        t.world().scenes().loadScene(first);
        t.Step();
        loading = t.world().findObjectOfType<NLX::NLXFirstLoading>();
    }
    std::size_t Count(const char* fragment) { return t.world().log().count(fragment); }
    const std::string& Scene() { return t.world().scenes().activeSceneName(); }

    TestWorld t;
    NLX::NLXFirstLoading* loading = nullptr;
};

}  // namespace frameworktest
