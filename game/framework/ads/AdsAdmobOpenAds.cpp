/*
 * Keeps an app-open ad loaded and decides when it goes on screen. The component is a thin shell:
 * onCreate builds the shared core, Initialize hands it the identifiers and starts the SDK, and the
 * SDK's start callback makes the first request. From there the core drives itself: a finished load
 * may show the ad, and a dismissal or failed presentation drops it and requests the next. Game
 * calls and SDK callbacks meet in the core's state, so whatever reads or changes that state takes
 * its mutex.
 */
#include "game/framework/ads/AdsAdmobOpenAds.h"

#include <chrono>
#include <mutex>
#include <string>

#include "engine/log/Log.h"
#include "engine/scene/World.h"
#include "game/framework/Debug.h"
#include "game/framework/NLXSettingConfig.h"
#include "game/framework/UtcClock.h"
#include "game/framework/ads/AdsAdmob.h"
#include "game/framework/ads/AdsMediation.h"
#include "game/framework/sdk/MobileAdsSdk.h"

namespace NLX::Ads {

namespace {

struct OpenAdsStatics {
    std::atomic<bool> ConfigOpenApp{true};
    std::atomic<bool> ConfigResumeApp{true};
};
// The World and the core each hold this pointer, so the switches stay valid for a load callback
// that arrives after the World's own state has gone.
struct OpenAdsStaticsSlot {
    std::shared_ptr<OpenAdsStatics> statics = std::make_shared<OpenAdsStatics>();
};

constexpr double kMaxAgeHours = 4.0;

}  // namespace

struct AdsAdmobOpenAds::Core : std::enable_shared_from_this<AdsAdmobOpenAds::Core> {
    // Recursive because locked methods call each other: OnLoadCompleted calls LoadAd and
    // ShowAdIfAvailable, which calls IsAdAvailable. A plain mutex would deadlock there.
    mutable std::recursive_mutex mutex;
    engine::World* world = nullptr;  ///< for its log only, which outlives the SDK's thread
    Sdk::MobileAdsSdk* sdk = nullptr;
    std::shared_ptr<Ultilities::UtcClock> clock;
    std::shared_ptr<OpenAdsStatics> statics;

    // Placeholders that no request uses: LoadAd does nothing while sdk is null, and Initialize
    // replaces all three before it sets sdk, under one lock.
    std::string ID_TIER_1 = "TIER_1_HERE";
    std::string ID_TIER_2 = "TIER_2_HERE";
    std::string ID_TIER_3 = "TIER_3_HERE";
    std::shared_ptr<Sdk::AppOpenAd> ad;
    bool isShowingAd = false;
    // Latches after the first automatic show attempt, so later loads wait for a return to the
    // foreground.
    bool showFirstOpen = false;
    // Has meaning only while ad is set, which is why IsAdAvailable tests ad first.
    Ultilities::UtcClock::TimePoint loadTime{};
    int tierIndex = 1;

    void Line(const std::string& text) const { world->log().info(text); }

    bool IsAdAvailable() const {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        if (!ad) return false;
        // Age in fractional hours. An ad loaded at 10:00 has age 3.5 at 13:30 and passes; at 14:00
        // it has exactly 4.0 and is already too old.
        const std::chrono::duration<double, std::ratio<3600>> age = clock->Now() - loadTime;
        return age.count() < kMaxAgeHours;
    }

    void LoadAd() {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        if (!sdk) return;  // not initialised yet
        const std::string& id = tierIndex == 3 ? ID_TIER_3 : tierIndex == 2 ? ID_TIER_2 : ID_TIER_1;
        Line("Start request Open App Ads Tier " + std::to_string(tierIndex));
        // A strong reference keeps the core alive until the SDK answers, even if the component is
        // destroyed meanwhile.
        std::shared_ptr<Core> self = shared_from_this();
        Sdk::AppOpenAd::Load(*sdk, id, Sdk::ScreenOrientation::Portrait, Sdk::AdRequest{},
                             [self](std::shared_ptr<Sdk::AppOpenAd> loaded, std::optional<Sdk::AdError> error) {
                                 self->OnLoadCompleted(std::move(loaded), std::move(error));
                             });
    }

    // On the SDK's thread.
    void OnLoadCompleted(std::shared_ptr<Sdk::AppOpenAd> loaded, std::optional<Sdk::AdError> error) {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        if (error || !loaded) {
            Line("Failed to load the ad. (reason: " + (error ? error->message : std::string("no ad")) + "), tier " +
                 std::to_string(tierIndex));
            // A failure on tier 1 makes this 2 and requests ID_TIER_2 at once. A failure on tier 3
            // makes it 4, which resets it to 1 and ends the chain, so the next request starts from
            // the top again.
            tierIndex += 1;
            if (tierIndex > 3) {
                tierIndex = 1;
                return;  // every tier failed: wait for the next dismissal or presentation failure
            }
            LoadAd();
            return;
        }
        ad = std::move(loaded);
        tierIndex = 1;
        // Must be set before ShowAdIfAvailable, which checks the age: a stale time could make the
        // new ad look expired.
        loadTime = clock->Now();
        // If ConfigOpenApp is off at the first load, the latch stays false, so a later load can
        // still show its ad once the switch is on.
        if (!showFirstOpen && statics->ConfigOpenApp.load()) {
            ShowAdIfAvailable();
            showFirstOpen = true;
        }
    }

