// The player record and the authored tables: budget and boss counter rules, the stored form,
// when it is written, reading incomplete and unreadable saves, and the unit table lookups.
#include <gtest/gtest.h>

#include <climits>

#include "engine/log/Log.h"
#include "engine/scene/World.h"
#include "engine/store/Store.h"
#include "game/Game.h"
#include "game/core/DataManager.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct DataFixture : ::testing::Test {
    engine::World w;
    DataManager* data = nullptr;
    void start() {
        data = &w.createObject("DataManager").addComponent<DataManager>();
        w.tick(kFrame);  // first run: GameLoad
    }
};

}  // namespace

TEST_F(DataFixture, PowerBagMovesByTwoPercentTruncated) {
    start();
    struct Case {
        int bag;
        bool add;
        int expected;
    };
    const Case cases[] = {
        {3000, true, 3060}, {49, true, 49}, {3060, false, 2999}, {50, true, 51}, {INT_MAX, true, INT_MAX},
    };
    for (const Case& c : cases) {
        data->playerData.powerBag = c.bag;
        data->ChangePowerBag(c.add);
        EXPECT_EQ(data->playerData.powerBag, c.expected) << c.bag << (c.add ? " +" : " -");
    }
}

TEST_F(DataFixture, BossCounterWrapsAndGoldSaturates) {
    start();
    data->playerData.bossLevel = 2;
    data->ChangeBossLevel();
    EXPECT_EQ(data->playerData.bossLevel, 0);
    data->ChangeBossLevel();
    EXPECT_EQ(data->playerData.bossLevel, 1);
    data->playerData.gold = INT_MAX - 5;
    data->ChangeGold(10);
    EXPECT_EQ(data->playerData.gold, INT_MAX);
    data->ChangeGold(-100);
    EXPECT_EQ(data->playerData.gold, INT_MAX - 100);
}

TEST_F(DataFixture, CleanStoreGivesANewRecordAndNothingIsWrittenUntilPause) {
    start();
    EXPECT_TRUE(data->isLoad);
    EXPECT_EQ(data->playerData, PlayerData{});
    EXPECT_FALSE(w.store().hasKey("gamedata"));
    data->playerData.gold = 25;
    data->ChangeLevel(1, false);
    EXPECT_FALSE(w.store().hasKey("gamedata"));
    w.notifyPause(true);
    EXPECT_EQ(
        w.store().getString("gamedata"),
        R"({"level":1,"gold":25,"incomeLevel":0,"powerLevel":0,"bossLevel":0,"powerBag":3000,"currentTheme":30})");
    data->playerData.gold = 30;
    w.notifyPause(false);  // resuming saves too
    EXPECT_NE(w.store().getString("gamedata").find("\"gold\":30"), std::string::npos);
}

TEST_F(DataFixture, SavingBeforeLoadingWritesNothing) {
    {
        engine::World::BuildScope scope(w);
        data = &w.createObject("DataManager").addComponent<DataManager>();
    }
    data->GameSave();
    EXPECT_FALSE(w.store().hasKey("gamedata"));
}

TEST_F(DataFixture, StoredRecordIsReadAndMissingFieldsTakeDefaults) {
    w.store().setString("gamedata", R"({"level":12,"gold":340,"bossLevel":1,"extra":true})");
    start();
    PlayerData expected;
    expected.level = 12;
    expected.gold = 340;
    expected.bossLevel = 1;
    EXPECT_EQ(data->playerData, expected);
    EXPECT_EQ(w.log().errorCount(), 0u);
}

TEST_F(DataFixture, UnreadableRecordIsKeptAsideWithOneErrorLine) {
    const char* texts[] = {"{\"level\":3,", "[1,2,3]", R"({"gold":"lots"})", R"({"level":99999999999})"};
    for (const char* text : texts) {
        engine::World world;
        world.store().setString("gamedata", text);
        auto& manager = world.createObject("DataManager").addComponent<DataManager>();
        world.tick(kFrame);
        EXPECT_EQ(manager.playerData, PlayerData{}) << text;
        EXPECT_EQ(world.store().getString(DataManager::BACKUP_KEY), text);
        EXPECT_EQ(world.log().errorCount(), 1u) << text;
        EXPECT_TRUE(world.log().contains("gamedata")) << text;
    }
}

TEST_F(DataFixture, OutOfRangeFieldsAreBroughtBack) {
    w.store().setString("gamedata", R"({"level":-4,"bossLevel":7,"currentTheme":12})");
    start();
    EXPECT_EQ(data->playerData.level, 0);
    EXPECT_EQ(data->playerData.bossLevel, 0);
    EXPECT_EQ(data->playerData.currentTheme, EnumPrefab::Prefab_Theme_Forest);
    EXPECT_EQ(w.log().errorCount(), 3u);
}

TEST_F(DataFixture, AuthoredUnitTablesPassTheRulesAndFirstEntryWins) {
    start();
    EXPECT_TRUE(DataManager::ValidateActors(data->actors).empty());
    EXPECT_TRUE(DataManager::ValidateBosses(data->bosses).empty());
    ASSERT_EQ(data->actors.size(), 26u);
    EXPECT_EQ(data->actors[6].actorEvolutionType[0].id, EnumPrefab::Prefab_Enemy_Type_0);
    ASSERT_NE(data->FindActor(EnumPrefab::Prefab_RedMonster_3), nullptr);
    EXPECT_NE(data->FindMaxEvolution(EnumPrefab::Prefab_RedMonster_3), nullptr);

    // A second table listing Blue tier 1 again does not replace the first.
    ActorTypeData copy = data->actors[0];
    copy.actorEvolutionType[0].health = 1;
    data->actors.push_back(copy);
    data->actorDict.clear();
    data->SetupActorDict();
    EXPECT_NE(data->FindActor(EnumPrefab::Prefab_BlueMonster_1)->health, 1);
}

TEST_F(DataFixture, ValidatorNamesTheBrokenField) {
    start();
    std::vector<ActorTypeData> broken = data->actors;
    broken[2].actorEvolutionType[1].id = EnumPrefab::Prefab_BlueMonster_2;
    broken[10].actorEvolutionType[0].health = 0;
    broken[10].actorEvolutionType[0].damage = 0;
    const std::vector<std::string> problems = DataManager::ValidateActors(broken);
    ASSERT_GE(problems.size(), 2u);
    EXPECT_NE(problems[0].find("actors[2].actorEvolutionType[1].id"), std::string::npos);
    bool powerNamed = false;
    for (const auto& p : problems)
        powerNamed |= p.find("actors[10]") != std::string::npos && p.find("power") != std::string::npos;
    EXPECT_TRUE(powerNamed);
}
