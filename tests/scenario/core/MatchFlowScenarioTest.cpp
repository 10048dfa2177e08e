// Whole matches on the headless runtime: the game boots through its start-up scene, loads
// "GamePlay" behind the loading screen, builds a designer's test level, and plays it with the
// real armies, camera and hand. Win path (gold per kill, confetti, 3.5 s to the victory screen,
// timer across stages) and loss path (0.5 s, then 1 s, decided once).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/store/Store.h"
#include "engine/time/Clock.h"
#include "game/Game.h"
#include "game/cards/BaseCard.h"
#include "game/cards/CardAlignment.h"
#include "game/cards/CardManager.h"
#include "game/core/CoreRegistry.h"
#include "game/core/DataManager.h"
#include "game/core/GameManager.h"
#include "game/core/MatchManager.h"
#include "game/core/PlayerDataJson.h"
#include "game/levels/CameraFollow.h"
#include "game/levels/CastleDestroy.h"
#include "game/levels/TestLevel.h"
#include "game/ui/GamePlayCanvas.h"
#include "game/ui/UIManager.h"
#include "game/units/ActorSpawner.h"
#include "game/units/BaseActor.h"
#include "game/units/EnemySide.h"
#include "game/units/EnemySideManager.h"
#include "game/units/PlayerSide.h"
#include "game/units/PlayerSideManager.h"
#include "tests/scenario/WiringCheck.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

ObjectMapData At(EnumPrefab id, float x, float y, float z) { return ObjectMapData{id, {x, y, z}}; }

// Player units stand on formation places around the centre (the formation hangs at z = -2);
// enemy positions are relative to the enemy container at z = 12.
LevelBaseData Stage(std::vector<ObjectMapData> players, std::vector<ObjectMapData> enemies) {
    LevelBaseData s;
    s.playerSides = std::move(players);
    s.enemySides = std::move(enemies);
    s.cards = {CardMapData{EnumPrefab::Prefab_Multiple_Card, 2}};
    return s;
}

struct Match {
    engine::World w;
    scenario::WiringCheck wiring{w};
    float now() const { return w.clock().time(); }

    Match(const LevelData& level, int incomeLevel) {
        RegisterGame(w);
        PlayerData record;
        record.incomeLevel = incomeLevel;
        record.level = 1;  // no tutorial
        w.store().setString("gamedata", engine::toJson(record));
        w.scenes().loadScene(kStartupScene);
        w.tick(kFrame);
        GameManager* game = w.findObjectOfType<GameManager>(true);
        TestLevel* test = game->testLevel.get();
        test->isTest = true;
        test->testLevel = level;
        EXPECT_TRUE(runUntil([&]() { return ui().IsOpenedUI(UIID::UICGamePlay); }, 5.0f)) << "HUD never opened";
    }

    UIManager& ui() { return *UIManager::Instance(w); }
    MatchManager& match() { return *MatchManager::Instance(w); }
    PlayerSideManager& army() { return *ActorSpawner::Instance(w)->playerSideManager; }
    EnemySideManager& enemies() { return *ActorSpawner::Instance(w)->enemySideManager; }
    GamePlayCanvas& hud() { return *ui().FindUI<GamePlayCanvas>(UIID::UICGamePlay); }
    CardAlignment* hand() { return CardManager::Instance(w)->cardAlignment; }

    /// Ticks until `done` holds (true) or `seconds` pass (false); `each` runs after every frame.
    bool runUntil(const std::function<bool()>& done, float seconds, const std::function<void()>& each = {}) {
        const float end = now() + seconds;
        while (now() < end) {
            w.tick(kFrame);
            if (each) each();
            if (done()) return true;
        }
        return false;
    }

    /// Plays every card of the hand as the targeting circle does when a card is used.
    void useHand() {
        ASSERT_TRUE(runUntil([&]() { return hand() && !hand()->CardEmpty(); }, 5.0f)) << "no hand was dealt";
        while (hand() && !hand()->CardEmpty()) CardManager::Instance(w)->RemoveCard(hand()->cards.front().get());
    }
};