    void ShowAdIfAvailable() {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        if (!IsAdAvailable() || isShowingAd) return;
        // Weak: the ad is held by this core, so a strong reference would keep both alive for ever.
        std::weak_ptr<Core> weak = weak_from_this();
        Sdk::AppOpenAd::Handlers h;
        h.dismissed = [weak] {
            if (auto c = weak.lock()) {
                std::lock_guard<std::recursive_mutex> l(c->mutex);
                c->Line("Closed app open ad");
                // The used ad is dropped before the next request, so HasAd reports false until a
                // new one arrives.
                c->ad.reset();
                c->isShowingAd = false;
                c->LoadAd();
            }
        };
        h.failedToPresent = [weak](const Sdk::AdError& e) {
            if (auto c = weak.lock()) {
                std::lock_guard<std::recursive_mutex> l(c->mutex);
                c->Line("Failed to present the ad (reason: " + e.message + ")");
                c->ad.reset();
                c->LoadAd();
            }
        };
        h.presented = [weak] {
            if (auto c = weak.lock()) {
                std::lock_guard<std::recursive_mutex> l(c->mutex);
                c->Line("Displayed app open ad");
                c->isShowingAd = true;
            }
        };
        h.impression = [weak] {
            // Takes no lock because it only logs and touches none of the guarded fields.
            if (auto c = weak.lock()) c->Line("Recorded ad impression");
        };
        h.paid = [weak](const Sdk::AdValue& value) {
            if (auto c = weak.lock())
                c->Line("Received paid event. (currency: " + value.currencyCode +
                        ", value: " + std::to_string(value.valueMicros));
        };
        // Handlers go in before Show, so that no event of this presentation is missed.
        ad->SetHandlers(std::move(h));
        ad->Show();
    }
};

AdsAdmobOpenAds::AdsAdmobOpenAds(engine::GameObject& owner) : NLX::Ultilities::Singleton<AdsAdmobOpenAds>(owner) {}

AdsAdmobOpenAds::~AdsAdmobOpenAds() = default;

std::atomic<bool>& AdsAdmobOpenAds::ConfigOpenApp(engine::World& world) {
    return world.state<OpenAdsStaticsSlot>().statics->ConfigOpenApp;
}

std::atomic<bool>& AdsAdmobOpenAds::ConfigResumeApp(engine::World& world) {
    return world.state<OpenAdsStaticsSlot>().statics->ConfigResumeApp;
}

void AdsAdmobOpenAds::onCreate() {
    // When registration is refused core_ stays null. The other methods test for that, so such a
    // component does nothing and its views return the starting values.
    if (!RegisterInstance()) return;
    core_ = std::make_shared<Core>();
    core_->world = &world();
    core_->clock = Ultilities::UtcClock::Of(world());
    core_->statics = world().state<OpenAdsStaticsSlot>().statics;
}

void AdsAdmobOpenAds::Initialize() {
    if (!core_) return;
    Debugger::Debug::Log(world(), "[Ads]", "Init AOA!");
    auto settings = NLXSettingConfig::LoadDataOrDefaults(world());
    Sdk::MobileAdsSdk& sdk = Sdk::MobileAdsSdk::Of(world());
    {
        // The lock covers only the field writes and is released before the SDK calls, so a start
        // callback on another thread can enter LoadAd without waiting for Initialize.
        std::lock_guard<std::recursive_mutex> lock(core_->mutex);
        core_->ID_TIER_1 = settings->openAdsId_Tier1;
        core_->ID_TIER_2 = settings->openAdsId_Tier2;
        core_->ID_TIER_3 = settings->openAdsId_Tier3;
        core_->sdk = &sdk;
    }
    sdk.SetRequestConfiguration(Sdk::RequestConfiguration{{kAdmobTestDeviceId}});
    // The callback captures the core and not this, so it stays valid if the component is destroyed
    // before the SDK has started.
    std::shared_ptr<Core> core = core_;
    sdk.Initialize([core] { core->LoadAd(); });
}

void AdsAdmobOpenAds::LoadAd() {
    if (core_) core_->LoadAd();
}

void AdsAdmobOpenAds::ShowAdIfAvailable() {
    if (core_) core_->ShowAdIfAvailable();
}

void AdsAdmobOpenAds::onApplicationPause(bool paused) {
    if (paused || !core_) return;
    // Reached only on a resume. Closing an interstitial or rewarded video can also resume the
    // application, and ResumeFromAds keeps an app-open ad from following it directly.
    if (ConfigResumeApp(world()).load() && !AdsMediation::ResumeFromAds(world()).load()) ShowAdIfAvailable();
}

int AdsAdmobOpenAds::TierIndex() const {
    if (!core_) return 1;
    std::lock_guard<std::recursive_mutex> lock(core_->mutex);
    return core_->tierIndex;
}

bool AdsAdmobOpenAds::HasAd() const {
    if (!core_) return false;
    std::lock_guard<std::recursive_mutex> lock(core_->mutex);
    // True for an expired ad too; IsAdAvailable also checks the age.
    return static_cast<bool>(core_->ad);
}

bool AdsAdmobOpenAds::IsShowingAd() const {
    if (!core_) return false;
    std::lock_guard<std::recursive_mutex> lock(core_->mutex);
    return core_->isShowingAd;
}

bool AdsAdmobOpenAds::ShowFirstOpen() const {
    if (!core_) return false;
    std::lock_guard<std::recursive_mutex> lock(core_->mutex);
    return core_->showFirstOpen;
}

bool AdsAdmobOpenAds::IsAdAvailable() const { return core_ && core_->IsAdAvailable(); }

}  // namespace NLX::Ads
