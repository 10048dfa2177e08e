// Whole levels played the way a player plays them: the game boots with a stored level, the start
// button is pressed, and every card is dragged from its widget in the HUD's hand onto the
// battlefield and released over a world point, through the input queue only.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/store/Store.h"
#include "engine/time/Clock.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/Game.h"
#include "game/cards/BaseCard.h"
#include "game/cards/CardAlignment.h"
#include "game/cards/CardManager.h"
#include "game/cards/RangeController.h"
#include "game/core/CoreRegistry.h"
#include "game/core/DataManager.h"
#include "game/core/MatchManager.h"
#include "game/core/PlayerData.h"
#include "game/core/PlayerDataJson.h"
#include "game/levels/CameraFollow.h"
#include "game/levels/LevelSpawner.h"
#include "game/ui/GamePlayCanvas.h"
#include "game/ui/UIManager.h"
#include "game/units/ActorSpawner.h"
#include "game/units/BaseActor.h"
#include "game/units/EnemySide.h"
#include "game/units/EnemySideManager.h"
#include "game/units/PlayerSide.h"
#include "game/units/PlayerSideManager.h"
#include "tests/scenario/WiringCheck.h"

namespace level_scenario {

constexpr float kFrame = 1.0f / 60.0f;

/// The first object named `name` under `root` (depth first), or null.
inline engine::GameObject* FindNamed(engine::Transform& root, const std::string& name) {
    if (root.gameObject().name() == name) return &root.gameObject();
    for (engine::Transform* c : root.children())
        if (engine::GameObject* found = FindNamed(*c, name)) return found;
    return nullptr;
}

/// Screen centre of a widget's rectangle (pixels, bottom-left origin).
inline engine::Vector2 ScreenCentre(const engine::RectTransform& rect) {
    const auto corners = rect.screenCorners();
    return engine::Vector2((corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f);
}

struct LevelScenario {
    engine::World w;
    scenario::WiringCheck wiring{w};

    static engine::WorldConfig Seeded(std::uint64_t seed) {
        engine::WorldConfig config;
        config.seed = seed;
        return config;
    }

    /// Boots the game with `record` stored and waits for the gameplay HUD; `seed` fixes the
    /// generator's draws; `beforeLevel` runs after the first frame, before the level is built.
    explicit LevelScenario(const PlayerData& record, std::uint64_t seed = 1,
                           const std::function<void(engine::World&)>& beforeLevel = {})
        : w(Seeded(seed)) {
        RegisterGame(w);
        w.store().setString("gamedata", engine::toJson(record));
        w.scenes().loadScene(kStartupScene);
        w.tick(kFrame);
        if (beforeLevel) beforeLevel(w);
        EXPECT_TRUE(runUntil([&]() { return ui().IsOpenedUI(UIID::UICGamePlay); }, 10.0f)) << "the HUD never opened";
    }
    static PlayerData Stored(int level) {
        PlayerData record;
        record.level = level;
        return record;
    }
    explicit LevelScenario(int level, std::uint64_t seed = 1) : LevelScenario(Stored(level), seed) {}

    float now() const { return w.clock().time(); }
    UIManager& ui() { return *UIManager::Instance(w); }
    MatchManager& match() { return *MatchManager::Instance(w); }
    PlayerSideManager& army() { return *ActorSpawner::Instance(w)->playerSideManager; }
    EnemySideManager& enemies() { return *ActorSpawner::Instance(w)->enemySideManager; }
    GamePlayCanvas& hud() { return *ui().FindUI<GamePlayCanvas>(UIID::UICGamePlay); }
    CardAlignment* hand() { return CardManager::Instance(w)->cardAlignment; }
    RangeController& circle() { return *RangeController::Instance(w); }
    engine::Camera& camera() { return *engine::Camera::main(w); }

    /// Ticks until `done` holds (true) or `seconds` pass (false).
    bool runUntil(const std::function<bool()>& done, float seconds) {
        const float end = now() + seconds;
        while (now() < end) {
            w.tick(kFrame);
            if (done()) return true;
        }
        return false;
    }
    void runFor(float seconds) {
        runUntil([]() { return false; }, seconds);
    }

    std::vector<BaseCard*> cards() {
        std::vector<BaseCard*> out;
        if (CardAlignment* h = hand())
            for (const auto& c : h->cards)
                if (BaseCard* card = c.get()) out.push_back(card);
        return out;
    }

    /// Waits until a hand is dealt and has slid into place.
    bool waitForHand(float seconds = 6.0f) {
        if (!runUntil([&]() { return hand() && !hand()->CardEmpty(); }, seconds)) return false;
        runFor(0.6f);  // the deal takes 0.45 s
        return true;
    }

    /// Presses and releases the middle of the named button of an open screen. A button that is
    /// missing, hidden or not taking clicks fails the test, naming the screen and the button.
    bool press(UIID screen, const std::string& name) {
        UICanvas* canvas = ui().IsOpenedUI(screen) ? ui().FindUI(screen) : nullptr;
        engine::GameObject* button = canvas ? FindNamed(canvas->transform(), name) : nullptr;
        engine::Button* b = button ? button->getComponent<engine::Button>() : nullptr;
        engine::RectTransform* rect = button ? button->getComponent<engine::RectTransform>() : nullptr;
        const char* problem = !canvas                        ? "is not open"
                              : !b || !rect                  ? "has no such button"
                              : !button->activeInHierarchy() ? "hides it"
                              : !b->isInteractable()         ? "shows it disabled"
                                                             : nullptr;
        if (problem) {
            ADD_FAILURE() << "screen " << UIIDName(screen) << " " << problem << ": " << name;
            return false;
        }
        const engine::Vector2 at = ScreenCentre(*rect);
        w.input().pointerDown(at);
        w.tick(kFrame);
        w.input().pointerUp(at);
        w.tick(kFrame);
        return true;
    }

    /// Presses the start button, then waits for the first hand.
    bool start() { return press(UIID::UICGamePlay, "StartButton") && waitForHand(); }

    /// Waits for the match to end, then for its win screen (the victory screen, or the new-card
    /// popup that comes first on levels that unlock a card). False on a loss or a timeout.
    bool waitForWin(float seconds) {
        if (!runUntil([&]() { return match().IsEndGame; }, seconds)) return false;
        const bool shown = runUntil(
            [&]() {
                GamePlayCanvas* h = ui().FindUI<GamePlayCanvas>(UIID::UICGamePlay);
                return ui().IsOpenedUI(UIID::UICVictory) || ui().IsOpenedUI(UIID::UICFail) ||
                       (h && h->newCardPanel && h->newCardPanel->activeSelf());
            },
            5.0f);
        return shown && !ui().IsOpenedUI(UIID::UICFail);
    }

    engine::Vector2 screenOf(engine::Vector3 ground) {
        const engine::Vector3 s = camera().worldToScreenPoint(ground);
        return engine::Vector2(s.x, s.y);
    }

    /// Drags `card` from its widget to the ground point whose circle centre (2 further on +z)
    /// is `centre`, holds there, and lets go. Returns whether the card left the hand.
    bool playCard(BaseCard* card, engine::Vector3 centre) {
        if (!card) return false;
        auto* rect = card->gameObject().getComponentInChildren<engine::RectTransform>();
        if (!rect) return false;
        const engine::Vector2 from = ScreenCentre(*rect);
        const engine::Vector2 to = screenOf(engine::Vector3(centre.x, 0.0f, centre.z - 2.0f));
        engine::Input& input = w.input();
        input.pointerDown(from);
        w.tick(kFrame);
        // Reach the target before the 0.3 s lift ends: low on the screen lies outside the bounds.
        constexpr int kSteps = 8;
        for (int i = 1; i <= kSteps; ++i) {
            const float t = static_cast<float>(i) / kSteps;
            input.pointerMove(from + (to - from) * t);
            w.tick(kFrame);
        }
        runFor(0.45f);  // the lift finishes and the circle collects the units under it
        const std::size_t before = cards().size();
        input.pointerUp(to);
        w.tick(kFrame);
        const bool used = cards().size() < before;
        runFor(0.4f);  // the used card flies away and the hand is laid out again
        return used;
    }

    /// Plays the hand's cards in order, each onto the centre `aim` returns for it.
    void playHand(const std::function<engine::Vector3(BaseCard&)>& aim) {
        for (int guard = 0; guard < 10 && !cards().empty(); ++guard) {
            BaseCard* card = cards().front();
            const CardType type = card->type;
            EXPECT_TRUE(playCard(card, aim(*card))) << "a " << CardTypeName(type) << " card was not used";
        }
    }

    std::vector<PlayerSide*> players() {
        std::vector<PlayerSide*> out;
        for (const auto& h : army().playerSides)
            if (PlayerSide* p = h.get()) out.push_back(p);
        return out;
    }
    std::vector<EnemySide*> stageEnemies(int stage) {
        std::vector<EnemySide*> out;
        if (stage < 0 || stage >= static_cast<int>(enemies().enemyByState.size())) return out;
        for (const auto& h : enemies().enemyByState[static_cast<std::size_t>(stage)])
            if (EnemySide* e = h.get(); e && e->gameObject().activeInHierarchy() && e->health > 0) out.push_back(e);
        return out;
    }
    /// Ground centre of the units (y 0); (0, 0, 0) for none.
    template <class Unit>
    static engine::Vector3 Centroid(const std::vector<Unit*>& units) {
        engine::Vector3 sum(0.0f);
        for (Unit* u : units) sum += u->transform().position();
        if (units.empty()) return sum;
        sum /= static_cast<float>(units.size());
        sum.y = 0.0f;
        return sum;
    }
};

}  // namespace level_scenario
