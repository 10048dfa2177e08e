/*
 * Gives each ad its own object and carries the simulated network's answers to that object's
 * handlers. Interstitial, rewarded and app-open events take two steps: the network calls back
 * during its pump, then a job posted to the SDK's worker calls the handler. Banner-loaded and
 * start-completion callbacks skip the worker and run straight from the network. Full-screen and
 * app-open ads must be owned by a shared_ptr, because their jobs and listeners hold references
 * that keep them alive until the last event is delivered.
 */
#include "game/framework/sdk/MobileAdsSdk.h"

#include "engine/scene/World.h"
#include "game/framework/FrameworkContent.h"
#include "game/framework/sdk/SdkPump.h"

namespace NLX::Sdk {

namespace {
struct MobileAdsSlot {
    std::unique_ptr<MobileAdsSdk> sdk;
};
constexpr int kErrorNoFill = 3;
constexpr int kErrorNetwork = 2;
constexpr int kErrorShow = 1;

AdError LoadError(const std::string& message) {
    // Searching backwards from position 0 tests the prefix only: "No fill for unit" gives 3, while
    // "Timeout, no fill" gives 2.
    return AdError{message.rfind("No fill", 0) == 0 ? kErrorNoFill : kErrorNetwork, message};
}
}  // namespace

MobileAdsSdk& MobileAdsSdk::Of(engine::World& world) {
    MobileAdsSlot& slot = world.state<MobileAdsSlot>();
    if (!slot.sdk) {
        slot.sdk = std::make_unique<MobileAdsSdk>(world, LoadStandInSettings(world).mobileAds);
        // Both captured pointers outlive their use only while the World keeps this slot, which is
        // never refilled once set.
        MobileAdsSdk* sdk = slot.sdk.get();
        engine::World* w = &world;
        SdkPump::Create(world, "Mobile Ads SDK (stand-in)", [sdk, w, channel = std::string("mobile-ads")] {
            sdk->Network().Pump();
            // What the network answered this frame reaches the game through the SDK's thread now.
            PumpWorker(*w, sdk->Worker(), channel);
        });
    }
    return *slot.sdk;
}

MobileAdsSdk::MobileAdsSdk(engine::World& world, AdStandInConfig config)
    : world_(world),
      network_(world, "Mobile Ads", std::move(config)),
      worker_(WorkerTimingOf(world), WorkerRunnerOf(world)) {}

MobileAdsSdk::~MobileAdsSdk() = default;

void MobileAdsSdk::SetRequestConfiguration(RequestConfiguration configuration) {
    std::lock_guard<std::mutex> lock(mutex_);
    requestConfiguration_ = std::move(configuration);
}

RequestConfiguration MobileAdsSdk::GetRequestConfiguration() const {
    std::lock_guard<std::mutex> lock(mutex_);
    // Returned by value, so the caller reads its own copy after the lock is gone.
    return requestConfiguration_;
}

void MobileAdsSdk::Initialize(std::function<void()> onComplete) {
    ++initializeCount_;
    network_.RunAfter(network_.Config().initLatency, std::move(onComplete));
}

void MobileAdsSdk::SetAppVolume(float volume) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Clamped to 0..1: -0.5 is stored as 0 and 1.7 as 1.
    volume_ = volume < 0.0f ? 0.0f : (volume > 1.0f ? 1.0f : volume);
}

float MobileAdsSdk::AppVolume() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return volume_;
}

// --- banner ------------------------------------------------------------------------------------

BannerView::BannerView(MobileAdsSdk& sdk, std::string unitId, AdSize, AdPosition position)
    : sdk_(sdk), unitId_(std::move(unitId)), position_(position) {}

BannerView::~BannerView() { Destroy(); }