LevelData TwoStageLevel() {
    LevelData level;
    level.stages.push_back(Stage(
        {At(EnumPrefab::Prefab_BlueMonster_1, 0, 0, -2), At(EnumPrefab::Prefab_BlueMonster_1, -0.5f, 0, -1.25f),
         At(EnumPrefab::Prefab_BlueMonster_1, 0.5f, 0, -1.25f), At(EnumPrefab::Prefab_BlueMonster_1, 1, 0, -2),
         At(EnumPrefab::Prefab_BlueMonster_1, -1, 0, -2), At(EnumPrefab::Prefab_OrangeMonster_1, 0.5f, 0, -2.75f),
         At(EnumPrefab::Prefab_OrangeMonster_1, -0.5f, 0, -2.75f), At(EnumPrefab::Prefab_GreenMonster_1, 0, 0, -0.5f)},
        {At(EnumPrefab::Prefab_Enemy_Type_0, -1, 0, 0), At(EnumPrefab::Prefab_Enemy_Type_0, 0, 0, 0),
         At(EnumPrefab::Prefab_Enemy_Type_0, 1, 0, 0)}));
    level.stages.push_back(
        Stage({}, {At(EnumPrefab::Prefab_Enemy_Type_0, -1, 0, 28), At(EnumPrefab::Prefab_Enemy_Type_0, 1, 0, 28)}));
    return level;
}

std::vector<engine::Vector3> ConfettiIn(engine::World& w) {
    std::vector<engine::Vector3> out;
    for (engine::GameObject* root : w.rootObjects(w.scenes().activeScene()))
        if (root->name() == "Prefab_Confetti") out.push_back(root->transform().position());
    return out;
}

}  // namespace

TEST(MatchFlowScenario, TwoStageMatchIsFoughtThroughAndWon) {
    Match m(TwoStageLevel(), /*incomeLevel=*/2);
    MatchManager& match = m.match();
    ASSERT_EQ(match.stages, 2);
    ASSERT_EQ(m.army().playerSides.size(), 8u);
    ASSERT_EQ(m.enemies().CheckEnemyCount(0), 3);
    ASSERT_EQ(m.enemies().CheckEnemyCount(1), 2);
    EXPECT_EQ(match.timer, 0.0f);

    // Start: the hand of stage 0 is dealt half a second later; using it starts the fight.
    m.hud().Btn_StartGame();
    m.useHand();
    EXPECT_TRUE(match.hasStartMatch);
    const float started = m.now();

    ASSERT_TRUE(m.runUntil([&]() { return match.currentStage == 1; }, 60.0f)) << "stage 0 was never cleared";
    // Every kill paid 10 + 5 * incomeLevel at once.
    EXPECT_EQ(DataManager::Instance(m.w)->playerData.gold, 3 * 20);
    EXPECT_EQ(m.enemies().CheckEnemyCount(1), 2);

    // The army marches 3 s, then the next hand comes; the timer keeps running meanwhile.
    m.useHand();
    EXPECT_NEAR(match.timer, m.now() - started, 2 * kFrame);

    float wonAt = -1.0f;
    ASSERT_TRUE(m.runUntil([&]() { return match.IsEndGame; }, 60.0f)) << "stage 1 was never cleared";
    wonAt = m.now();
    EXPECT_FALSE(match.hasStartMatch);
    EXPECT_EQ(DataManager::Instance(m.w)->playerData.gold, 5 * 20);
    EXPECT_NEAR(match.timer, wonAt - started, 2 * kFrame);

    // Confetti at the two-stage positions (the pool's spawn moves them half a unit back), 0.05 s apart.
    ASSERT_TRUE(m.runUntil([&]() { return ConfettiIn(m.w).size() == 4; }, 0.5f));
    const std::vector<engine::Vector3> expected = MatchManager::ConfettiPositions(2);
    const std::vector<engine::Vector3> got = ConfettiIn(m.w);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(got[i].x, expected[i].x, 1e-4f) << i;
        EXPECT_NEAR(got[i].y, expected[i].y, 1e-4f) << i;
        EXPECT_NEAR(got[i].z, expected[i].z - 0.5f, 1e-4f) << i;
    }

    // The victory screen 3.5 s after the win; the units go back to the pool then.
    ASSERT_TRUE(m.runUntil([&]() { return m.ui().IsOpenedUI(UIID::UICVictory); }, 5.0f));
    EXPECT_NEAR(m.now() - wonAt, 3.5f, 1.5f * kFrame);
    EXPECT_FALSE(m.ui().IsOpenedUI(UIID::UICGamePlay));
    for (const auto& unit : m.army().playerSides) EXPECT_FALSE(unit->gameObject().activeSelf());

    // A decided match stays decided: a late stage call and the army's death change nothing.
    match.NextStage();
    for (const auto& unit : m.army().playerSides) unit->TakeDamage(1000000);
    m.runUntil([]() { return false; }, 3.0f);
    EXPECT_FALSE(m.ui().IsOpenedUI(UIID::UICFail));
}

