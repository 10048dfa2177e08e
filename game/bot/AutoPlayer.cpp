// The bot's frame: play out queued pointer steps first; otherwise read the screens in the order
// a player would notice them (an ad on top, the end screens, the HUD's popups, the start panel,
// the hand) and queue the next gesture. Scene singletons are looked up with find, never with
// Instance, so that watching a scene never creates a manager in the wrong one. The bot presses
// only what the screens show; when a button it needs is missing or stays unpressable it stops
// with a line naming the screen and the button, never calling the screen's operation itself.
#include "game/bot/AutoPlayer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/time/Clock.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/bot/BotStrategy.h"
#include "game/bot/SceneWiring.h"
#include "game/cards/BaseCard.h"
#include "game/cards/CardAlignment.h"
#include "game/cards/CardManager.h"
#include "game/cards/ColorCard.h"
#include "game/cards/RangeController.h"
#include "game/core/CounterHelper.h"
#include "game/core/DataManager.h"
#include "game/core/MatchManager.h"
#include "game/levels/LevelSpawner.h"
#include "game/ui/GamePlayCanvas.h"
#include "game/ui/LoadingCanvas.h"
#include "game/ui/UIManager.h"
#include "game/units/ActorSpawner.h"
#include "game/units/BaseActor.h"
#include "game/units/EnemySide.h"
#include "game/units/EnemySideManager.h"
#include "game/units/PlayerSide.h"
#include "game/units/PlayerSideManager.h"

