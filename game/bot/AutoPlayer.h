// The autoplay bot: a component on an object that survives scene loads. Each frame it looks at
// the screens the way a player does and acts through the pointer: closes ad overlays, buys
// start-panel upgrades, presses start, drags every card of the hand from its widget to a target
// on the battlefield, and leaves the win and fail screens (base payout, retry; a skip after too
// many losses). It reports one LevelResult per level played. Random choices use the world's
// generator, so a seeded run repeats exactly. A button it needs that is missing or never takes
// clicks, a hung game and a manager created on demand (a wiring fault) each stop it with an
// error line: it never plays around a broken game.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "game/bot/BotStrategy.h"
#include "game/ui/UIID.h"

class ActorSpawner;
class BaseCard;
class CardManager;
class DataManager;
class MatchManager;
class RangeController;
class UIManager;
struct PlayerData;

struct AutoplayOptions {
    int firstLevel = 0;        ///< stored level the campaign starts at (a lower stored level jumps here)
    int lastLevel = 40;        ///< the campaign ends once this stored level is won (or skipped)
    int skipAfterLosses = 5;   ///< losses on one level before the bot skips it with the video; 0 = never
    int skipAfterStuck = 3;    ///< tries of a level whose fights never end before the level jump; 0 = never
    bool singleLevel = false;  ///< stop after the first result (balance runs)
    bool buyUpgrades = true;
    float matchTimeout = 150.0f;  ///< seconds of fight after which the bot gives up on it
};

struct LevelResult {
    int level = 0;    ///< stored level number ("Level 1" is stored level 0)
    int attempt = 1;  ///< 1 = first try of this level in this run
    bool won = false;
    bool timedOut = false;   ///< the bot gave up on a fight that did not end (or a card no place takes)
    bool skipped = false;    ///< lost, then skipped (rewarded video, or the level jump when stuck)
    float fightTime = 0.0f;  ///< the match timer at the end, seconds
    int goldEarned = 0;      ///< kills and payout of this level
    int goldTotal = 0;       ///< balance after the payout, before the next level's purchases
    int unitsLeft = 0;       ///< living player units when the match was decided
    int cardsUsed = 0;
    int incomeLevel = 0;  ///< upgrade levels the level was played with
    int powerLevel = 0;
};

class AutoPlayer : public engine::Component {
  public:
    AutoPlayer(engine::GameObject& owner, AutoplayOptions options);

    void onUpdate() override;

    /// Runs on each attempt's first look at the start panel, before any purchase: the record
    /// the attempt begins with.
    std::function<void(const PlayerData&)> onLevelStart;
    /// Runs when a level's result is complete (after its payout).
    std::function<void(const LevelResult&)> onLevelEnd;
    /// Runs once when the campaign range (or the single level) is done.
    std::function<void()> onFinished;

    bool finished() const { return finished_; }
    /// Why the bot stopped before the range was played (empty when it was played, or still runs).
    const std::string& fault() const { return fault_; }
    const std::vector<LevelResult>& results() const { return results_; }
    /// Stretches of 20 s of game time in a row in which the bot found nothing to do.
    int stalls() const { return idle_.stalls(); }

  private:
    struct Step {
        enum class Kind { Down, Move, Up, Wait, Call } kind = Kind::Wait;
        engine::Vector2 position{0.0f};
        int frames = 0;               ///< frames to wait before this step runs
        std::function<bool()> until;  ///< Wait: ends early when true
        std::function<void()> call;
    };

