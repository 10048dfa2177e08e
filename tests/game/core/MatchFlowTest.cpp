// The match flow in a loaded gameplay scene without fights: stage counting and the single win,
// the play timer, the camera's views, the castle finale, the power budget after a win, the
// display set-up and the focus and pause lines.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/app/App.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/time/Clock.h"
#include "game/Game.h"
#include "game/cards/RangeController.h"
#include "game/core/CoreRegistry.h"
#include "game/core/DataManager.h"
#include "game/core/GameManager.h"
#include "game/core/MatchManager.h"
#include "game/core/PoolingSystem.h"
#include "game/levels/CameraFollow.h"
#include "game/levels/CastleDestroy.h"
#include "game/levels/LevelSpawner.h"
#include "game/levels/TestLevel.h"
#include "game/levels/UILookAtCamera.h"
#include "game/ui/UIManager.h"

namespace {

// Boots the whole game, opens the gameplay scene with an empty test level and then drives the
// managers directly. Stage counts, arrivals and stored levels are set by hand, and world ticks
// carry out what takes time: camera moves, the match timer and the delayed win. Booted is enough
// for display and log checks, while GamePlay adds the wait for the HUD. Managers are reached
// through Instance(w), so each new world starts its match afresh.
constexpr float kFrame = 1.0f / 60.0f;

// The config goes to the world before the startup scene loads, because the display set-up done at
// boot starts from that screen size.
struct Booted {
    engine::World w;
    explicit Booted(const engine::WorldConfig& config = {}) : w(config) {
        RegisterGame(w);
        w.scenes().loadScene(kStartupScene);
        w.tick(kFrame);
    }
    // The slack keeps a clock that falls just short of the end through rounding from costing one
    // more frame.
    void runFor(float seconds) {
        const float end = w.clock().time() + seconds;
        while (w.clock().time() < end - 1e-4f) w.tick(kFrame);
    }
    // The condition is tested after each tick, not before the first one. False means the time ran
    // out.
    bool runUntil(const std::function<bool()>& done, float seconds) {
        const float end = w.clock().time() + seconds;
        while (w.clock().time() < end) {
            w.tick(kFrame);
            if (done()) return true;
        }
        return false;
    }
};

// Booted into an empty gameplay scene (a designer's test level without stages) with the HUD open.
struct GamePlay : Booted {
    // The test level must be in place before the gameplay scene is loaded from the startup scene,
    // so nothing may tick between Booted's constructor and these lines.
    GamePlay() {
        TestLevel* test = w.findObjectOfType<GameManager>(true)->testLevel.get();
        test->isTest = true;
        test->testLevel = LevelData{};
        // A constructor cannot use the ASSERT macros, which return from the function, so a HUD
        // that does not open is reported and the test goes on.
        EXPECT_TRUE(runUntil([&]() { return UIManager::Instance(w)->IsOpenedUI(UIID::UICGamePlay); }, 5.0f));
    }
    MatchManager& match() { return *MatchManager::Instance(w); }
    engine::Transform& camera() { return *CameraFollow::Instance(w)->mainCamera; }
    void expectCamera(engine::Vector3 pos, float pitch) {
        const engine::Vector3 p = camera().position();
        EXPECT_NEAR(p.x, pos.x, 1e-3f);
        EXPECT_NEAR(p.y, pos.y, 1e-3f);
        EXPECT_NEAR(p.z, pos.z, 1e-3f);
        EXPECT_NEAR(camera().eulerAngles().x, pitch, 1e-2f);
    }
};

}  // namespace

TEST(MatchFlow, NextStageAdvancesUntilTheLastStageThenWinsOnce) {
    struct Case {
        int stages;
        int advances;  // NextStage calls that move on before the win
    };
    // With three stages, two calls advance and the third wins. Zero stages already count as being
    // on the last one, so the first call wins.
    for (const Case c : {Case{1, 0}, Case{3, 2}, Case{0, 0}}) {
        GamePlay g;
        MatchManager& match = g.match();
        match.stages = c.stages;
        for (int i = 0; i < c.advances; ++i) {
            EXPECT_FALSE(match.CheckLastStage());
            match.NextStage();
            EXPECT_EQ(match.currentStage, i + 1);
            EXPECT_FALSE(match.IsEndGame);
        }
        EXPECT_TRUE(match.CheckLastStage());
        match.NextStage();
        EXPECT_TRUE(match.IsEndGame) << c.stages << " stages";
        match.NextStage();  // a late call, e.g. from an enemy removed afterwards
        // The stage index stays where the win found it, so for three stages it remains 2 after the
        // extra call.
        EXPECT_EQ(match.currentStage, c.advances);
        g.runFor(4.0f);
        EXPECT_TRUE(UIManager::Instance(g.w)->IsOpenedUI(UIID::UICVictory));
        EXPECT_EQ(g.w.log().count("Templates: no builder"), 0u);
    }
}

