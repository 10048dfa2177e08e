// Local stand-in for the mobile ads SDK: one object per request (banner view, interstitial,
// rewarded and app-open ads) with load, show and event handlers. Like the real thing it calls the
// interstitial, rewarded and app-open handlers from its own worker thread, so the framework must
// hand them to the main thread itself; the start-completion and banner-loaded handlers run on the
// main thread. One SDK per World (`Of`), advanced every frame by a small pump object it creates;
// the worker's handlers run at that pump, while the main thread waits (see SdkWorker).
//
// Handlers are copied under a lock and called outside it; set them before Load() or Show().
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "game/framework/sdk/AdStandIn.h"
#include "game/framework/sdk/SdkWorker.h"

namespace engine {
class World;
}

namespace NLX::Sdk {

struct AdError {
    int code = 0;
    std::string message;
};

struct AdRequest {};  ///< no targeting: the framework always sends an empty request

struct RequestConfiguration {
    std::vector<std::string> testDeviceIds;
};

enum class AdSize { SmartBanner };
enum class AdPosition { Top, Bottom };
enum class ScreenOrientation { Portrait, Landscape };

struct AdValue {
    std::string currencyCode;
    std::int64_t valueMicros = 0;  ///< millionths of the currency unit
};

class MobileAdsSdk {
  public:
    /// The World's SDK, created on first use with the authored stand-in settings (main thread).
    static MobileAdsSdk& Of(engine::World& world);

    MobileAdsSdk(engine::World& world, AdStandInConfig config);
    ~MobileAdsSdk();

    void SetRequestConfiguration(RequestConfiguration configuration);
    RequestConfiguration GetRequestConfiguration() const;
    /// Starts the SDK; `onComplete` runs on the main thread once it has started (every call
    /// starts it again and completes again).
    void Initialize(std::function<void()> onComplete);
    int InitializeCount() const { return initializeCount_; }
    void SetAppVolume(float volume);
    float AppVolume() const;

    AdStandIn& Network() { return network_; }
    /// Delivers every event handed to the worker so far, and waits for it.
    void Drain() { worker_.Drain(); }
    SdkWorker& Worker() { return worker_; }
    engine::World& World() { return world_; }

  private:
    engine::World& world_;
    AdStandIn network_;
    mutable std::mutex mutex_;
    RequestConfiguration requestConfiguration_;
    float volume_ = 1.0f;
    int initializeCount_ = 0;
    SdkWorker worker_;  // last: joined first, while everything its jobs touch still exists
};

class BannerView {
  public:
    BannerView(MobileAdsSdk& sdk, std::string unitId, AdSize size, AdPosition position);
    ~BannerView();
    /// Main thread.
    void OnAdLoaded(std::function<void()> handler) { loaded_ = std::move(handler); }
    void LoadAd(const AdRequest& request);
    void Show();
    void Hide();
    void Destroy();
    bool OnScreen() const;
    AdPosition Position() const { return position_; }
    const std::string& UnitId() const { return unitId_; }

  private:
    MobileAdsSdk& sdk_;
    std::string unitId_;
    AdPosition position_;
    int banner_ = 0;
    bool wantVisible_ = true;
    std::function<void()> loaded_;
};

/// Shared by the interstitial and rewarded objects: a load-then-show ad whose events run on the
/// SDK's worker thread.
class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
  public:
    struct Handlers {
        std::function<void()> loaded;
        std::function<void(const AdError&)> failedToLoad;
        std::function<void()> opened;
        std::function<void(const AdError&)> failedToShow;
        std::function<void()> earnedReward;  ///< rewarded ads only
        std::function<void()> closed;
    };

    FullScreenAd(MobileAdsSdk& sdk, AdFormat format, std::string unitId);
    virtual ~FullScreenAd() = default;

    void SetHandlers(Handlers handlers);
    void ClearHandlers();
    void LoadAd(const AdRequest& request);
    bool IsLoaded() const { return loaded_.load(); }
    /// Any thread; the overlay opens on the next pump.
    void Show(const std::string& placement = {});
    const std::string& UnitId() const { return unitId_; }

  protected:
    Handlers Copy() const;
    void Deliver(std::function<void(const Handlers&)> call);

    MobileAdsSdk& sdk_;
    AdFormat format_;
    std::string unitId_;
    std::atomic<bool> loaded_{false};
    std::atomic<bool> shown_{false};
    mutable std::mutex mutex_;
    Handlers handlers_;
};

class InterstitialAd : public FullScreenAd {
  public:
    InterstitialAd(MobileAdsSdk& sdk, std::string unitId)
        : FullScreenAd(sdk, AdFormat::Interstitial, std::move(unitId)) {}
};

class RewardedAd : public FullScreenAd {
  public:
    RewardedAd(MobileAdsSdk& sdk, std::string unitId) : FullScreenAd(sdk, AdFormat::Rewarded, std::move(unitId)) {}
};

/// An app-open ad exists only once loaded: `Load` hands it (or an error) to the callback, on the
/// worker thread.
class AppOpenAd : public std::enable_shared_from_this<AppOpenAd> {
  public:
    struct Handlers {
        std::function<void()> dismissed;
        std::function<void(const AdError&)> failedToPresent;
        std::function<void()> presented;
        std::function<void()> impression;
        std::function<void(const AdValue&)> paid;
    };
    using LoadCallback = std::function<void(std::shared_ptr<AppOpenAd> ad, std::optional<AdError> error)>;

    /// Any thread.
    static void Load(MobileAdsSdk& sdk, const std::string& unitId, ScreenOrientation orientation,
                     const AdRequest& request, LoadCallback callback);

    AppOpenAd(MobileAdsSdk& sdk, std::string unitId) : sdk_(sdk), unitId_(std::move(unitId)) {}
    void SetHandlers(Handlers handlers);
    /// Any thread.
    void Show();
    const std::string& UnitId() const { return unitId_; }

  private:
    Handlers Copy() const;
    MobileAdsSdk& sdk_;
    std::string unitId_;
    std::atomic<bool> shown_{false};
    mutable std::mutex mutex_;
    Handlers handlers_;
};

}  // namespace NLX::Sdk