void BannerView::LoadAd(const AdRequest&) {
    Destroy();
    // The callback captures this view itself, so the view must not be moved or copied while a
    // banner exists; the destructor destroys the banner.
    banner_ = sdk_.Network().CreateBanner(unitId_, position_ == AdPosition::Top, [this] {
        if (auto cb = loaded_) cb();
    });
    // Applies the last Show or Hide, even one made before any banner existed. The wish starts as
    // true, so a view that was never hidden shows its banner without a call to Show.
    sdk_.Network().SetBannerVisible(banner_, wantVisible_);
}

void BannerView::Show() {
    wantVisible_ = true;
    if (banner_) sdk_.Network().SetBannerVisible(banner_, true);
}

void BannerView::Hide() {
    wantVisible_ = false;
    if (banner_) sdk_.Network().SetBannerVisible(banner_, false);
}

// Zero means no banner, which makes a repeated call harmless: LoadAd and the destructor both come
// through here whether or not one exists.
void BannerView::Destroy() {
    if (banner_) sdk_.Network().DestroyBanner(banner_);
    banner_ = 0;
}

bool BannerView::OnScreen() const { return banner_ && sdk_.Network().BannerOnScreen(banner_); }

// --- interstitial and rewarded -------------------------------------------------------------------

FullScreenAd::FullScreenAd(MobileAdsSdk& sdk, AdFormat format, std::string unitId)
    : sdk_(sdk), format_(format), unitId_(std::move(unitId)) {}

void FullScreenAd::SetHandlers(Handlers handlers) {
    std::lock_guard<std::mutex> lock(mutex_);
    handlers_ = std::move(handlers);
}

// Also silences events already queued, because a job reads the handlers when it runs and not when
// it is posted.
void FullScreenAd::ClearHandlers() { SetHandlers({}); }

FullScreenAd::Handlers FullScreenAd::Copy() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return handlers_;
}

// The job holds a strong reference, so the ad survives until its event has been delivered. Copy
// releases the lock before the handler is called, so a handler may call SetHandlers or
// ClearHandlers on the same ad without deadlocking.
void FullScreenAd::Deliver(std::function<void(const Handlers&)> call) {
    std::shared_ptr<FullScreenAd> self = shared_from_this();
    sdk_.Worker().Post([self, call = std::move(call)] { call(self->Copy()); });
}

void FullScreenAd::LoadAd(const AdRequest&) {
    // Only loaded_ is reset. An object that has been shown stays marked as shown, so loading it
    // again does not allow a second show.
    loaded_ = false;
    // A weak reference: a pending load does not keep an ad alive that its owner has dropped, and
    // the answer is then ignored.
    std::weak_ptr<FullScreenAd> weak = weak_from_this();
    sdk_.Network().RequestLoad(format_, unitId_, [weak](bool filled, const std::string& error) {
        std::shared_ptr<FullScreenAd> self = weak.lock();
        if (!self) return;  // dropped by its owner before the network answered
        if (filled) {
            // Set before the event is posted, so a loaded handler already sees IsLoaded() as true
            // and may call Show at once.
            self->loaded_ = true;
            self->Deliver([](const Handlers& h) {
                if (h.loaded) h.loaded();
            });
        } else {
            self->Deliver([e = LoadError(error)](const Handlers& h) {
                if (h.failedToLoad) h.failedToLoad(e);
            });
        }
    });
}