    bool RunSteps();
    void Wait(int frames, std::function<bool()> until = {});
    void Tap(const engine::Vector2& screen);
    void Call(std::function<void()> call);
    /// Taps the named pressable of `screen` when it shows and takes clicks. False when there is
    /// no such pressable (or it is hidden or disabled).
    bool PressNamed(engine::GameObject& screen, const std::string& name);
    /// PressNamed for the object it would find (none: false).
    bool PressFound(engine::GameObject* obj);
    /// Taps a button the bot cannot go on without: false while it waits for the button to show
    /// and take clicks, and after stopping the campaign when the button is missing from the
    /// screen or has not become pressable within kButtonGrace.
    bool Press(engine::GameObject& screen, UIID id, const std::string& name);
    /// Writes "autoplay: <what>; the campaign stops" and stops.
    void Fault(const std::string& what);
    /// Stops on managers created on demand since the last look.
    void CheckWiring();
    /// Campaign set-up outside play: stores `level` and reloads the gameplay scene, as the
    /// developer panel's jump does, for stored levels past the authored ones too.
    void JumpToLevel(int level);

    bool HandleAdOverlay();
    void ObserveMatch();
    bool HandleVictory(UIManager* ui);
    bool HandleFail(UIManager* ui);
    bool HandleHud(UIManager* ui);
    bool HandleStartPanel(engine::GameObject& hud);
    bool PlayNextCard();
    void DragCard(BaseCard& card);
    /// Ends a match that cannot end: retry, or after too many tries jump to the next level.
    void GiveUp();
    int AliveUnits();
    /// Screens, match, hand and sides, for the line written when the bot gives up.
    std::string DescribeState();
    void FinishPending(int goldNow);
    void Finish();

    /// The live object of T, looked up once and kept until it is gone (the scans are costly).
    template <class T>
    T* Find(engine::Handle<T>& slot, bool includeInactive);

    AutoplayOptions options_;
    engine::Handle<UIManager> ui_;
    engine::Handle<DataManager> data_;
    engine::Handle<CardManager> cards_;
    engine::Handle<ActorSpawner> spawner_;
    engine::Handle<RangeController> range_;
    std::deque<Step> steps_;
    std::vector<LevelResult> results_;
    bool finished_ = false;
    std::string fault_;
    std::size_t wiringSeen_ = 0;  ///< creations on demand already judged

    // --- the button being waited for ---------------------------------------------------------
    std::string waitingFor_;  ///< "screen/button"; empty when not waiting
    double waitingSince_ = 0.0;
    bool waitedThisPass_ = false;
    bool retryPending_ = false;  ///< gave up on a fight; the HUD's retry is still to be pressed

    // --- the match being watched --------------------------------------------------------------
    engine::Handle<MatchManager> match_;
    bool matchStarted_ = false;  ///< start was pressed in this scene
    bool decided_ = false;       ///< IsEndGame seen
    bool startPanelSeen_ = false;
    bool upgradePressed_ = false;  ///< an upgrade button was pressed on this visit of the panel
    bool upgradesDone_ = false;
    int goldBeforePress_ = 0;
    bool pendingResult_ = false;  ///< outcome known, payout not yet counted
    LevelResult current_;
    int goldAtStart_ = 0;
    int lastLevel_ = -1;  ///< stored level of the previous attempt, for the try count
    int tries_ = 0;
    int lossesHere_ = 0;
    bool skipRequested_ = false;
    bool jumped_ = false;
    std::size_t lastHandSize_ = 0;
    double handChangedAt_ = 0.0;
    engine::Handle<BaseCard> tryingCard_;
    int cardFailures_ = 0;
    // Nothing to do for 20 s counts as a stall; 15 stalls in a row and the game is taken as hung.
    IdleWatch idle_{20.0, 15};
    unsigned overlayLook_ = 0;
    // The HUD's panels and buttons the bot reads each frame, as found in the HUD's tree at the
    // version it had then: searched again only once the tree has changed.
    static constexpr std::size_t kHudParts = 6;
    engine::Handle<engine::GameObject> hudSearched_;
    std::uint64_t hudTreeVersion_ = 0;
    std::array<engine::GameObject*, kHudParts> hudParts_{};
};

/// Adds the bot to `world` on an object that survives scene loads; the world owns it.
AutoPlayer& AttachAutoPlayer(engine::World& world, AutoplayOptions options);

/// "level 12 (Level 13) try 1  won   fight  23.4 s  gold  +210 = 1234  units 17  cards 5".
std::string FormatLevelResult(const LevelResult& result);