TEST(MatchFlowScenario, WipedOutArmyLosesOnceAfterHalfASecondAndOneMore) {
    LevelData level;
    level.stages.push_back(
        Stage({At(EnumPrefab::Prefab_BlueMonster_1, 0, 0, -2), At(EnumPrefab::Prefab_GreenMonster_1, 1, 0, -2)},
              {At(EnumPrefab::Prefab_Enemy_Type_19, -1, 0, 0), At(EnumPrefab::Prefab_Enemy_Type_19, 0, 0, 0),
               At(EnumPrefab::Prefab_Enemy_Type_19, 1, 0, 0), At(EnumPrefab::Prefab_Enemy_Type_19, 0, 0, 1)}));
    Match m(level, 0);
    MatchManager& match = m.match();
    m.hud().Btn_StartGame();
    m.useHand();

    ASSERT_TRUE(m.runUntil([&]() { return m.army().playerSides.empty(); }, 60.0f)) << "the army never fell";
    const float fellAt = m.now();
    EXPECT_TRUE(match.IsEndGame);
    EXPECT_FALSE(match.hasStartMatch);

    // 0.5 s to the loss, 1 s to the fail screen.
    int opened = 0;
    bool was = false;
    m.runUntil([]() { return false; }, 3.0f,
               [&]() {
                   const bool now = m.ui().IsOpenedUI(UIID::UICFail);
                   if (now && !was) {
                       ++opened;
                       EXPECT_NEAR(m.now() - fellAt, 1.5f, 1.5f * kFrame);
                   }
                   was = now;
               });
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(m.ui().IsOpenedUI(UIID::UICGamePlay));
    EXPECT_FALSE(m.ui().IsOpenedUI(UIID::UICVictory));
    for (const auto& group : m.enemies().enemyByState)
        for (const auto& enemy : group) EXPECT_FALSE(enemy->gameObject().activeSelf());
}

TEST(MatchFlowScenario, CastleLevelEndsAtTheGateAndKeepsTheCastleView) {
    LevelData level = TwoStageLevel();
    LevelBaseData castleStage;  // no enemies and no cards: the army marches into the castle
    castleStage.decoratedObj = {At(EnumPrefab::Prefab_Castle, 0, 0, 49.5f)};
    level.stages.push_back(castleStage);
    level.destroyCastle = true;
    Match m(level, 0);
    MatchManager& match = m.match();
    ASSERT_EQ(match.stages, 3);
    m.hud().Btn_StartGame();
    m.useHand();
    ASSERT_TRUE(m.runUntil([&]() { return match.currentStage == 1; }, 60.0f));
    m.useHand();
    ASSERT_TRUE(m.runUntil([&]() { return match.currentStage == 2; }, 60.0f));
    CastleDestroy& castle = *CastleDestroy::Instance(m.w);
    EXPECT_FALSE(castle.isTriggered) << "the castle stood there from the start; nothing but the army may start it";
    ASSERT_TRUE(m.runUntil([&]() { return castle.isTriggered; }, 20.0f)) << "the army never reached the gate";
    const float reachedAt = m.now();
    ASSERT_TRUE(m.runUntil([&]() { return match.IsEndGame; }, 6.0f));
    EXPECT_NEAR(m.now() - reachedAt, 5.0f, 1.5f * kFrame);
    EXPECT_TRUE(castle.flag->activeSelf());
    ASSERT_TRUE(m.runUntil([&]() { return m.ui().IsOpenedUI(UIID::UICVictory); }, 4.0f));
    const engine::Vector3 cam = CameraFollow::Instance(m.w)->mainCamera->position();
    EXPECT_NEAR(cam.y, 40.0f, 1e-3f);
    EXPECT_NEAR(cam.z, 31.0f, 1e-3f);
}