TEST(MatchFlow, TimerStartsAtTheFirstStartMatchAndRunsAcrossStages) {
    GamePlay g;
    MatchManager& match = g.match();
    match.stages = 2;
    g.runFor(1.0f);
    EXPECT_EQ(match.timer, 0.0f);
    match.StartMatch();
    g.runFor(1.0f);
    match.NextStage();
    g.runFor(2.0f);
    match.StartMatch();  // the second stage's fight does not restart it
    g.runFor(1.0f);
    // Only the time after the first StartMatch counts: 1 s, then 2 s between the stages, then 1 s
    // more. Two frames of tolerance cover the edges.
    EXPECT_NEAR(match.timer, 4.0f, 2 * kFrame);
    EXPECT_NEAR(RangeController::Instance(g.w)->mousePosY_min, 20.0f, 1e-5f);
    EXPECT_NEAR(RangeController::Instance(g.w)->mousePosY_max, 43.0f, 1e-5f);
}

TEST(MatchFlow, CameraMovesBetweenItsViews) {
    GamePlay g;
    CameraFollow& rig = *CameraFollow::Instance(g.w);
    g.expectCamera({0.0f, 13.3f, -15.3f}, 43.5f);
    // Each stage lies 28 further along z: -15.3, then 12.7, then 40.7. The goal depends on the
    // stage number and not on where the camera is, which the last move shows by starting from the
    // castle view.
    rig.MoveToNextStage(1);
    g.runFor(3.0f + kFrame);
    g.expectCamera({0.0f, 13.3f, 12.7f}, 43.5f);
    bool arrived = false;
    // The callback reports arrival, about one second after the call.
    rig.SwitchAttackView([&]() { arrived = true; });
    g.runFor(1.0f + kFrame);
    EXPECT_TRUE(arrived);
    g.expectCamera({0.0f, 8.75f, 15.7f}, 35.0f);
    rig.SwitchWinView(1.5f);
    g.runFor(1.5f + kFrame);
    g.expectCamera({0.0f, 7.0f, 19.2f}, 35.0f);
    rig.MoveToNextStage(2);
    g.runFor(1.0f + kFrame);
    rig.SwitchCastleView(0.5f, nullptr);  // cancels the stage move, which would end 2 s later
    // Together with the second before the switch this passes the 3 s a stage move takes, so a move
    // still running would have pulled the camera away by now.
    g.runFor(2.5f + kFrame);
    g.expectCamera({0.0f, 40.0f, 31.0f}, 50.0f);
    rig.MoveToNextStage(2);
    g.runFor(3.0f + kFrame);
    g.expectCamera({0.0f, 13.3f, 40.7f}, 43.5f);
}

TEST(MatchFlow, CastleFinaleStartsOnceAndWinsFiveSecondsLater) {
    GamePlay g;
    MatchManager& match = g.match();
    match.stages = 1;
    engine::GameObject* castleObj =
        PoolingSystem::Instance(g.w)->SpawnOnNewPooling(EnumPrefab::Prefab_Castle, {0, 0, 49.5f});
    ASSERT_NE(castleObj, nullptr);
    EXPECT_NEAR(castleObj->transform().position().z, 49.0f, 1e-5f);
    LevelSpawner::Instance(g.w)->hasDestroyCastle = true;
    g.runFor(0.1f);
    CastleDestroy& castle = *CastleDestroy::Instance(g.w);
    ASSERT_NE(castle.flag, nullptr);
    // The flag stays hidden until the finale and is checked again after the win.
    EXPECT_FALSE(castle.flag->activeSelf());
    // Two arrivals in the same step: one finale.
    for (float x : {-1.0f, 1.0f}) {
        engine::GameObject& unit = g.w.createObject("arrival");
        unit.addComponent<engine::SphereCollider>(0.4f);
        unit.transform().setPosition({x, 0.5f, 45.0f});
    }
    g.runFor(0.1f);
    EXPECT_TRUE(castle.isTriggered);
    // The trigger fell somewhere in the previous 0.1 s, so 4.8 to 4.9 s have passed since then and
    // the win is still due. The next 0.2 s cross the five-second mark.
    g.runFor(4.8f);
    EXPECT_FALSE(match.IsEndGame);
    g.runFor(0.2f);
    EXPECT_TRUE(match.IsEndGame);
    EXPECT_TRUE(castle.flag->activeSelf());
    g.expectCamera({0.0f, 40.0f, 31.0f}, 50.0f);
    g.runFor(2.0f);
    g.expectCamera({0.0f, 40.0f, 31.0f}, 50.0f);  // a castle win keeps the castle view
}

