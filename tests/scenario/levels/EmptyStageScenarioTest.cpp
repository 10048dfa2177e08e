// A stage with nothing to fight must not hold the level forever: whether the author left it
// empty or the generator's budget could not buy a single enemy, it counts as cleared once its
// hand is played (at once when it has no hand), and the level still ends with a win.
#include <string>
#include <utility>
#include <vector>

#include "game/core/DataManager.h"
#include "game/core/GameManager.h"
#include "game/levels/TestLevel.h"
#include "tests/scenario/levels/LevelScenario.h"

using level_scenario::LevelScenario;

namespace {

ObjectMapData At(EnumPrefab id, float x, float z) { return ObjectMapData{id, {x, 0.0f, z}}; }

LevelBaseData Stage(bool army, std::vector<ObjectMapData> enemies, std::vector<CardMapData> hand) {
    LevelBaseData stage;
    if (army)
        for (float x : {-1.0f, 0.0f, 1.0f}) stage.playerSides.push_back(At(EnumPrefab::Prefab_BlueMonster_1, x, -2.0f));
    stage.enemySides = std::move(enemies);
    stage.cards = std::move(hand);
    return stage;
}

const std::vector<CardMapData> kMultiply = {CardMapData{EnumPrefab::Prefab_Multiple_Card, 2}};

}  // namespace

TEST(EmptyStage, AnAuthoredStageWithoutEnemiesIsClearedAndTheLevelEnds) {
    const std::vector<ObjectMapData> two = {At(EnumPrefab::Prefab_Enemy_Type_0, -0.5f, 25.0f),
                                            At(EnumPrefab::Prefab_Enemy_Type_0, 0.5f, 25.0f)};
    struct Case {
        const char* name;
        std::vector<LevelBaseData> stages;
        bool firstHand;  ///< stage 0 deals cards to play
    };
    const Case cases[] = {
        {"a one-stage level with a hand and no enemies", {Stage(true, {}, kMultiply)}, true},
        {"a one-stage level with neither hand nor enemies", {Stage(true, {}, {})}, false},
        {"an empty first stage before a fight", {Stage(true, {}, kMultiply), Stage(false, two, kMultiply)}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerData record;
        record.level = 1;  // no tutorial
        LevelData level;
        level.stages = c.stages;
        LevelScenario s(record, 1, [&](engine::World& w) {
            TestLevel* test = w.findObjectOfType<GameManager>(true)->testLevel.get();
            test->isTest = true;
            test->testLevel = level;
        });
        MatchManager& match = s.match();
        ASSERT_EQ(match.stages, static_cast<int>(c.stages.size()));
        if (c.firstHand) {
            ASSERT_TRUE(s.start());
            s.playHand([&](BaseCard&) { return LevelScenario::Centroid(s.players()); });
        } else {
            ASSERT_TRUE(s.press(UIID::UICGamePlay, "StartButton"));
        }
        if (c.stages.size() > 1) {
            ASSERT_TRUE(s.runUntil([&]() { return match.currentStage == 1; }, 5.0f))
                << "the empty stage was not cleared";
            ASSERT_TRUE(s.waitForHand()) << "no hand for stage 1";
            s.playHand([&](BaseCard&) { return LevelScenario::Centroid(s.players()); });
        }
        EXPECT_TRUE(s.waitForWin(40.0f)) << "the level never ended";
    }
}

TEST(EmptyStage, AGeneratedStageTheBudgetBuysNoEnemyForIsClearedAndTheLevelEnds) {
    PlayerData record;
    record.level = Constant::TOTAL_LEVEL + 1;  // generated, one stage, no boss, no castle
    // A stored bag this small is put back in range on load, so the run is handed one after it:
    // content whose weakest enemy costs more than the budget meets the same path.
    LevelScenario s(record, 1, [](engine::World& w) {
        DataManager& data = *DataManager::Instance(w);
        for (int frame = 0; frame < 10 && !data.isLoad; ++frame) w.tick(1.0f / 60.0f);
        data.playerData.powerBag = 1;
    });
    ASSERT_EQ(s.match().stages, 1);
    ASSERT_TRUE(s.start());
    ASSERT_TRUE(s.stageEnemies(0).empty()) << "the budget was meant to buy nothing";
    s.playHand([&](BaseCard&) { return LevelScenario::Centroid(s.players()); });
    EXPECT_TRUE(s.waitForWin(30.0f)) << "the level never ended";
}
