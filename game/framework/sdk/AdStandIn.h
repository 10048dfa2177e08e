// The ad network behind both ad SDK stand-ins: loads that complete after a latency with a fill
// rate and injected failures, full-screen ads shown as an overlay with a countdown and a close
// button, and banner strips. Everything here runs on the main thread in Pump(); requests may be
// made from any thread (they wait in an inbox until the next pump). Results go to callbacks on
// the main thread; each SDK decides on which thread its own events reach the game.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "game/framework/sdk/AdStandInConfig.h"

namespace engine {
class World;
}

namespace NLX::Sdk {

enum class AdFormat { Banner, Interstitial, Rewarded, AppOpen };
const char* FormatName(AdFormat format);

class AdOverlayView;
class BannerStripView;

struct LoadRecord {
    AdFormat format;
    std::string unitId;
    double time;  ///< unscaled seconds when the request reached the network
};

/// What a shown full-screen ad reports; every member may be empty.
struct ShowListener {
    std::function<void()> opened;
    std::function<void(const std::string& error)> failed;
    std::function<void()> rewarded;  ///< the countdown of a rewarded ad ran to its end
    std::function<void()> closed;
};

/// The full-screen ad on screen, as the player sees it.
struct OverlayState {
    AdFormat format;
    std::string unitId;
    std::string placement;
    float elapsed = 0.0f;    ///< s since it opened
    float remaining = 0.0f;  ///< s of countdown left
    bool closeEnabled = false;
    bool rewarded = false;  ///< the reward has been granted
};

class AdStandIn {
  public:
    using LoadDone = std::function<void(bool filled, const std::string& error)>;

    AdStandIn(engine::World& world, std::string name, AdStandInConfig config);
    ~AdStandIn();
    AdStandIn(const AdStandIn&) = delete;
    AdStandIn& operator=(const AdStandIn&) = delete;

    /// Main thread only.
    AdStandInConfig& Config() { return config_; }

    // --- any thread ----------------------------------------------------------------------
    void RequestLoad(AdFormat format, std::string unitId, LoadDone done);
    void RequestShow(AdFormat format, std::string unitId, std::string placement, ShowListener listener);
    /// Main thread work that does not belong to a request (an SDK start completing, say).
    void RunAfter(float seconds, std::function<void()> action);

    // --- main thread ---------------------------------------------------------------------
    /// Advances loads, timers and the overlay to the world's current (unscaled) time.
    void Pump();
    /// The player pressed the overlay's close button; ignored while it is disabled.
    void ClickClose();
    std::optional<OverlayState> Overlay() const;

    /// A banner strip at the top or bottom of the window; loads at once. Returns its number.
    int CreateBanner(const std::string& unitId, bool top, std::function<void()> loaded);
    void SetBannerVisible(int banner, bool visible);
    void DestroyBanner(int banner);
    /// The strip is on screen: loaded and wanted visible.
    bool BannerOnScreen(int banner) const;
    bool BannerAtTop(int banner) const;
    std::size_t BannerCount() const;

    /// Every load that reached the network, oldest first.
    std::vector<LoadRecord> Loads() const;
    std::size_t ShowCount() const { return shows_; }

  private:
    struct PendingLoad {
        AdFormat format;
        std::string unitId;
        LoadDone done;
        double due = 0.0;
    };
    struct PendingShow {
        AdFormat format;
        std::string unitId;
        std::string placement;
        ShowListener listener;
    };
    struct Timer {
        double due = 0.0;
        float delay = 0.0f;
        std::function<void()> action;
    };
    struct Banner {
        int id = 0;
        std::string unitId;
        bool top = false;
        bool loaded = false;
        bool visible = false;
        double due = 0.0;
        std::function<void()> onLoaded;
        std::unique_ptr<BannerStripView> view;
    };
    struct Session {
        OverlayState state;
        ShowListener listener;
        std::unique_ptr<AdOverlayView> view;
    };

    double Now() const;
    void CompleteLoad(PendingLoad& load);
    void StartShow(PendingShow show);
    void AdvanceOverlay(double now);
    void CloseOverlay();
    bool Fills(const std::string& unitId);

    engine::World& world_;
    std::string name_;
    AdStandInConfig config_;

    mutable std::mutex inboxMutex_;  // guards the three inboxes and the load record
    std::vector<PendingLoad> loadInbox_;
    std::vector<PendingShow> showInbox_;
    std::vector<Timer> timerInbox_;
    std::vector<LoadRecord> loadRecord_;
    // Set under the lock with each request, cleared under it when the pump takes them: a pump
    // that sees them false has nothing to take and skips the lock.
    std::atomic<bool> loadsOrTimersWaiting_{false};
    std::atomic<bool> showsWaiting_{false};

    std::vector<PendingLoad> loads_;
    std::vector<Timer> timers_;
    std::vector<Banner> banners_;
    int nextBanner_ = 1;
    std::unique_ptr<Session> session_;
    double sessionStart_ = 0.0;
    std::size_t shows_ = 0;
};

}  // namespace NLX::Sdk