// The loaded test comes first, so a call made too early does not mark the ad as shown and it can
// still be shown later. The atomic exchange lets just one of several simultaneous callers through.
void FullScreenAd::Show(const std::string& placement) {
    // An ad object shows once, and only after it has loaded.
    const char* refusal = !loaded_                ? "The ad is not ready yet."
                          : shown_.exchange(true) ? "The ad has already been shown."
                                                  : nullptr;
    if (refusal) {
        Deliver([e = AdError{kErrorShow, refusal}](const Handlers& h) {
            if (h.failedToShow) h.failedToShow(e);
        });
        return;
    }
    // Unlike a load, a running show holds the ad strongly: its closed event still arrives when the
    // game drops its own pointer while the ad is open.
    std::shared_ptr<FullScreenAd> self = shared_from_this();
    ShowListener listener;
    listener.opened = [self] {
        self->Deliver([](const Handlers& h) {
            if (h.opened) h.opened();
        });
    };
    listener.failed = [self](const std::string& error) {
        self->Deliver([e = AdError{kErrorShow, error}](const Handlers& h) {
            if (h.failedToShow) h.failedToShow(e);
        });
    };
    listener.rewarded = [self] {
        self->Deliver([](const Handlers& h) {
            if (h.earnedReward) h.earnedReward();
        });
    };
    listener.closed = [self] {
        self->Deliver([](const Handlers& h) {
            if (h.closed) h.closed();
        });
    };
    sdk_.Network().RequestShow(format_, unitId_, placement, std::move(listener));
}

// --- app open ----------------------------------------------------------------------------------

void AppOpenAd::Load(MobileAdsSdk& sdk, const std::string& unitId, ScreenOrientation, const AdRequest&,
                     LoadCallback callback) {
    MobileAdsSdk* s = &sdk;
    sdk.Network().RequestLoad(AdFormat::AppOpen, unitId,
                              [s, unitId, callback = std::move(callback)](bool filled, const std::string& error) {
                                  // Exactly one of the two is set: the ad when the request was
                                  // filled, otherwise the error.
                                  std::shared_ptr<AppOpenAd> ad;
                                  std::optional<AdError> e;
                                  if (filled)
                                      ad = std::make_shared<AppOpenAd>(*s, unitId);
                                  else
                                      e = LoadError(error);
                                  // The job takes copies of the callback, the ad and the error,
                                  // since it runs after this lambda may have returned. An ad the
                                  // callback does not keep is freed along with the job.
                                  s->Worker().Post([callback, ad, e] {
                                      if (callback) callback(ad, e);
                                  });
                              });
}

void AppOpenAd::SetHandlers(Handlers handlers) {
    std::lock_guard<std::mutex> lock(mutex_);
    handlers_ = std::move(handlers);
}

AppOpenAd::Handlers AppOpenAd::Copy() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return handlers_;
}

void AppOpenAd::Show() {
    std::shared_ptr<AppOpenAd> self = shared_from_this();
    SdkWorker& worker = sdk_.Worker();
    // Each listener function below copies this lambda and with it the strong reference, so the ad
    // lives as long as the network holds the listener.
    auto deliver = [self, &worker](std::function<void(const Handlers&)> call) {
        worker.Post([self, call = std::move(call)] { call(self->Copy()); });
    };
    // There is no loaded test, because Load creates the object only after a fill. The mark is not
    // cleared when the show fails, so another attempt needs a new ad.
    if (shown_.exchange(true)) {
        deliver([](const Handlers& h) {
            if (h.failedToPresent) h.failedToPresent(AdError{kErrorShow, "The ad has already been shown."});
        });
        return;
    }
    ShowListener listener;
    listener.opened = [deliver] {
        // One job raises all three from the same handler copy, so their order is fixed and a
        // handler replaced by presented does not affect the other two.
        deliver([](const Handlers& h) {
            if (h.presented) h.presented();
            if (h.impression) h.impression();
            // 1250 millionths of a dollar, that is 0.00125 USD, reported for each opened ad.
            if (h.paid) h.paid(AdValue{"USD", 1250});
        });
    };
    listener.failed = [deliver](const std::string& error) {
        deliver([e = AdError{kErrorShow, error}](const Handlers& h) {
            if (h.failedToPresent) h.failedToPresent(e);
        });
    };
    listener.closed = [deliver] {
        deliver([](const Handlers& h) {
            if (h.dismissed) h.dismissed();
        });
    };
    sdk_.Network().RequestShow(AdFormat::AppOpen, unitId_, {}, std::move(listener));
}

}  // namespace NLX::Sdk
