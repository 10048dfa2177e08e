// The player record and the authored tables: budget and boss counter rules, the stored form,
// when it is written, reading incomplete and unreadable saves, and the unit table lookups.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/scene/World.h"
#include "engine/store/Store.h"
#include "game/Game.h"
#include "game/core/DataManager.h"
#include "game/core/PlayerDataCheck.h"
#include "game/core/PlayerDataJson.h"
#include "tests/TempDir.h"

namespace {

// Runs DataManager against the store of a World, mostly by placing text under "gamedata" and
// letting the first tick load it. Loading repairs bad fields in memory and copies damaged text
// into numbered slots, while the stored record stays as it was until a pause or resume saves.
// Tables of cases build a new World for each entry, so log counts and slots belong to that entry
// alone. The last tests turn to the authored unit tables, their lookup and their validator.
constexpr float kFrame = 1.0f / 60.0f;

// data stays null until start() is called. Tests that need a stored record write it to w.store()
// first, because the tick inside start() already loads it.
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
    // The two percent step is truncated, not the result: 3060 loses 61 (61.2 cut) and gives 2999,
    // where truncating 2998.8 would give 2998. Below 50 the step is zero, so 49 stays 49, while 50
    // gains 1. Growth at INT_MAX stays there instead of overflowing.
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
    // The counter runs 0, 1, 2 and back to 0, the same range the loader accepts for bossLevel.
    data->playerData.bossLevel = 2;
    data->ChangeBossLevel();
    EXPECT_EQ(data->playerData.bossLevel, 0);
    data->ChangeBossLevel();
    EXPECT_EQ(data->playerData.bossLevel, 1);
    // Adding 10 with only 5 left stops at INT_MAX. The excess is not remembered, so taking 100
    // afterwards counts from INT_MAX.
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
    // The whole text is compared, which fixes the field names, their order and the theme being
    // stored as a number. Changing any of these changes the form of existing saves.
    EXPECT_EQ(
        w.store().getString("gamedata"),
        R"({"level":1,"gold":25,"incomeLevel":0,"powerLevel":0,"bossLevel":0,"powerBag":3000,"currentTheme":30})");
    data->playerData.gold = 30;
    w.notifyPause(false);  // resuming saves too
    EXPECT_NE(w.store().getString("gamedata").find("\"gold\":30"), std::string::npos);
}

TEST_F(DataFixture, SavingBeforeLoadingWritesNothing) {
    {
        // No tick follows, so the component exists but GameLoad has not run. Saving now would put
        // default values over a record that was not read yet.
        engine::World::BuildScope scope(w);
        data = &w.createObject("DataManager").addComponent<DataManager>();
    }
    data->GameSave();
    EXPECT_FALSE(w.store().hasKey("gamedata"));
}

TEST_F(DataFixture, StoredRecordIsReadAndMissingFieldsTakeDefaults) {
    // The unknown field "extra" is ignored, and absent fields take their defaults; neither counts
    // as an error.
    w.store().setString("gamedata", R"({"level":12,"gold":340,"bossLevel":1,"extra":true})");
    start();
    PlayerData expected;
    expected.level = 12;
    expected.gold = 340;
    expected.bossLevel = 1;
    EXPECT_EQ(data->playerData, expected);
    EXPECT_EQ(w.log().errorCount(), 0u);
}