namespace {

constexpr int kDragFrames = 8;       ///< card widget to target: well inside the 0.3 s lift
constexpr int kSelectTimeout = 60;   ///< frames to wait for the circle to take a unit
constexpr int kSettleFrames = 24;    ///< after a card is used: fly-away and re-layout
constexpr double kHandSettle = 0.6;  ///< s after the hand changed before the next drag
// Game seconds a needed button may stay hidden or disabled: end-screen buttons show after at most
// 2 s and a full-screen ad lasts 5 s, so a longer wait means the button never comes.
constexpr double kButtonGrace = 20.0;

engine::GameObject* FindNamed(engine::GameObject& root, const std::string& name) {
    if (root.name() == name) return &root;
    for (engine::Transform* child : root.transform().children())
        if (engine::GameObject* found = FindNamed(child->gameObject(), name)) return found;
    return nullptr;
}

/// FindNamed for several names in one walk of the tree: `found[i]` is what FindNamed(root,
/// names[i]) gives. The HUD is read every frame, and one walk costs what one search did.
template <std::size_t N>
void FindEachNamed(engine::GameObject& root, const std::array<std::string_view, N>& names,
                   std::array<engine::GameObject*, N>& found, std::size_t& missing) {
    const std::string& name = root.name();
    for (std::size_t i = 0; i < N; ++i)
        if (!found[i] && name == names[i]) {
            found[i] = &root;
            --missing;
        }
    for (engine::Transform* child : root.transform().children()) {
        if (missing == 0) return;
        FindEachNamed(child->gameObject(), names, found, missing);
    }
}

bool Shown(const engine::GameObject* obj) { return obj && obj->activeInHierarchy(); }

std::optional<engine::Vector2> ScreenCentre(engine::GameObject& obj) {
    auto* rect = obj.getComponent<engine::RectTransform>();
    if (!rect) return std::nullopt;
    const auto c = rect->screenCorners();
    return engine::Vector2((c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f);
}

BotUnit Describe(const BaseActor& a, bool enemy) {
    BotUnit u;
    u.pos = a.transform().position();
    u.enemy = enemy;
    u.boss = IsBoss(a.id);
    u.animal = a.isAnimal;
    u.type = a.type;
    u.tier = static_cast<int>(a.level);
    // Health times hits per second, square-rooted so one giant does not outweigh a crowd.
    const float hits = static_cast<float>(std::max(1, a.damage)) / std::max(0.2f, a.attackSpeed);
    u.power = std::sqrt(static_cast<float>(std::max(1, a.health)) * hits);
    return u;
}

UICanvas* OpenScreen(UIManager* ui, UIID id) {
    // What IsOpenedUI tests, on the screen FindUI gives, in one search of the screen list.
    UICanvas* screen = ui ? ui->FindUI(id) : nullptr;
    return screen && screen->gameObject().activeInHierarchy() ? screen : nullptr;
}

}  // namespace

AutoPlayer::AutoPlayer(engine::GameObject& owner, AutoplayOptions options)
    : engine::Component(owner), options_(options) {}

AutoPlayer& AttachAutoPlayer(engine::World& world, AutoplayOptions options) {
    engine::GameObject& go = world.createObject("AutoPlayer");
    world.keepAcrossScenes(go);
    return go.addComponent<AutoPlayer>(options);
}

template <class T>
T* AutoPlayer::Find(engine::Handle<T>& slot, bool includeInactive) {
    if (T* t = slot.get()) return t;
    T* t = world().findObjectOfType<T>(includeInactive);
    if (t) slot = engine::Handle<T>(t);
    return t;
}

// --- pointer steps -----------------------------------------------------------------------------

void AutoPlayer::Wait(int frames, std::function<bool()> until) {
    Step s;
    s.kind = Step::Kind::Wait;
    s.frames = frames;
    s.until = std::move(until);
    steps_.push_back(std::move(s));
}

void AutoPlayer::Tap(const engine::Vector2& screen) {
    steps_.push_back(Step{Step::Kind::Down, screen, 0, {}, {}});
    steps_.push_back(Step{Step::Kind::Up, screen, 1, {}, {}});
    Wait(6);
}

void AutoPlayer::Call(std::function<void()> call) {
    Step s;
    s.kind = Step::Kind::Call;
    s.call = std::move(call);
    steps_.push_back(std::move(s));
}

bool AutoPlayer::RunSteps() {
    engine::Input& input = world().input();
    while (!steps_.empty()) {
        Step& s = steps_.front();
        if (s.kind == Step::Kind::Wait) {
            if (s.until && s.until()) {
                steps_.pop_front();
                continue;
            }
            if (s.frames-- > 0) return true;
            steps_.pop_front();
            continue;
        }
        if (s.frames > 0) {
            --s.frames;
            return true;
        }
        Step step = std::move(s);
        steps_.pop_front();
        switch (step.kind) {
            case Step::Kind::Down:
                input.pointerDown(step.position);
                break;
            case Step::Kind::Move:
                input.pointerMove(step.position);
                break;
            case Step::Kind::Up:
                input.pointerUp(step.position);
                break;
            case Step::Kind::Call:
                if (step.call) step.call();
                break;
            case Step::Kind::Wait:
                break;
        }
    }
    return false;
}

bool AutoPlayer::PressNamed(engine::GameObject& screen, const std::string& name) {
    return PressFound(FindNamed(screen, name));
}

bool AutoPlayer::PressFound(engine::GameObject* obj) {
    if (!Shown(obj)) return false;
    auto* button = obj->getComponent<engine::Button>();
    if (!button || !button->isInteractable()) return false;
    const auto at = ScreenCentre(*obj);
    if (!at) return false;
    Tap(*at);
    return true;
}

bool AutoPlayer::Press(engine::GameObject& screen, UIID id, const std::string& name) {
    const std::string_view screenName = UIIDName(id);
    // FindNamed gives the first object of that name, as the search inside PressNamed would.
    engine::GameObject* obj = FindNamed(screen, name);
    if (!obj) {
        Fault("screen " + std::string(screenName) + " has no button " + name);
        return false;
    }
    if (PressFound(obj)) {
        waitingFor_.clear();
        return true;
    }
    auto* button = obj->getComponent<engine::Button>();
    if (!button) {
        Fault("screen " + std::string(screenName) + ": " + name + " is not a button");
        return false;
    }
    // Hidden or disabled: buttons that show a little later are waited for, within reason.
    const double now = world().clock().timePrecise();
    waitedThisPass_ = true;
    // The key is "screen/button"; it is built only when the wait begins (the bot asks each frame).
    const std::string_view waiting = waitingFor_;
    const bool same = waiting.size() == screenName.size() + 1 + name.size() && waiting.starts_with(screenName) &&
                      waiting[screenName.size()] == '/' && waiting.ends_with(name);
    if (!same) {
        waitingFor_.assign(screenName);
        waitingFor_ += '/';
        waitingFor_ += name;
        waitingSince_ = now;
    } else if (now - waitingSince_ > kButtonGrace) {
        const char* why = !Shown(obj) ? "stayed hidden" : "took no clicks";
        Fault("button " + name + " of screen " + std::string(screenName) + " " + why + " for " +
              std::to_string(static_cast<int>(kButtonGrace)) + " s");
    }
    return false;
}

void AutoPlayer::Fault(const std::string& what) {
    if (finished_) return;
    world().log().error("autoplay: " + what + "; the campaign stops");
    fault_ = what;
    Finish();
}

void AutoPlayer::CheckWiring() {
    engine::World& w = world();
    const std::size_t count = CreatedOnDemandCount(w);
    if (count == wiringSeen_) return;
    const std::vector<std::string> faults = WiringFaults(w, wiringSeen_);
    wiringSeen_ = count;
    if (faults.empty()) return;
    for (std::size_t i = 0; i + 1 < faults.size(); ++i) w.log().error("autoplay: " + faults[i]);
    Fault(faults.back());
}

void AutoPlayer::JumpToLevel(int level) {
    engine::World& w = world();
    Find(data_, true)->playerData.level = level;
    ActorSpawner::Instance(w)->DespawnAllMatch();
    LevelSpawner::Instance(w)->DespawnTheme();
    UIManager* ui = Find(ui_, true);
    if (auto* loading = ui->GetUI<LoadingCanvas>(UIID::UICLoading)) loading->LoadScene(Constant::GAME_PLAY_SCENE);
    ui->CloseUI(UIID::UICGamePlay);
    Wait(30);
}

// --- the frame ---------------------------------------------------------------------------------

std::string AutoPlayer::DescribeState() {
    // What a tester would write down on giving up: where the game stood.
    engine::World& w = world();
    std::string out = "scene " + w.scenes().activeSceneName() + "; screens open:";
    if (UIManager* ui = Find(ui_, true))
        for (const auto& [id, canvas] : ui->UICanvas_)
            if (canvas.get() && canvas.get()->gameObject().activeInHierarchy()) out += " " + std::string(UIIDName(id));
    if (const MatchManager* m = match_.get())
        out += "; stage " + std::to_string(m->currentStage) + " of " + std::to_string(m->stages) +
               (m->hasStartMatch ? ", fighting" : ", not fighting") + (m->IsEndGame ? ", ended" : "");
    else
        out += "; no match";
    const CardManager* cards = Find(cards_, false);
    const CardAlignment* hand = cards ? cards->cardAlignment : nullptr;
    out += "; cards in hand " + std::to_string(hand ? hand->cards.size() : 0);
    int enemies = 0;
    if (const ActorSpawner* spawner = Find(spawner_, false))
        if (const EnemySideManager* e = spawner->enemySideManager)
            for (const auto& group : e->enemyByState)
                for (const auto& h : group)
                    if (!BaseActor::IsGoneOrDead(h.get())) ++enemies;
    out += "; enemies alive " + std::to_string(enemies) + "; units alive " + std::to_string(AliveUnits());
    // An end screen, a retry or a stage change that never comes is usually a delayed action that
    // never ran.
    if (const CounterHelper* counter = w.findObjectOfType<CounterHelper>(true)) {
        out += "; delayed actions " + std::to_string(counter->queuedActions.size());
        if (!counter->queuedActions.empty()) {
            char due[64];
            std::snprintf(due, sizeof due, " (next due in %.2f s)",
                          static_cast<double>(counter->queuedActions.front().executeTime - w.clock().time()));
            out += due;
        }
    } else {
        out += "; no delayed-action queue";
    }
    return out;
}

void AutoPlayer::onUpdate() {
    if (finished_) return;
    CheckWiring();
    if (finished_) return;
    ObserveMatch();
    if (finished_) return;
    const double now = world().clock().timePrecise();
    if (RunSteps()) {
        idle_.Observe(now, true);
        return;
    }
    waitedThisPass_ = false;
    bool acted = HandleAdOverlay();
    if (!acted) {
        // The screens below are read in one look: none of them acts before finding its screen open.
        UIManager* ui = Find(ui_, true);
        acted = HandleVictory(ui) || HandleFail(ui) || HandleHud(ui);
    }
    if (!waitedThisPass_) waitingFor_.clear();
    if (finished_) return;
    // Fights and loading legitimately run long without the player; a running fight is the game
    // at work, so it counts as busy.
    const MatchManager* m = match_.get();
    const bool busy = acted || !steps_.empty() || (m && m->hasStartMatch);
    if (idle_.Observe(now, busy))
        Fault("nothing to do for " + std::to_string(static_cast<int>(idle_.idleSeconds())) + " s of game time (" +
              DescribeState() + ")");
}

void AutoPlayer::ObserveMatch() {
    engine::World& w = world();
    MatchManager* m = match_.get();
    if (!m && (m = w.findObjectOfType<MatchManager>())) {
        // A freshly loaded gameplay scene: a new attempt begins.
        match_ = engine::Handle<MatchManager>(m);
        matchStarted_ = false;
        decided_ = false;
        startPanelSeen_ = false;
        upgradePressed_ = false;
        upgradesDone_ = false;
        lastHandSize_ = 0;
        tryingCard_ = {};
        cardFailures_ = 0;
        retryPending_ = false;
    }
    if (!m || decided_ || !matchStarted_) return;
    if (m->IsEndGame) {
        decided_ = true;
        current_.fightTime = m->timer;
        const int alive = AliveUnits();
        current_.unitsLeft = alive;
        current_.won = alive > 0;
        pendingResult_ = true;
    } else if (m->hasStartMatch && m->timer > options_.matchTimeout) {
        // A fight that never ends (units that cannot reach each other): give up on it.
        current_.fightTime = m->timer;
        GiveUp();
    }
}

int AutoPlayer::AliveUnits() {
    int alive = 0;
    if (ActorSpawner* spawner = Find(spawner_, false))
        if (PlayerSideManager* army = spawner->playerSideManager)
            for (const auto& h : army->playerSides)
                if (!BaseActor::IsGoneOrDead(h.get())) ++alive;
    return alive;
}

void AutoPlayer::GiveUp() {
    UIManager* ui = Find(ui_, true);
    UICanvas* hud = OpenScreen(ui, UIID::UICGamePlay);
    if (!hud) return;
    decided_ = true;
    current_.won = false;
    current_.timedOut = true;
    current_.unitsLeft = AliveUnits();
    pendingResult_ = true;
    if (options_.skipAfterStuck > 0 && lossesHere_ + 1 >= options_.skipAfterStuck) {
        // Stuck for good: no button of the game leaves a level that cannot end.
        skipRequested_ = true;
        JumpToLevel(Find(data_, true)->playerData.level + 1);
        return;
    }
    // Pressed now if it shows; otherwise the HUD pass keeps trying.
    retryPending_ = !Press(hud->gameObject(), UIID::UICGamePlay, "RetryButton");
}

bool AutoPlayer::HandleAdOverlay() {
    engine::World& w = world();
    // Listing the roots walks every object: look a few times a second, as an eye would.
    if (++overlayLook_ % 10 != 0) return false;
    // Full-screen ads stand above every scene: roots of the scene that survives loads.
    for (engine::GameObject* overlay : w.rootObjects(w.persistentScene())) {
        const std::string& root = overlay->name();
        if (!overlay->activeInHierarchy() || root.size() < 3 || root.compare(root.size() - 3, 3, " ad") != 0) continue;
        engine::GameObject* close = FindNamed(*overlay, "CloseButton");
        engine::Button* b = close ? close->getComponent<engine::Button>() : nullptr;
        if (!b) continue;
        engine::GameObject& obj = *close;
        // A rewarded video is watched to its end, the others closed as soon as they let us.
        if (root.find("rewarded") != std::string::npos) {
            engine::GameObject* countdown = FindNamed(*overlay, "Countdown");
            auto* text = countdown ? countdown->getComponent<engine::Text>() : nullptr;
            if (!text || text->text() != "Reward granted") return true;
        }
        if (!b->isInteractable()) return true;
        if (const auto at = ScreenCentre(obj)) Tap(*at);
        return true;
    }
    return false;
}

// --- end screens -------------------------------------------------------------------------------

bool AutoPlayer::HandleVictory(UIManager* ui) {
    UICanvas* screen = OpenScreen(ui, UIID::UICVictory);
    if (!screen) return false;
    if (!pendingResult_ && !decided_) {
        decided_ = true;
        current_.won = true;
        pendingResult_ = true;
    }
    // The decline button shows a little after the screen.
    if (Press(screen->gameObject(), UIID::UICVictory, "NoThankButton"))
        Wait(90);  // the reload starts 0.5 s after the press
    return true;
}

bool AutoPlayer::HandleFail(UIManager* ui) {
    UICanvas* screen = OpenScreen(ui, UIID::UICFail);
    if (!screen) return false;
    if (!pendingResult_ && !decided_) {
        decided_ = true;
        current_.won = false;
        pendingResult_ = true;
    }
    engine::GameObject& root = screen->gameObject();
    const bool skip = options_.skipAfterLosses > 0 && lossesHere_ + 1 >= options_.skipAfterLosses;
    if (skip) {
        if (!FindNamed(root, "SkipLevelButton")) {
            Fault("screen " + std::string(UIIDName(UIID::UICFail)) + " has no button SkipLevelButton");
            return true;
        }
        // Disabled without a connection: the skip is not offered, so retry.
        if (PressNamed(root, "SkipLevelButton")) {
            skipRequested_ = true;
            Wait(30);
            return true;
        }
    }
    if (Press(root, UIID::UICFail, "NoThankButton")) Wait(30);  // retry shows a little after the screen
    return true;
}

// --- the HUD -----------------------------------------------------------------------------------

bool AutoPlayer::HandleHud(UIManager* ui) {
    UICanvas* screen = OpenScreen(ui, UIID::UICGamePlay);
    if (!screen || !match_) return false;
    engine::GameObject& hud = screen->gameObject();
    const UIID id = UIID::UICGamePlay;
    if (retryPending_) {
        if (Press(hud, id, "RetryButton")) retryPending_ = false;
        return true;
    }
    // Nothing below changes the screen before it returns: its objects are looked up at once.
    enum Part { kNewCard, kOffer, kSetting, kCatalogue, kStartButton, kStartPanel, kParts };
    static_assert(kParts == kHudParts);
    static constexpr std::array<std::string_view, kParts> kNames = {"NewCardPanel",   "OfferCardPanel", "SettingPanel",
                                                                    "CataloguePanel", "StartButton",    "StartPanel"};
    if (hudSearched_.get() != &hud || hudTreeVersion_ != hud.transform().treeVersion()) {
        hudParts_ = {};
        std::size_t missing = kParts;
        FindEachNamed(hud, kNames, hudParts_, missing);
        hudSearched_ = &hud;
        hudTreeVersion_ = hud.transform().treeVersion();
    }
    const std::array<engine::GameObject*, kParts>& part = hudParts_;

    // Popups first: the new-card popup after a win, the offer (declined: it costs a video).
    if (Shown(part[kNewCard])) {
        Press(hud, id, "NewCardCloseButton");
        return true;
    }
    if (Shown(part[kOffer])) {
        Press(hud, id, "OfferCloseButton");
        return true;
    }

    // Panels a stray touch may open: close them again.
    if (Shown(part[kSetting])) {
        if (Press(hud, id, "SettingCloseButton")) Wait(10);
        return true;
    }
    if (Shown(part[kCatalogue])) {
        // A description shown over the catalogue closes first.
        if (PressNamed(hud, "DescCloseButton") || Press(hud, id, "CatalogueCloseButton")) Wait(10);
        return true;
    }

    // Still showing after a press means the press never arrived (an ad took it): press again.
    if (Shown(part[kStartButton]) && Shown(part[kStartPanel]) && !decided_) return HandleStartPanel(hud);
    if (matchStarted_ && !decided_) return PlayNextCard();
    return false;
}

bool AutoPlayer::HandleStartPanel(engine::GameObject& hud) {
    engine::World& w = world();
    DataManager* data = Find(data_, true);
    PlayerData& record = data->playerData;
    if (!startPanelSeen_) {
        startPanelSeen_ = true;
        if (pendingResult_) FinishPending(record.gold);
        if (finished_) return true;
        if (record.level > options_.lastLevel) {
            Finish();
            return true;
        }
        if (record.level < options_.firstLevel && !jumped_) {
            // The campaign begins further on than the record.
            jumped_ = true;
            JumpToLevel(options_.firstLevel);
            return true;
        }
        if (record.level != lastLevel_) {
            lastLevel_ = record.level;
            tries_ = 0;
            lossesHere_ = 0;
        }
        ++tries_;
        if (onLevelStart) onLevelStart(record);
        Wait(30);  // the panel slides in before its buttons are where they will stay
        return true;
    }

    if (upgradePressed_ && record.gold == goldBeforePress_) upgradesDone_ = true;  // the press bought nothing
    upgradePressed_ = false;
    auto* canvas = hud.getComponent<GamePlayCanvas>();
    if (options_.buyUpgrades && !upgradesDone_ && canvas) {
        // The panel shows each price; a player who saves buys the cheaper affordable one.
        const int choice = ChooseUpgrade(record.gold, canvas->requireGoldCoin, canvas->requireGoldPower);
        if (choice != 0) {
            const std::string name = choice == 1 ? "Upgrade1Button" : "Upgrade2Button";
            upgradePressed_ = true;
            goldBeforePress_ = record.gold;
            if (!PressNamed(hud, name)) {
                engine::GameObject* button = FindNamed(hud, name);
                if (!button || !button->getComponent<engine::Button>()) {
                    Fault("screen " + std::string(UIIDName(UIID::UICGamePlay)) + " has no button " + name);
                    return true;
                }
                // Greyed (after this visit's rewarded upgrade) or hidden: leave it, as a player would.
                upgradesDone_ = true;
                return true;
            }
            Wait(15);  // the purchase lock lasts 0.2 s
            return true;
        }
    }

    // Start the level.
    if (!Press(hud, UIID::UICGamePlay, "StartButton")) return true;
    current_ = LevelResult{};
    current_.level = record.level;
    current_.attempt = tries_;
    current_.incomeLevel = record.incomeLevel;
    current_.powerLevel = record.powerLevel;
    goldAtStart_ = record.gold;
    matchStarted_ = true;
    handChangedAt_ = w.clock().timePrecise();
    Wait(40);  // the hand comes 0.5 s after start
    return true;
}

void AutoPlayer::FinishPending(int goldNow) {
    pendingResult_ = false;
    current_.goldTotal = goldNow;
    current_.goldEarned = goldNow - goldAtStart_;
    if (!current_.won) {
        ++lossesHere_;
        current_.skipped = skipRequested_;
    }
    skipRequested_ = false;
    results_.push_back(current_);
    if (onLevelEnd) onLevelEnd(current_);
    if (options_.singleLevel) Finish();
}

void AutoPlayer::Finish() {
    if (finished_) return;
    finished_ = true;
    steps_.clear();
    if (onFinished) onFinished();
}

// --- cards -------------------------------------------------------------------------------------

bool AutoPlayer::PlayNextCard() {
    engine::World& w = world();
    CardManager* cards = Find(cards_, false);
    CardAlignment* hand = cards ? cards->cardAlignment : nullptr;
    MatchManager* m = match_.get();
    if (!hand || !m || m->IsEndGame) return false;
    const double now = w.clock().timePrecise();
    if (hand->cards.size() != lastHandSize_) {
        lastHandSize_ = hand->cards.size();
        handChangedAt_ = now;
        return false;
    }
    if (hand->cards.empty() || now - handChangedAt_ < kHandSettle) return false;

    std::vector<BaseCard*> ready;
    for (const auto& h : hand->cards)
        if (BaseCard* c = h.get(); c && c->gameObject().activeInHierarchy()) ready.push_back(c);
    if (ready.empty()) return false;
    std::stable_sort(ready.begin(), ready.end(),
                     [](BaseCard* a, BaseCard* b) { return PlayPriority(a->type) < PlayPriority(b->type); });
    BaseCard* card = ready.front();
    if (tryingCard_.get() == card) {
        if (++cardFailures_ > 12) {
            // No place takes this card (say, only sheep left for a colour card): start over.
            GiveUp();
            return true;
        }
    } else {
        tryingCard_ = engine::Handle<BaseCard>(card);
        cardFailures_ = 0;
    }
    DragCard(*card);
    current_.cardsUsed += 1;  // taken back below if the card stays in the hand
    engine::Handle<BaseCard> dragged(card);
    Call([this, dragged]() {
        CardManager* cm = Find(cards_, false);
        CardAlignment* h = cm ? cm->cardAlignment : nullptr;
        if (h && dragged.get() && h->GetCardIndex(dragged.get()) >= 0) current_.cardsUsed -= 1;
    });
    return true;
}

void AutoPlayer::DragCard(BaseCard& card) {
    engine::World& w = world();
    const auto from = ScreenCentre(card.gameObject());
    engine::Camera* cam = engine::Camera::main(w);
    RangeController* range = Find(range_, false);
    ActorSpawner* spawner = Find(spawner_, false);
    MatchManager* m = match_.get();
    if (!from || !cam || !range || !spawner || !m) {
        Wait(10);
        return;
    }

    // What the circle may take, as the player sees the field.
    std::vector<BotUnit> units;
    int armySize = 0;
    if (PlayerSideManager* army = spawner->playerSideManager)
        for (const auto& h : army->playerSides)
            if (const BaseActor* a = h.get(); !BaseActor::IsGoneOrDead(a)) {
                units.push_back(Describe(*a, false));
                ++armySize;
            }
    if (EnemySideManager* enemies = spawner->enemySideManager)
        if (m->currentStage >= 0 && m->currentStage < static_cast<int>(enemies->enemyByState.size()))
            for (const auto& h : enemies->enemyByState[static_cast<std::size_t>(m->currentStage)])
                if (const BaseActor* a = h.get(); !BaseActor::IsGoneOrDead(a)) units.push_back(Describe(*a, true));

    BotCard info;
    info.type = card.type;
    float colliderRadius = 1.0f;
    if (auto* sphere = dynamic_cast<engine::SphereCollider*>(range->col)) colliderRadius = sphere->radius();
    info.radius = card.effectRange * colliderRadius;
    info.number = card.number;
    if (auto* colour = dynamic_cast<ColorCard*>(&card)) info.number = static_cast<int>(colour->level);
    info.canAffectEnemy = card.canAffectEnemy;
    info.singleTarget = card.singleTarget;
    info.humanOnly = card.hasEffectOn == HasEffectOn::HumanUnit;
    BotBounds bounds;
    bounds.xMin = range->mousePosX_min;
    bounds.xMax = range->mousePosX_max;
    bounds.zMin = range->mousePosY_min;
    bounds.zMax = range->mousePosY_max;

    std::optional<BotAim> aim = ChooseAim(info, units, armySize, bounds);
    engine::Vector3 finger = aim ? aim->finger : engine::Vector3(0.0f, 0.0f, (bounds.zMin + bounds.zMax) * 0.5f);
    // A thumb never lands exactly where it means to: about a body width off, more after a try
    // that left the card in the hand (a player adjusts). This is also what makes runs of one
    // level with different seeds differ.
    const float error = cardFailures_ > 0 ? 0.6f : 0.35f;
    finger.x = std::clamp(finger.x + w.random().range(-error, error), bounds.xMin + 0.05f, bounds.xMax - 0.05f);
    finger.z = std::clamp(finger.z + w.random().range(-error, error), bounds.zMin + 0.05f, bounds.zMax - 0.05f);
    const engine::Vector3 screen3 = cam->worldToScreenPoint(finger);
    const engine::Vector2 to(screen3.x, screen3.y);

    // Press on the card, slide to the target while the lift runs, hold until the circle has
    // taken someone, release.
    steps_.push_back(Step{Step::Kind::Down, *from, 0, {}, {}});
    for (int i = 1; i <= kDragFrames; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(kDragFrames);
        steps_.push_back(Step{Step::Kind::Move, *from + (to - *from) * t, 1, {}, {}});
    }
    engine::Handle<RangeController> rangeHandle(range);
    engine::Handle<BaseCard> cardHandle(&card);
    int held = 0;
    Wait(kSelectTimeout, [rangeHandle, cardHandle, held]() mutable {
        ++held;
        RangeController* r = rangeHandle.get();
        BaseCard* c = cardHandle.get();
        if (!r || !c || !c->hasClicked) return held > 4;  // not lifted: give up early
        // A few fixed steps after the circle went live, so the trigger has reported everyone.
        return r->hasChosenCard && !r->selectedActors.empty() && held > 24;
    });
    steps_.push_back(Step{Step::Kind::Up, to, 0, {}, {}});
    Wait(kSettleFrames);
}

// --- report ------------------------------------------------------------------------------------

std::string FormatLevelResult(const LevelResult& r) {
    char line[200];
    const char* outcome =
        r.won ? "won "
              : (r.timedOut ? (r.skipped ? "stuck, skipped" : "stuck") : (r.skipped ? "lost, skipped" : "lost"));
    std::snprintf(line, sizeof line,
                  "level %3d (Level %3d) try %d  %-14s fight %6.1f s  gold %+6d = %7d  units %2d  cards %d", r.level,
                  r.level + 1, r.attempt, outcome, static_cast<double>(r.fightTime), r.goldEarned, r.goldTotal,
                  r.unitsLeft, r.cardsUsed);
    return line;
}
