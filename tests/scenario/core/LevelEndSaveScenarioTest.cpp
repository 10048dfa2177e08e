// Every way a level ends saves the player record at once, after the level's gold and level are
// applied: the file on disk, read with a connection of its own (what a kill or a power cut would
// leave), holds what the player has when the next level is on screen, with no pause or quit.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <functional>
#include <optional>
#include <string>

#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/store/Store.h"
#include "engine/ui/InputField.h"
#include "game/Game.h"
#include "game/core/DataManager.h"
#include "game/core/MatchManager.h"
#include "game/core/PlayerDataJson.h"
#include "game/ui/FailCanvas.h"
#include "game/ui/GamePlayCanvas.h"
#include "game/ui/UIManager.h"
#include "game/ui/WinCanvas.h"
#include "tests/TempDir.h"
#include "tests/game/framework/FrameworkTestWorld.h"

namespace {

// Pointing dataDir at the folder is what puts the store into a real file there, the one
// RecordOnDisk reads back as store.sqlite3.
engine::WorldConfig InFolder(const testing_support::TempDir& dir) {
    engine::WorldConfig config;
    config.dataDir = dir.str();
    return config;
}

// The record as the file holds it now.
std::optional<std::string> RecordOnDisk(const std::string& path) {
    // Starts null so the close at the end is harmless even if the open hands back no handle.
    // Read-only mode never creates the file, so a missing store, a missing table and a missing row
    // all come back as an empty optional.
    sqlite3* db = nullptr;
    std::optional<std::string> out;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM entries WHERE name = 'gamedata'", -1, &stmt, nullptr) ==
                SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW)
            out = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        // The column text belongs to the statement, so it has been copied into `out` by now. The
        // statement must go before the connection, which sqlite3_close refuses to close while a
        // statement is open.
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return out;
}

// One booted game on its own store folder. `dir` must stay declared before `t`: the world is built
// from its path, and members are destroyed in reverse, so the world goes while the folder object
// still exists.
struct Game {
    testing_support::TempDir dir;
    frameworktest::TestWorld t{{}, InFolder(dir)};

    explicit Game(int storedLevel) {
        auto& ads = t.mobileAds().Network().Config();
        ads.fillRate = 1.0f;
        ads.adLength = 1.0f;
        engine::World& w = t.world();
        PlayerData record;
        record.level = storedLevel;
        record.gold = 40;
        // The record has to be stored before the scene loads, so the game starts from it, and
        // flushed so that the file already holds a record to compare with.
        w.store().setString("gamedata", engine::toJson(record));
        EXPECT_TRUE(w.store().flush());
        w.scenes().loadScene(RegisterGame(w));
        EXPECT_TRUE(t.StepUntil([&] { return HudOpen() && !t.mobileAds().Network().Overlay(); }, 60 * 25));
    }
    engine::World& w() { return t.world(); }
    UIManager& Ui() { return *UIManager::Instance(w()); }
    DataManager& Data() { return *DataManager::Instance(w()); }
    bool HudOpen() { return w().scenes().activeSceneName() == "GamePlay" && Ui().IsOpenedUI(UIID::UICGamePlay); }
    // Opens a new connection on each call, so it sees only what has reached the file, not what the
    // running world still holds in memory.
    std::optional<std::string> OnDisk() { return RecordOnDisk(dir.file("store.sqlite3")); }
};

}  // namespace

TEST(LevelEndSaveScenario, EveryLevelEndLeavesTheRecordOnDiskAsThePlayerHasIt) {
    const struct {
        const char* name;
        int storedLevel;
        /// Ends the level (gold earned in the match first, as kills pay it) and presses the exit.
        std::function<void(Game&)> end;
        // How far the level must rise above storedLevel: 0 for a retry, 4 for the jump from 1 to
        // 5.
        int levelMoves;
    } cases[] = {
        {"win, no thanks", 6,
         [](Game& g) {
             // A failed ASSERT here leaves only the lambda, not the test: the exit is then not
             // pressed and the loop body still goes on to its own wait.
             MatchManager::Instance(g.w())->WinMatch();
             ASSERT_TRUE(g.t.StepUntil([&] { return g.Ui().IsOpenedUI(UIID::UICVictory); }, 60 * 5));
             g.Ui().FindUI<WinCanvas>(UIID::UICVictory)->Btn_NoThank();
         },
         1},
        {"win, watched reward", 6,
         [](Game& g) {
             MatchManager::Instance(g.w())->WinMatch();
             ASSERT_TRUE(g.t.StepUntil([&] { return g.Ui().IsOpenedUI(UIID::UICVictory); }, 60 * 5));
             g.Ui().FindUI<WinCanvas>(UIID::UICVictory)->Btn_Reward();
         },
         1},
        {"loss, skipped with a watched video", 1,
         [](Game& g) {
             g.Data().ChangeGold(35);
             MatchManager::Instance(g.w())->LoseMatch();
             ASSERT_TRUE(g.t.StepUntil([&] { return g.Ui().IsOpenedUI(UIID::UICFail); }, 60 * 5));
             g.Ui().FindUI<FailCanvas>(UIID::UICFail)->Btn_SkipLevel();
         },
         1},
        {"loss, retried", 1,
         [](Game& g) {
             g.Data().ChangeGold(35);
             MatchManager::Instance(g.w())->LoseMatch();
             ASSERT_TRUE(g.t.StepUntil([&] { return g.Ui().IsOpenedUI(UIID::UICFail); }, 60 * 5));
             g.Ui().FindUI<FailCanvas>(UIID::UICFail)->Btn_Retry();
         },
         0},
        {"developer jump", 1,
         [](Game& g) {
             GamePlayCanvas* hud = g.Ui().FindUI<GamePlayCanvas>(UIID::UICGamePlay);
             ASSERT_NE(hud, nullptr);
             hud->levelCheat_if->setText("5");
             hud->goldCheat_if->setText("70");
             hud->Btn_CheatLevel();
         },
         4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new folder and world, so no record carries over from the case before.
        Game g(c.storedLevel);
        const std::optional<std::string> before = g.OnDisk();
        ASSERT_TRUE(before.has_value());
        c.end(g);
        // The next level is again a scene named "GamePlay", so HudOpen alone could already hold
        // for the old one. The changed scene id is what proves the reload.
        const engine::SceneId ended = g.w().scenes().activeScene();
        ASSERT_TRUE(g.t.StepUntil(
            [&] {
                return g.w().scenes().activeScene() != ended && g.HudOpen() && !g.t.mobileAds().Network().Overlay();
            },
            60 * 10))
            << "the next level never came";
        g.t.Step(2);
        const PlayerData& live = g.Data().playerData;
        EXPECT_EQ(live.level, c.storedLevel + c.levelMoves);
        // The seeded gold is 40. After a retry the level stays at 1, so gold is what tells the new
        // record from the seeded one.
        EXPECT_GT(live.gold, 40) << "the level paid something";
        // Compares the whole JSON text, so a change to any saved field after the last write fails
        // too.
        EXPECT_EQ(g.OnDisk(), engine::toJson(live)) << "was on disk before: " << *before;
    }
}
