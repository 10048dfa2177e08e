// The persistent store: values by type, flush durability across worlds, deletes, and recovery
// from files that are not a readable store.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/log/Log.h"
#include "engine/scene/World.h"
#include "engine/store/Store.h"
#include "tests/TempDir.h"

using namespace engine;
using testing_support::TempDir;

namespace {

WorldConfig configFor(const TempDir& dir) {
    WorldConfig config;
    config.dataDir = dir.str();
    return config;
}

void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

}  // namespace

TEST(Store, ValuesReadBackByTypeWithFallbacks) {
    World world;
    Store& store = world.store();
    store.setString("gamedata", R"({"level":3})");
    store.setInt("sound", 1);
    store.setInt("min", INT32_MIN);

    EXPECT_TRUE(store.hasKey("gamedata"));
    EXPECT_EQ(store.getString("gamedata"), R"({"level":3})");
    EXPECT_EQ(store.getInt("sound"), 1);
    EXPECT_EQ(store.getInt("min"), INT32_MIN);
    // A key of the other type, or a missing one, gives the caller's fallback.
    EXPECT_EQ(store.getInt("gamedata", 7), 7);
    EXPECT_EQ(store.getString("sound", "none"), "none");
    EXPECT_EQ(store.getInt("vibration", 1), 1);
    EXPECT_FALSE(store.hasKey("vibration"));

    store.setInt("gamedata", 5);  // a key may change type
    EXPECT_EQ(store.getInt("gamedata"), 5);
    EXPECT_EQ(store.getString("gamedata", "x"), "x");
}

TEST(Store, FlushedValuesSurviveAndUnflushedDoNot) {
    TempDir dir;
    {
        World world(configFor(dir));
        world.store().setString("User_Setting_Enable_Ads", "True");
        world.store().setInt("vibration", 0);
        // Keys and values full of SQL punctuation are data, never SQL.
        world.store().setString("k'); DROP TABLE entries; --", std::string("v\"'\n\0x", 6));
        ASSERT_TRUE(world.store().flush());
        world.store().setInt("late", 9);  // never flushed
    }
    World world(configFor(dir));
    const Store& store = world.store();
    EXPECT_EQ(store.getString("User_Setting_Enable_Ads"), "True");
    EXPECT_EQ(store.getInt("vibration", 1), 0);
    EXPECT_EQ(store.getString("k'); DROP TABLE entries; --"), std::string("v\"'\n\0x", 6));
    EXPECT_FALSE(store.hasKey("late"));
    EXPECT_EQ(store.keyCount(), 3u);
    EXPECT_EQ(world.log().errorCount(), 0u);
}

