/*
 * Simulates an ad network inside the game: loads with latency and fill rate, full-screen shows,
 * timers and banners. Requests from any thread only enter inboxes under inboxMutex_; Pump, on the
 * main thread, must run regularly to move them on and to call their callbacks. One Pump handles
 * loads, then timers, banners, new shows and last the overlay. At most one full-screen session
 * exists at a time, held in session_.
 */
#include "game/framework/sdk/AdStandIn.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "engine/scene/WorldConfig.h"
#include "engine/scene/WorldSystems.h"
#include "engine/time/Clock.h"
#include "game/framework/sdk/AdViews.h"

namespace NLX::Sdk {

const char* FormatName(AdFormat format) {
    switch (format) {
        case AdFormat::Banner:
            return "banner";
        case AdFormat::Interstitial:
            return "interstitial";
        case AdFormat::Rewarded:
            return "rewarded";
        case AdFormat::AppOpen:
            return "app open";
    }
    // Reached only by a value outside the four cases.
    return "ad";
}

// The first entry for the unit wins; a unit without an entry gets the general rate.
float FillRateOf(const AdStandInConfig& config, const std::string& unitId) {
    for (const UnitFill& u : config.unitFill)
        if (u.unitId == unitId) return u.fillRate;
    return config.fillRate;
}

AdStandIn::AdStandIn(engine::World& world, std::string name, AdStandInConfig config)
    : world_(world), name_(std::move(name)), config_(std::move(config)) {}

// Defined here, where AdViews.h is included, because destroying the owned views needs their
// complete types.
AdStandIn::~AdStandIn() = default;

double AdStandIn::Now() const { return engine::clockOf(world_).realtimeSinceStartup(); }

// --- requests (any thread) ---------------------------------------------------------------------

void AdStandIn::RequestLoad(AdFormat format, std::string unitId, LoadDone done) {
    std::lock_guard<std::mutex> lock(inboxMutex_);
    loadInbox_.push_back(PendingLoad{format, std::move(unitId), std::move(done)});
    // Set under the lock, together with the entry, so that Pump cannot clear the flag and miss
    // this request.
    loadsOrTimersWaiting_ = true;
}

void AdStandIn::RequestShow(AdFormat format, std::string unitId, std::string placement, ShowListener listener) {
    std::lock_guard<std::mutex> lock(inboxMutex_);
    showInbox_.push_back(PendingShow{format, std::move(unitId), std::move(placement), std::move(listener)});
    // Shows have their own flag because Pump collects them later than loads and timers.
    showsWaiting_ = true;
}

void AdStandIn::RunAfter(float seconds, std::function<void()> action) {
    std::lock_guard<std::mutex> lock(inboxMutex_);
    // The due time of 0.0 is a placeholder; Pump computes the real one when it takes the timer in.
    timerInbox_.push_back(Timer{0.0, seconds, std::move(action)});
    loadsOrTimersWaiting_ = true;
}

// --- main thread -------------------------------------------------------------------------------

bool AdStandIn::Fills(const std::string& unitId) {
    const float rate = FillRateOf(config_, unitId);
    // Rates at either end are settled without a random draw. In between, a rate of 0.25 fills on a
    // draw of 0.1 and fails on 0.6.
    if (rate >= 1.0f) return true;
    if (rate <= 0.0f) return false;
    return engine::randomOf(world_).range(0.0f, 1.0f) < rate;
}

void AdStandIn::CompleteLoad(PendingLoad& load) {
    bool filled = false;
    std::string error;
    // A positive count fails that many loads and then stops: with 2, two loads fail and the third
    // goes on to the fill check. A negative count is never changed, so every load fails.
    if (config_.loadFailures != 0) {
        if (config_.loadFailures > 0) --config_.loadFailures;
        error = "Network error: the request could not reach the ad server.";
    } else if (!Fills(load.unitId)) {
        error = "No fill: no ad to show for unit " + load.unitId + ".";
    } else {
        filled = true;
    }
    if (load.done) load.done(filled, error);
}

void AdStandIn::Pump() {
    const double now = Now();
    // Take what other threads asked for; the network's clock starts when it sees a request.
    if (loadsOrTimersWaiting_) {
        std::lock_guard<std::mutex> lock(inboxMutex_);
        loadsOrTimersWaiting_ = false;
        for (PendingLoad& l : loadInbox_) {
            // Latency counts from this pump, not from the request. A load asked for at 10.0 and
            // first seen at 10.1 with a latency of 2 is due at 12.1. A negative latency counts as
            // zero, which makes the load due in this same pump.
            l.due = now + std::max(0.0f, config_.loadLatency);
            loadRecord_.push_back(LoadRecord{l.format, l.unitId, now});
            loads_.push_back(std::move(l));
        }
        loadInbox_.clear();
        for (Timer& t : timerInbox_) {
            t.due = now + std::max(0.0f, t.delay);
            timers_.push_back(std::move(t));
        }
        timerInbox_.clear();
    }
    // Due loads and timers, in request order; their callbacks may ask for more (next pump).
    std::vector<PendingLoad> due;
    // Due entries are moved out before any callback runs. No lock is held by then, so a callback
    // may call RequestLoad or RunAfter, which take the same non-recursive mutex.
    for (auto it = loads_.begin(); it != loads_.end();) {
        // The small margin absorbs floating-point rounding in the sum that made the due time.
        if (it->due <= now + 1e-9) {
            due.push_back(std::move(*it));
            it = loads_.erase(it);
        } else {
            ++it;
        }
    }
    for (PendingLoad& l : due) CompleteLoad(l);
    std::vector<Timer> dueTimers;
    for (auto it = timers_.begin(); it != timers_.end();) {
        if (it->due <= now + 1e-9) {
            dueTimers.push_back(std::move(*it));
            it = timers_.erase(it);
        } else {
            ++it;
        }
    }
    for (Timer& t : dueTimers)
        if (t.action) t.action();
    // Banners finish loading.
    for (Banner& b : banners_) {
        if (b.loaded || b.due > now + 1e-9) continue;
        b.loaded = true;
        if (b.view) b.view->SetOnScreen(b.visible);
        if (auto cb = b.onLoaded) cb();
    }
    // Shows asked for since the last pump.
    std::vector<PendingShow> shows;
    // Checked after the load and timer callbacks, so a show requested from one of them starts in
    // this same pump.
    if (showsWaiting_) {
        std::lock_guard<std::mutex> lock(inboxMutex_);
        showsWaiting_ = false;
        shows.swap(showInbox_);
    }
    for (PendingShow& s : shows) StartShow(std::move(s));
    AdvanceOverlay(now);
}

void AdStandIn::StartShow(PendingShow show) {
    // Counts attempts, including those refused below.
    ++shows_;
    std::string error;
    // A refusal because of a running ad does not use up one of the configured show failures. Of
    // two shows taken in one pump, the first can open and the second then fails here.
    if (session_) {
        error = "Another full-screen ad is already on screen.";
    } else if (config_.showFailures != 0) {
        if (config_.showFailures > 0) --config_.showFailures;
        error = "The ad could not be presented.";
    }
    if (!error.empty()) {
        if (show.listener.failed) show.listener.failed(error);
        return;
    }
    session_ = std::make_unique<Session>();
    session_->state.format = show.format;
    session_->state.unitId = show.unitId;
    session_->state.placement = show.placement;
    session_->state.remaining = std::max(0.0f, config_.adLength);
    session_->listener = std::move(show.listener);
    sessionStart_ = Now();
    // The view's close button goes through ClickClose, which ignores it until closing is allowed.
    session_->view = std::make_unique<AdOverlayView>(world_, name_, show.format, [this] { ClickClose(); });
    session_->view->Update(session_->state);
    // Runs last, with the session and its view complete, so Overlay already reports this ad to the
    // callback.
    if (auto cb = session_->listener.opened) cb();
}

void AdStandIn::AdvanceOverlay(double now) {
    if (!session_) return;
    OverlayState& s = session_->state;
    s.elapsed = static_cast<float>(now - sessionStart_);
    const float length = std::max(0.0f, config_.adLength);
    s.remaining = std::max(0.0f, length - s.elapsed);
    const bool finished = s.elapsed + 1e-6f >= length;
    // A rewarded ad can be closed only at its end, other formats once skipAfter has passed. With a
    // length of 5 and a skipAfter of 2, an interstitial unlocks at 2 and a rewarded ad at 5. The
    // finished test also unlocks an ad whose skipAfter exceeds its length.
    s.closeEnabled = s.format == AdFormat::Rewarded ? finished : s.elapsed + 1e-6f >= config_.skipAfter || finished;
    if (finished && s.format == AdFormat::Rewarded && !s.rewarded) {
        // The flag keeps later pumps from granting the reward again while the finished ad stays on
        // screen.
        s.rewarded = true;
        if (auto cb = session_->listener.rewarded) cb();
    }
    if (session_->view) session_->view->Update(s);
    // The scripted user of headless runs.
    if (engine::configOf(world_).headless) {
        // A negative userClosesAt turns early closing off. An early close bypasses closeEnabled,
        // so a rewarded ad can end here with closed reported but no reward.
        const bool early = config_.userClosesAt >= 0.0f && s.elapsed + 1e-6f >= config_.userClosesAt;
        if (early || (config_.autoClose && finished)) CloseOverlay();
    }
}

void AdStandIn::ClickClose() {
    if (!session_ || !session_->state.closeEnabled) return;
    CloseOverlay();
}

// Needs a live session, since it is used without a check. Moving it out first leaves session_
// null, so the closed callback sees no overlay; a show it requests waits in the inbox for Pump.
void AdStandIn::CloseOverlay() {
    std::unique_ptr<Session> ended = std::move(session_);
    ended->view.reset();
    if (auto cb = ended->listener.closed) cb();
}

std::optional<OverlayState> AdStandIn::Overlay() const {
    if (!session_) return std::nullopt;
    return session_->state;
}

// --- banners -----------------------------------------------------------------------------------

int AdStandIn::CreateBanner(const std::string& unitId, bool top, std::function<void()> loaded) {
    Banner b;
    b.id = nextBanner_++;
    b.unitId = unitId;
    b.top = top;
    // Banners bypass the load inbox, so their latency runs from this call. They also skip
    // CompleteLoad, so fill rate and configured load failures do not touch them.
    b.due = Now() + std::max(0.0f, config_.loadLatency);
    b.onLoaded = std::move(loaded);
    b.view = std::make_unique<BannerStripView>(world_, name_, unitId, top);
    {
        // loadRecord_ shares the inbox mutex, because Loads reads it under that lock.
        std::lock_guard<std::mutex> lock(inboxMutex_);
        loadRecord_.push_back(LoadRecord{AdFormat::Banner, unitId, Now()});
    }
    banners_.push_back(std::move(b));
    return banners_.back().id;
}

// The wish is stored even before the banner has loaded; Pump applies it when loading ends. An
// unknown id changes nothing.
void AdStandIn::SetBannerVisible(int banner, bool visible) {
    for (Banner& b : banners_)
        if (b.id == banner) {
            b.visible = visible;
            if (b.view) b.view->SetOnScreen(b.loaded && visible);
        }
}

// Erasing the entry also destroys its view, and a banner still loading will then never report
// loaded.
void AdStandIn::DestroyBanner(int banner) {
    banners_.erase(
        std::remove_if(banners_.begin(), banners_.end(), [banner](const Banner& b) { return b.id == banner; }),
        banners_.end());
}

bool AdStandIn::BannerOnScreen(int banner) const {
    for (const Banner& b : banners_)
        if (b.id == banner) return b.loaded && b.visible;
    return false;
}

// An unknown id answers false, just as a bottom banner does.
bool AdStandIn::BannerAtTop(int banner) const {
    for (const Banner& b : banners_)
        if (b.id == banner) return b.top;
    return false;
}

std::size_t AdStandIn::BannerCount() const { return banners_.size(); }

// Returns a copy made under the lock, so the caller can walk it while new loads are being
// recorded. Entries tell what was requested and when, not whether it filled.
std::vector<LoadRecord> AdStandIn::Loads() const {
    std::lock_guard<std::mutex> lock(inboxMutex_);
    return loadRecord_;
}

}  // namespace NLX::Sdk
