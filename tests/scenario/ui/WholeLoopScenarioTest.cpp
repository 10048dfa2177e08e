// The whole loop as a player goes through it, headless and only through the pointer: the first
// loading with its app-open ad, the loading screen, the start panel (an upgrade bought), start,
// every card of every stage dragged onto the field, the fight, the win screen (with the new-card
// popup first where a level unlocks one), the rewarded payout, the reload — for two levels in a
// row. Then the app is paused and the stored record must hold what the player earned.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/store/Store.h"
#include "engine/ui/RectTransform.h"
#include "game/Game.h"
#include "game/cards/BaseCard.h"
#include "game/cards/CardAlignment.h"
#include "game/cards/CardManager.h"
#include "game/core/DataManager.h"
#include "game/core/MatchManager.h"
#include "game/core/PlayerDataJson.h"
#include "game/ui/GamePlayCanvas.h"
#include "game/ui/RewardEndgame.h"
#include "game/ui/UIManager.h"
#include "game/ui/WinCanvas.h"
#include "game/units/ActorSpawner.h"
#include "game/units/EnemySide.h"
#include "game/units/EnemySideManager.h"
#include "game/units/PlayerSide.h"
#include "game/units/PlayerSideManager.h"
#include "tests/game/framework/FrameworkTestWorld.h"
#include "tests/scenario/WiringCheck.h"

namespace {

using engine::Vector2;
using engine::Vector3;

struct Player {
    frameworktest::TestWorld t;
    scenario::WiringCheck wiring{t.world()};

    explicit Player(const PlayerData& record) {
        auto& ads = t.mobileAds().Network().Config();
        ads.fillRate = 1.0f;
        ads.adLength = 1.0f;
        engine::World& w = t.world();
        w.store().setString("gamedata", engine::toJson(record));
        w.scenes().loadScene(RegisterGame(w));
    }

    engine::World& w() { return t.world(); }
    UIManager& ui() { return *UIManager::Instance(w()); }
    PlayerData& record() { return DataManager::Instance(w())->playerData; }
    MatchManager& match() { return *MatchManager::Instance(w()); }
    bool hudOpen() { return w().scenes().activeSceneName() == "GamePlay" && ui().IsOpenedUI(UIID::UICGamePlay); }
    bool overlay() { return t.mobileAds().Network().Overlay().has_value(); }
    bool wait(const std::function<bool()>& done, float seconds) {
        return t.StepUntil(done, static_cast<int>(seconds * 60.0f));
    }