TEST(Store, FlushIsOnDiskWhenTheProcessDiesRightAfter) {
    TempDir dir;
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // No destructor runs: the file is never closed, only flushed.
        World world(configFor(dir));
        world.store().setString("gamedata", R"({"level":12})");
        const bool flushed = world.store().flush();
        world.store().setInt("level", 13);
        std::_Exit(flushed ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    World world(configFor(dir));
    EXPECT_EQ(world.store().getString("gamedata"), R"({"level":12})");
    EXPECT_FALSE(world.store().hasKey("level"));
    EXPECT_EQ(world.log().errorCount(), 0u);
}

TEST(Store, DeletesReachTheDiskOnFlush) {
    TempDir dir;
    {
        World world(configFor(dir));
        for (const char* key : {"a", "b", "c"}) world.store().setInt(key, 1);
        ASSERT_TRUE(world.store().flush());
    }
    {
        World world(configFor(dir));
        world.store().deleteKey("b");
        ASSERT_TRUE(world.store().flush());
    }
    {
        World world(configFor(dir));
        EXPECT_TRUE(world.store().hasKey("a"));
        EXPECT_FALSE(world.store().hasKey("b"));
        // Delete everything, then set one key again before the flush: only it survives.
        world.store().deleteAll();
        world.store().setInt("sound", 1);
        EXPECT_EQ(world.store().keyCount(), 1u);
        ASSERT_TRUE(world.store().flush());
    }
    World world(configFor(dir));
    EXPECT_EQ(world.store().keyCount(), 1u);
    EXPECT_EQ(world.store().getInt("sound"), 1);
}

struct BadFile {
    const char* name;
    void (*make)(const std::string& path);
    friend void PrintTo(const BadFile& file, std::ostream* os) { *os << file.name; }
};

class StoreRecovery : public ::testing::TestWithParam<BadFile> {};

TEST_P(StoreRecovery, UnreadableFileIsMovedAsideWithOneErrorLine) {
    TempDir dir;
    const std::string path = dir.file("store.sqlite3");
    GetParam().make(path);
    const auto original = std::filesystem::file_size(path);
    {
        World world(configFor(dir));
        EXPECT_EQ(world.log().errorCount(), 1u);
        EXPECT_TRUE(world.log().contains(path));
        EXPECT_TRUE(world.log().contains("moved it aside to " + path + ".corrupt-1"));
        EXPECT_EQ(world.store().keyCount(), 0u);
        // The fresh store works as usual.
        world.store().setInt("level", 4);
        ASSERT_TRUE(world.store().flush());
    }
    ASSERT_TRUE(std::filesystem::exists(path + ".corrupt-1"));
    EXPECT_EQ(std::filesystem::file_size(path + ".corrupt-1"), original);
    World world(configFor(dir));
    EXPECT_EQ(world.log().errorCount(), 0u);
    EXPECT_EQ(world.store().getInt("level"), 4);
}

INSTANTIATE_TEST_SUITE_P(Files, StoreRecovery,
                         ::testing::Values(BadFile{"GarbageBytes",
                                                   [](const std::string& p) {
                                                       std::string bytes;
                                                       for (int i = 0; i < 4096; ++i)
                                                           bytes.push_back(static_cast<char>((i * 131 + 7) % 251));
                                                       writeBytes(p, bytes);
                                                   }},
                                           BadFile{"TruncatedStore",
                                                   [](const std::string& p) {
                                                       {
                                                           WorldConfig config;
                                                           config.dataDir =
                                                               std::filesystem::path(p).parent_path().string();
                                                           World world(config);
                                                           for (int i = 0; i < 500; ++i)
                                                               world.store().setString("key" + std::to_string(i),
                                                                                       std::string(200, 'x'));
                                                           world.store().flush();
                                                       }
                                                       std::filesystem::resize_file(
                                                           p, 4096 * 5 + 100);  // cuts the file inside its sixth page
                                                   }},
                                           BadFile{"OtherDatabase",
                                                   [](const std::string& p) {
                                                       sqlite3* db = nullptr;
                                                       sqlite3_open(p.c_str(), &db);
                                                       sqlite3_exec(db,
                                                                    "CREATE TABLE scores(player TEXT, points INTEGER)",
                                                                    nullptr, nullptr, nullptr);
                                                       sqlite3_close(db);
                                                   }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Store, SecondCorruptionTakesTheNextFreeName) {
    TempDir dir;
    const std::string path = dir.file("store.sqlite3");
    writeBytes(path + ".corrupt-1", "earlier");
    writeBytes(path, std::string(2048, '\x7f'));
    World world(configFor(dir));
    EXPECT_TRUE(world.log().contains(path + ".corrupt-2"));
    EXPECT_TRUE(std::filesystem::exists(path + ".corrupt-2"));
    EXPECT_EQ(std::filesystem::file_size(path + ".corrupt-1"), 7u);
}

TEST(Store, FolderInTheWayIsLeftAloneAndTheStoreLivesInMemory) {
    TempDir dir;
    const std::string path = dir.file("store.sqlite3");
    std::filesystem::create_directories(path + "/keep");
    World world(configFor(dir));
    EXPECT_EQ(world.log().errorCount(), 1u);
    EXPECT_TRUE(world.log().contains("is not a regular file"));
    EXPECT_TRUE(std::filesystem::is_directory(path + "/keep"));
    world.store().setInt("level", 2);
    EXPECT_TRUE(world.store().flush());
    EXPECT_EQ(world.store().getInt("level"), 2);
}