// Damaged text costs one error line, keeps a copy and yields only the fields known to be complete:
// in {"level":12,"gold":34 the 34 could be the start of a longer number, so gold stays 0. With the
// closing brace present, 34 counts even though stray zero bytes follow. Whole JSON costs one error
// for each bad field and keeps no copy. Integers too large for the field are clamped to INT_MAX or
// INT_MIN, while 5.5, 1e300, text and null fall back to the default. Negative gold is accepted.
TEST_F(DataFixture, AStoredRecordCostsOnlyItsBadFieldsAndDamagedTextIsKept) {
    const struct {
        std::string text;
        PlayerData expected;
        std::size_t errors;  ///< lines of faults; fields merely missing are told as information
        bool kept;           ///< the text is kept in an unreadable slot
    } cases[] = {
        // Damaged text: the fields stored before the damage count, a number cut short does not.
        {R"({"level":3,)", {3}, 1, true},
        {R"({"level":12,"gold":34)", {12}, 1, true},
        {std::string(R"({"level":12,"gold":34})") + std::string(6, '\0'), {12, 34}, 1, true},
        {R"({"level":12,"gold":340,"incomeLevel":2,"powerLevel":1,"bossLevel":1,"powerBag":3121,"currentTh)",
         {12, 340, 2, 1, 1, 3121},
         1,
         true},
        // Nothing of a record: the defaults.
        {R"({"level":1234)", {}, 1, true},
        {"[1,2,3]", {}, 1, true},
        {"", {}, 1, true},
        {"7", {}, 1, true},
        {R"({"level":1e999,"gold":5})", {}, 1, true},
        // Whole JSON: each bad field alone is fixed.
        {R"({"gold":"lots","level":5})", {5}, 1, false},
        {R"({"level":99999999999})", {INT_MAX}, 1, false},
        {R"({"level":5.5,"gold":1e300,"powerLevel":null})", {}, 3, false},
        {R"({"gold":-5,"level":-4,"incomeLevel":-1,"powerLevel":-7,"bossLevel":7,"powerBag":0,"currentTheme":12})",
         {0, -5},
         6,
         false},
        {R"({"powerBag":-3000,"gold":-99999999999})", {0, INT_MIN}, 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        engine::World world;
        world.store().setString("gamedata", c.text);
        auto& manager = world.createObject("DataManager").addComponent<DataManager>();
        world.tick(kFrame);
        EXPECT_EQ(engine::toJson(manager.playerData), engine::toJson(c.expected));
        // Whatever the text held, the loaded record must pass the same range check that names bad
        // fields in PlayerDataRanges below.
        EXPECT_TRUE(PlayerDataRangeProblems(manager.playerData).empty());
        EXPECT_EQ(world.log().errorCount(), c.errors);
        // An unused slot reads as nullopt, so this also proves that repairing single fields of
        // whole JSON makes no copy.
        EXPECT_EQ(world.store().rawText(DataManager::UnreadableKey(1)),
                  c.kept ? std::optional<std::string>(c.text) : std::nullopt);
        EXPECT_EQ(world.store().getString("gamedata"), c.text) << "loading writes nothing over the stored record";
        for (const auto& line : world.log().lines())
            EXPECT_NE(line.text.find("gamedata"), std::string::npos) << "every line names the key: " << line.text;
    }
}

TEST_F(DataFixture, OutOfRangeFieldsAreBroughtBack) {
    w.store().setString("gamedata", R"({"level":-4,"bossLevel":7,"currentTheme":12,"incomeLevel":-2,"powerBag":10})");
    start();
    EXPECT_EQ(data->playerData.level, 0);
    EXPECT_EQ(data->playerData.bossLevel, 0);
    EXPECT_EQ(data->playerData.currentTheme, EnumPrefab::Prefab_Theme_Forest);
    EXPECT_EQ(data->playerData.incomeLevel, 0) << "a negative upgrade count would make kills cost gold";
    EXPECT_EQ(data->playerData.powerBag, Constant::POWER_BASE) << "a smaller budget buys unwinnable levels";
    // One line for each of the five stored fields, all of them out of range.
    EXPECT_EQ(w.log().errorCount(), 5u);
    EXPECT_TRUE(w.log().contains("field powerBag: 10 is below 3000; using 3000"));
}

TEST(PlayerDataRanges, EveryFieldThatBreaksTheGameIsNamed) {
    EXPECT_TRUE(PlayerDataRangeProblems(PlayerData{}).empty());
    // Seven fields are set badly at first sight, but gold may be any int, so INT_MIN there is not
    // reported and six problems remain.
    PlayerData bad{-1, INT_MIN, -1, -1, 3, Constant::POWER_BASE - 1, EnumPrefab::Prefab_Sheep};
    const std::vector<std::string> problems = PlayerDataRangeProblems(bad);
    ASSERT_EQ(problems.size(), 6u);
    // Problems come in the order of the record's fields, with gold left out. Searching with rfind
    // from position 0 tests that each line starts with its field's name.
    const char* fields[] = {"level", "incomeLevel", "powerLevel", "bossLevel", "powerBag", "currentTheme"};
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ(problems[i].rfind(std::string(fields[i]) + ": ", 0), 0u) << problems[i];
    // Apart from the boss counter and the theme, fields have no upper limit. The counter's highest
    // value is 2; the 3 above was refused.
    PlayerData top{INT_MAX, INT_MAX, INT_MAX, INT_MAX, 2, INT_MAX, EnumPrefab::Prefab_Theme_Snow};
    EXPECT_TRUE(PlayerDataRangeProblems(top).empty());
}