    /// The named widget of a screen when it is shown, else null.
    engine::RectTransform* widget(UIID screen, const std::string& name) {
        UICanvas* canvas = ui().FindUI(screen);
        if (!canvas) return nullptr;
        for (auto* r : canvas->gameObject().getComponentsInChildren<engine::RectTransform>())
            if (r->gameObject().name() == name && r->gameObject().activeInHierarchy()) return r;
        return nullptr;
    }
    static Vector2 centre(const engine::RectTransform& rect) {
        const auto c = rect.screenCorners();
        return Vector2((c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f);
    }
    /// A press and release on the middle of a shown button.
    bool tap(UIID screen, const std::string& name) {
        engine::RectTransform* rect = widget(screen, name);
        if (!rect) return false;
        const Vector2 at = centre(*rect);
        w().input().pointerDown(at);
        t.Step();
        w().input().pointerUp(at);
        t.Step();
        return true;
    }

    std::vector<BaseCard*> hand() {
        std::vector<BaseCard*> out;
        if (CardAlignment* h = CardManager::Instance(w())->cardAlignment)
            for (const auto& c : h->cards)
                if (BaseCard* card = c.get()) out.push_back(card);
        return out;
    }
    Vector3 armyCentre() {
        Vector3 sum(0.0f);
        int n = 0;
        for (const auto& h : ActorSpawner::Instance(w())->playerSideManager->playerSides)
            if (PlayerSide* p = h.get()) sum += p->transform().position(), ++n;
        return n ? Vector3(sum.x / static_cast<float>(n), 0.0f, sum.z / static_cast<float>(n)) : sum;
    }
    Vector3 enemyCentre() {
        const int stage = match().currentStage;
        const auto& groups = ActorSpawner::Instance(w())->enemySideManager->enemyByState;
        Vector3 sum(0.0f);
        int n = 0;
        if (stage < static_cast<int>(groups.size()))
            for (const auto& h : groups[static_cast<std::size_t>(stage)])
                if (EnemySide* e = h.get(); e && e->health > 0) sum += e->transform().position(), ++n;
        return n ? Vector3(sum.x / static_cast<float>(n), 0.0f, sum.z / static_cast<float>(n)) : armyCentre();
    }

    /// Drags the first card of the hand from its picture to the ground under `target` (the
    /// circle's centre lies 2 ahead of the finger) and lets go there.
    bool playFirstCard() {
        std::vector<BaseCard*> cards = hand();
        if (cards.empty()) return false;
        BaseCard* card = cards.front();
        const bool onEnemies = card->type == CardType::Action || card->type == CardType::Transform;
        const Vector3 target = onEnemies ? enemyCentre() : armyCentre();
        auto* rect = card->gameObject().getComponentInChildren<engine::RectTransform>();
        if (!rect) return false;
        const Vector2 from = centre(*rect);
        const Vector3 s = engine::Camera::main(w())->worldToScreenPoint(Vector3(target.x, 0.0f, target.z - 2.0f));
        const Vector2 to(s.x, s.y);
        w().input().pointerDown(from);
        t.Step();
        for (int i = 1; i <= 8; ++i) {
            w().input().pointerMove(from + (to - from) * (static_cast<float>(i) / 8.0f));
            t.Step();
        }
        t.Step(27);  // the lift ends and the circle gathers the units under it
        w().input().pointerUp(to);
        t.Step(24);  // the used card flies off and the hand closes up
        return hand().size() < cards.size();
    }

    /// One level from its start panel to the reloaded next level; returns what the video paid.
    int playLevel(const std::string& upgrade) {
        const int level = record().level;
        EXPECT_TRUE(wait([&] { return hudOpen() && !overlay(); }, 30.0f)) << "level " << level << ": no start panel";
        t.Step(30);  // the panel's bars slide in

        const int goldBefore = record().gold;
        const int income = record().incomeLevel, power = record().powerLevel;
        EXPECT_TRUE(tap(UIID::UICGamePlay, upgrade)) << upgrade << " is not on the start panel";
        t.Step();
        EXPECT_LT(record().gold, goldBefore) << "the upgrade was paid for with gold";
        EXPECT_EQ(record().incomeLevel + record().powerLevel, income + power + 1) << "one upgrade was bought";

        EXPECT_TRUE(tap(UIID::UICGamePlay, "StartButton"));
        int stage = -1, played = 0;
        while (!match().IsEndGame) {
            if (!wait([&] { return match().IsEndGame || (!hand().empty() && match().currentStage != stage); }, 90.0f))
                break;
            if (match().IsEndGame) break;
            stage = match().currentStage;
            t.Step(40);  // the deal slides in
            for (int guard = 0; guard < 10 && !hand().empty(); ++guard) played += playFirstCard() ? 1 : 0;
            EXPECT_TRUE(hand().empty()) << "level " << level << " stage " << stage << ": a card was not used";
        }
        EXPECT_GT(played, 0);
        EXPECT_TRUE(
            wait([&] { return ui().IsOpenedUI(UIID::UICVictory) || widget(UIID::UICGamePlay, "NewCardCloseButton"); },
                 10.0f))
            << "level " << level << " was not won";
        if (widget(UIID::UICGamePlay, "NewCardCloseButton")) {
            EXPECT_TRUE(tap(UIID::UICGamePlay, "NewCardCloseButton"));
            EXPECT_TRUE(wait([&] { return ui().IsOpenedUI(UIID::UICVictory); }, 3.0f));
        }
        EXPECT_EQ(record().level, level + 1) << "the win screen moves the player on";

        t.Step(30);  // the popup has come in and the arrow swings
        const int goldAtWin = record().gold;
        EXPECT_TRUE(tap(UIID::UICVictory, "RewardButton"));
        const int offered = ui().FindUI<WinCanvas>(UIID::UICVictory)->rewardEndgame->goldEarn;
        const engine::SceneId before = w().scenes().activeScene();
        EXPECT_TRUE(wait([&] { return w().scenes().activeScene() != before && hudOpen() && !overlay(); }, 15.0f))
            << "the next level did not load";
        EXPECT_EQ(record().gold, goldAtWin + offered) << "the watched video paid the arrow's amount";
        return offered;
    }
};

}  // namespace

TEST(WholeLoopScenario, TwoLevelsPlayedThroughThePointerAndTheRecordKeepsWhatWasEarned) {
    PlayerData fresh;
    fresh.gold = 200;  // enough for one upgrade on each start panel
    Player p(fresh);
    ASSERT_TRUE(p.wait([&] { return p.hudOpen(); }, 30.0f)) << "the game never reached its HUD";

    const int paid0 = p.playLevel("Upgrade1Button");  // stored level 0: the tutorial level
    EXPECT_GE(paid0, 100);
    const int paid1 = p.playLevel("Upgrade2Button");  // stored level 1 unlocks a card
    EXPECT_GE(paid1, 100);

    const PlayerData live = p.record();
    EXPECT_EQ(live.level, 2);
    EXPECT_EQ(live.incomeLevel, 1);
    EXPECT_EQ(live.powerLevel, 1);
    p.w().notifyPause(true);
    p.t.Step();
    PlayerData stored;
    std::string error;
    ASSERT_TRUE(engine::fromJson(p.w().store().getString("gamedata"), stored, error)) << error;
    EXPECT_EQ(engine::toJson(stored), engine::toJson(live)) << "the pause saved the record as it is";
    EXPECT_EQ(stored.level, 2);
    EXPECT_EQ(stored.gold, live.gold);
}