// Winning on 33, 38 or 43 raises the budget by its two percent step, from 3000 to 3060. 23 also
// ends in 3 but changes nothing, and neither do 30 and 31.
TEST(MatchFlow, WinningSomeGeneratedLevelsGrowsThePowerBudget) {
    struct Case {
        int level;
        int bag;
    };
    for (const Case c :
         {Case{33, 3060}, Case{38, 3060}, Case{43, 3060}, Case{30, 3000}, Case{23, 3000}, Case{31, 3000}}) {
        GamePlay g;
        DataManager::Instance(g.w)->playerData.level = c.level;
        g.match().stages = 1;
        // With a single stage this call wins at once, and the budget is read without a tick in
        // between.
        g.match().NextStage();
        EXPECT_EQ(DataManager::Instance(g.w)->playerData.powerBag, c.bag) << "level " << c.level;
    }
}

TEST(MatchFlow, DisplayIsScaledToAHeightOf1280KeepingTheAspect) {
    struct Case {
        int width, height, expectWidth, expectHeight;
    };
    // The width follows the height's factor and is rounded: 1080 * 1280 / 2340 is 590.8, so 591.
    for (const Case c : {Case{1080, 2340, 591, 1280}, Case{720, 1280, 720, 1280}, Case{1440, 2560, 720, 1280}}) {
        engine::WorldConfig config;
        config.screenWidth = c.width;
        config.screenHeight = c.height;
        Booted b(config);
        EXPECT_EQ(b.w.app().screenWidth(), c.expectWidth);
        EXPECT_EQ(b.w.app().screenHeight(), c.expectHeight);
        EXPECT_EQ(b.w.app().targetFrameRate(), 60);
        EXPECT_EQ(b.w.app().sleepTimeout(), engine::SleepTimeout::Never);
        EXPECT_FALSE(b.w.app().multiTouchEnabled());
    }
    // Exact halves go to the even neighbour.
    EXPECT_EQ(GameManager::ScaledWidth(1, 2560), 0);
    // 3 * 1280 / 2560 is 1.5 and goes up to 2, while 5 gives 2.5 and goes down to 2.
    EXPECT_EQ(GameManager::ScaledWidth(3, 2560), 2);
    EXPECT_EQ(GameManager::ScaledWidth(5, 2560), 2);
}

TEST(MatchFlow, FocusAndPauseWriteTheirLines) {
    Booted b;
    // Clearing the log first limits the result to lines written by this one event, and the prefix
    // test leaves out other log lines.
    auto linesAfter = [&](const std::function<void()>& event) {
        b.w.log().clear();
        event();
        std::vector<std::string> out;
        for (const auto& l : b.w.log().lines())
            if (l.text.rfind("============", 0) == 0) out.push_back(l.text);
        return out;
    };
    using Lines = std::vector<std::string>;
    // Gaining focus and pausing write two lines each; losing focus and resuming write only the
    // general one.
    EXPECT_EQ(linesAfter([&]() { b.w.notifyFocus(true); }),
              (Lines{"============ON APPLICATION FOCUS============", "============APPLICATION FOCUSING============"}));
    EXPECT_EQ(linesAfter([&]() { b.w.notifyFocus(false); }), (Lines{"============ON APPLICATION FOCUS============"}));
    EXPECT_EQ(linesAfter([&]() { b.w.notifyPause(true); }),
              (Lines{"============ON APPLICATION PAUSE============", "============APPLICATION PAUSING============"}));
    EXPECT_EQ(linesAfter([&]() { b.w.notifyPause(false); }), (Lines{"============ON APPLICATION PAUSE============"}));
}

TEST(MatchFlow, WorldLabelsTurnWithTheCamera) {
    GamePlay g;
    engine::GameObject& label = g.w.createObject("label");
    label.addComponent<UILookAtCamera>();
    CameraFollow::Instance(g.w)->SwitchAttackView(nullptr);
    // Stops halfway through the one-second camera move, so a label turned only once at the start
    // would no longer match.
    g.runFor(0.5f);
    const engine::Vector3 want = g.camera().forward();
    const engine::Vector3 got = label.transform().forward();
    EXPECT_NEAR(glm::dot(want, got), 1.0f, 1e-4f);
    // Equal forward vectors still allow a roll about that axis; comparing the up vectors as well
    // rules it out.
    EXPECT_NEAR(glm::dot(g.camera().up(), label.transform().up()), 1.0f, 1e-4f);
}