// Follows the slots as they fill: the text under the legacy key takes slot 1, bad-0 slot 2, and
// bad-1 to bad-8 slots 3 to 10. Only bad-9 finds them full.
TEST_F(DataFixture, UnreadableTextsFillTenSlotsOldestFirstThenTheOldestIsDropped) {
    w.store().setString(DataManager::LEGACY_BACKUP_KEY, "from an older version");
    w.store().setString("gamedata", "bad-0");
    start();
    EXPECT_FALSE(w.store().hasKey(DataManager::LEGACY_BACKUP_KEY)) << "moved into the slots, not lost";
    EXPECT_EQ(w.store().getString(DataManager::UnreadableKey(1)), "from an older version");
    EXPECT_EQ(w.store().getString(DataManager::UnreadableKey(2)), "bad-0");
    // GameLoad is called directly from here on, since the start-up load has already happened. Text
    // equal to a kept copy is reported under its existing slot, so repeated starts with one bad
    // save cannot push out older copies.
    data->GameLoad();  // the same text again, as after a run that ended before saving over it
    EXPECT_FALSE(w.store().hasKey(DataManager::UnreadableKey(3))) << "kept once";
    EXPECT_TRUE(w.log().contains("kept under \"gamedata.unreadable-2\""));
    for (int i = 1; i <= 8; ++i) {
        w.store().setString("gamedata", "bad-" + std::to_string(i));
        data->GameLoad();
    }
    EXPECT_EQ(w.store().getString(DataManager::UnreadableKey(10)), "bad-8");
    // Ten texts exactly fill the ten slots, so nothing may have been dropped yet.
    EXPECT_FALSE(w.log().contains("dropped"));
    w.store().setString("gamedata", "bad-9");
    data->GameLoad();
    EXPECT_TRUE(w.log().contains("dropped the oldest"));
    EXPECT_TRUE(w.log().contains("kept under \"gamedata.unreadable-10\""));
    // Dropping the oldest moves the others down by one: the legacy text is gone, bad-0 is now in
    // slot 1 and bad-9 in slot 10. Slot order therefore remains age order.
    for (int slot = 1; slot <= 10; ++slot)
        EXPECT_EQ(w.store().getString(DataManager::UnreadableKey(slot)), "bad-" + std::to_string(slot - 1));
    EXPECT_FALSE(w.store().hasKey(DataManager::UnreadableKey(11)));
}

// Writes the record straight through SQLite in storage classes other than text, then boots on that
// file. A blob holding a record is read normally. A bare number is no record, so defaults apply
// and its text form is kept.
TEST(DataManagerStore, ARecordStoredInAnotherSqliteFormIsReadOrKept) {
    const struct {
        const char* name;
        const char* sql;
        int level;
        const char* kept;  ///< the copy in the first slot, or null
    } cases[] = {
        {"blob holding a record", "x'7b226c6576656c223a347d'", 4, nullptr},
        {"integer", "12", 0, "12"},
        {"wide integer", "99999999999", 0, "99999999999"},
        {"real", "2.5", 0, "2.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TempDir dir;
        engine::WorldConfig config;
        config.dataDir = dir.str();
        {
            // The store file and its entries table must exist before the raw INSERT. The inner
            // scope closes this world before SQLite opens the same file.
            engine::World world(config);
            world.store().setInt("sound", 1);
            ASSERT_TRUE(world.store().flush());
        }
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(dir.file("store.sqlite3").c_str(), &db), SQLITE_OK);
        // The value is pasted in as an SQL literal, without quotes of its own, so SQLite sees a
        // blob, an integer or a real.
        const std::string sql = std::string("INSERT INTO entries(name, value) VALUES('gamedata', ") + c.sql + ")";
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        {
            engine::World world(config);
            auto& manager = world.createObject("DataManager").addComponent<DataManager>();
            world.tick(kFrame);
            EXPECT_EQ(manager.playerData.level, c.level);
            EXPECT_EQ(world.store().rawText(DataManager::UnreadableKey(1)),
                      c.kept ? std::optional<std::string>(c.kept) : std::nullopt);
        }
        // The copy is on disk before anything else is saved.
        engine::World world(config);
        // The world that loaded the record is destroyed by now, so this one finds the copy only if
        // it reached the file.
        EXPECT_EQ(world.store().rawText(DataManager::UnreadableKey(1)),
                  c.kept ? std::optional<std::string>(c.kept) : std::nullopt);
    }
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
    // Health 1 marks the duplicate, so the lookup at the end shows which of the two tables was
    // used.
    copy.actorEvolutionType[0].health = 1;
    data->actors.push_back(copy);
    // Without clearing, the entries from start() would still be there, and the test would not show
    // which table wins when the lookup is built from both.
    data->actorDict.clear();
    data->SetupActorDict();
    EXPECT_NE(data->FindActor(EnumPrefab::Prefab_BlueMonster_1)->health, 1);
}

TEST_F(DataFixture, ValidatorNamesTheBrokenField) {
    start();
    std::vector<ActorTypeData> broken = data->actors;
    // Gives a tier of another unit an id that belongs to Blue, which must be reported with the
    // full path to the field.
    broken[2].actorEvolutionType[1].id = EnumPrefab::Prefab_BlueMonster_2;
    // Zero health together with zero damage must be reported as a power problem. Its place in the
    // list is not fixed, so the loop below searches all the lines.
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
