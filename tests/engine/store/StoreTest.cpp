// The persistent store: values by type, flush durability across worlds, deletes, and recovery
// from files that are not a readable store.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "engine/log/Log.h"
#include "engine/scene/World.h"
#include "engine/store/Store.h"
#include "tests/TempDir.h"

using namespace engine;
using testing_support::TempDir;

namespace {

// Two worlds built from the same folder open the same store.sqlite3, which is how the tests below
// play a restart of the game.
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
        // Ending the block destroys the world, and that must not save on its own: late would then
        // turn up below.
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
    // The fallback 1 differs from the stored 0, so a missing value cannot pass for the right one.
    EXPECT_EQ(store.getInt("vibration", 1), 0);
    // The length 6 is given because the text holds a zero byte: v, two quotes, newline, zero, x.
    // Built without it, the string would end after four characters.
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
        // _Exit skips destructors, so neither the world nor the child's copy of dir is cleaned up,
        // and the child does not return into the test runner. Code 3 tells the parent that the
        // flush itself failed.
        std::_Exit(flushed ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    World world(configFor(dir));
    EXPECT_EQ(world.store().getString("gamedata"), R"({"level":12})");
    EXPECT_FALSE(world.store().hasKey("level"));
    // A file left open by a dead process is an ordinary start and must not be reported.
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

// make receives the path where the store will look for its file and leaves something there that is
// not a usable store. PrintTo lets the test runner show the name instead of the raw bytes of the
// struct.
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
    // The second start opens the replacement, which must be an ordinary store: no error, and the
    // value saved after the recovery.
    World world(configFor(dir));
    EXPECT_EQ(world.log().errorCount(), 0u);
    EXPECT_EQ(world.store().getInt("level"), 4);
}

INSTANTIATE_TEST_SUITE_P(Files, StoreRecovery,
                         ::testing::Values(BadFile{"GarbageBytes",
                                                   [](const std::string& p) {
                                                       std::string bytes;
                                                       // A fixed formula gives the same bytes on each run:
                                                       // 7, 138, 18 and so on, with values from 0 to 250.
                                                       // The first is 7, so the file does not begin as an
                                                       // SQLite database does.
                                                       for (int i = 0; i < 4096; ++i)
                                                           bytes.push_back(static_cast<char>((i * 131 + 7) % 251));
                                                       writeBytes(p, bytes);
                                                   }},
                                           BadFile{"TruncatedStore",
                                                   [](const std::string& p) {
                                                       {
                                                           // A real store is written first, through a world in
                                                           // the file's own folder. 500 values of 200
                                                           // characters make at least 100,000 bytes, far more
                                                           // than the 4096 * 5 + 100 = 20,580 that are left
                                                           // after the cut. The inner block ends the world
                                                           // before the file is shortened.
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
                                                       // A sound SQLite file without the store's own table:
                                                       // it opens without trouble, so the store has to look
                                                       // at the contents to tell that it is not its own.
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
    // The name with 1 is taken, so the next damaged file must get 2. The 7 bytes of "earlier" are
    // measured again at the end to show that the first one was not overwritten.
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
    // The folder has something in it, so the check below can tell that it was neither renamed nor
    // emptied.
    std::filesystem::create_directories(path + "/keep");
    World world(configFor(dir));
    EXPECT_EQ(world.log().errorCount(), 1u);
    EXPECT_TRUE(world.log().contains("is not a regular file"));
    EXPECT_TRUE(std::filesystem::is_directory(path + "/keep"));
    world.store().setInt("level", 2);
    // Nothing reaches a disk, and the flush says so instead of pretending; the line is not repeated.
    EXPECT_FALSE(world.store().flush());
    EXPECT_FALSE(world.store().flush());
    EXPECT_EQ(world.log().errorCount(), 1u);
    EXPECT_EQ(world.store().getInt("level"), 2);
}

// --- values of forms the store does not use -----------------------------------------------------

namespace {

// A row written behind the store's back, as another program or a damaged write might leave it.
void putRaw(const std::string& path, const std::string& key, const char* valueSql) {
    // valueSql is pasted in as SQL, not bound, so that a blob literal, a real or NULL can be
    // stored. The key is pasted too and must hold no single quote. The entries table has to exist,
    // so a store must have flushed to the file before this runs.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    const std::string sql = "INSERT OR REPLACE INTO entries(name, value) VALUES('" + key + "', " + valueSql + ")";
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    sqlite3_close(db);
}

// The text under `key` as the file holds it now, read with a connection of its own.
std::optional<std::string> onDisk(const std::string& path, const std::string& key) {
    sqlite3* db = nullptr;
    // Read-only, so that looking does not create or change the file. SQLite normally hands out a
    // connection even when opening fails, which is why the error path closes it.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return std::nullopt;
    }
    std::optional<std::string> out;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT value FROM entries WHERE name = ?1", -1, &stmt, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(stmt) == SQLITE_ROW) {
            // The text is fetched before its length, since the conversion to text may change the
            // number of bytes. Passing the length keeps zero bytes inside the value.
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            out = std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
        }
    }
    // The statement goes first, because sqlite3_close refuses while one is open. Finalizing a null
    // statement does nothing, so a failed prepare may come here too.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return out;
}

}  // namespace

TEST(Store, ValuesOfOtherFormsAreKeptAsTextAndNeverLost) {
    TempDir dir;
    const std::string path = dir.file("store.sqlite3");
    {
        World world(configFor(dir));
        world.store().setInt("sound", 1);
        ASSERT_TRUE(world.store().flush());
    }
    // Each sql value is a form the store does not write, and text is how it must read back. The
    // last one is a whole number, but 99,999,999,999 does not fit a 32-bit integer, whose largest
    // value is 2,147,483,647.
    const struct {
        const char* key;
        const char* sql;
        std::string text;
    } cases[] = {
        {"blob", "x'7b226c6576656c223a337d'", R"({"level":3})"},
        {"real", "2.5", "2.5"},
        {"null", "NULL", ""},
        {"wide", "99999999999", "99999999999"},
    };
    for (const auto& c : cases) putRaw(path, c.key, c.sql);
    {
        World world(configFor(dir));
        Store& store = world.store();
        for (const auto& c : cases) {
            SCOPED_TRACE(c.key);
            // Such a row is no key for the typed calls, yet it is still there: rawText gives its
            // text. For the NULL row that is an empty string, while a name that does not exist
            // gives nullopt.
            EXPECT_FALSE(store.hasKey(c.key));
            EXPECT_EQ(store.rawText(c.key), c.text);
        }
        EXPECT_EQ(store.rawText("sound"), "1");
        EXPECT_EQ(store.rawText("missing"), std::nullopt);
        // Flushing other keys leaves them in the file; setting or deleting one replaces it there.
        store.setInt("sound", 0);
        store.setString("blob", "text now");
        store.deleteKey("real");
        ASSERT_TRUE(store.flush());
        EXPECT_EQ(world.log().errorCount(), 0u);
    }
    World world(configFor(dir));
    // blob was set and real deleted, so those rows changed on disk; wide and null were not touched
    // and must have come through the flush unharmed.
    EXPECT_EQ(world.store().getString("blob"), "text now");
    EXPECT_EQ(world.store().rawText("real"), std::nullopt);
    EXPECT_EQ(world.store().rawText("wide"), "99999999999");
    EXPECT_EQ(world.store().rawText("null"), "");
}

// --- access problems: never damage, never moved aside -------------------------------------------

namespace {

// A store holding {"level":7} under "gamedata", closed cleanly.
void seed(const TempDir& dir) {
    // The world ends with the function, so no connection or lock of the seed is left when a test
    // goes on to break the file.
    World world(configFor(dir));
    world.store().setString("gamedata", R"({"level":7})");
    ASSERT_TRUE(world.store().flush());
}

bool anythingMovedAside(const TempDir& dir) {
    for (const auto& entry : std::filesystem::directory_iterator(dir.str()))
        if (entry.path().filename().string().find(".corrupt-") != std::string::npos) return true;
    return false;
}

}  // namespace

TEST(StoreAccess, ALockHeldByAnotherWriterIsWaitedOutNotTreatedAsDamage) {
    TempDir dir;
    seed(dir);
    const std::string path = dir.file("store.sqlite3");
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // The transaction is open before the world starts and lasts until the COMMIT below, so the
    // store meets a file it can read but not write.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        World world(configFor(dir));
        Store& store = world.store();
        EXPECT_EQ(store.getString("gamedata"), R"({"level":7})") << "what it could read is played on";
        EXPECT_EQ(world.log().errorCount(), 1u);
        EXPECT_TRUE(world.log().contains("progress will not be saved"));
        EXPECT_NE(store.notSavedReason().find("locked"), std::string::npos) << store.notSavedReason();
        // The new value waits in memory. After the COMMIT the same store writes it with the next
        // flush, without being set again or restarted.
        store.setString("gamedata", R"({"level":8})");
        EXPECT_FALSE(store.flush());
        EXPECT_EQ(world.log().errorCount(), 1u) << "said once";
        // The other writer lets go: the next save goes through.
        ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
        EXPECT_TRUE(store.flush());
        EXPECT_TRUE(store.notSavedReason().empty());
        EXPECT_TRUE(world.log().contains("saving works again"));
    }
    sqlite3_close(other);
    EXPECT_FALSE(anythingMovedAside(dir));
    EXPECT_EQ(onDisk(path, "gamedata"), R"({"level":8})");
}

struct AccessCase {
    const char* name;
    /// Breaks access to the seeded store in `dir`; returns the repair (empty: none).
    std::function<std::function<void()>(const TempDir& dir)> breakAccess;
    bool readable;  ///< the seeded values can still be read
    friend void PrintTo(const AccessCase& c, std::ostream* os) { *os << c.name; }
};

class StoreAccessFixtures : public ::testing::TestWithParam<AccessCase> {};

TEST_P(StoreAccessFixtures, TheSaveStaysWhereItIsAndIsWrittenOnceAccessIsBack) {
    TempDir dir;
    seed(dir);
    const std::string path = dir.file("store.sqlite3");
    // Broken only after the seed is closed and before the world opens, so the store meets the
    // trouble at its start. What is returned undoes it while that world is still running.
    const std::function<void()> repair = GetParam().breakAccess(dir);
    {
        World world(configFor(dir));
        Store& store = world.store();
        if (GetParam().readable)
            EXPECT_EQ(store.getString("gamedata"), R"({"level":7})");
        else
            EXPECT_FALSE(store.hasKey("gamedata"));
        EXPECT_EQ(world.log().errorCount(), 1u);
        EXPECT_TRUE(world.log().contains(path));
        EXPECT_FALSE(store.notSavedReason().empty());
        store.setString("gamedata", R"({"level":9})");
        EXPECT_FALSE(store.flush());
        EXPECT_FALSE(store.flush());
        EXPECT_EQ(world.log().errorCount(), 1u) << "said once";
        EXPECT_FALSE(anythingMovedAside(dir));
        if (repair) {
            repair();
            // A run that read the save may write over it; one that could not read it never does.
            EXPECT_EQ(store.flush(), GetParam().readable);
        }
    }
    EXPECT_FALSE(anythingMovedAside(dir));
    if (!repair) return;
    World world(configFor(dir));
    // Where the save was read, the 9 has replaced it. Where it was not, the flush stayed refused
    // even after the repair, so the old 7 is still there rather than lost to a run that began
    // empty.
    EXPECT_EQ(world.store().getString("gamedata"), GetParam().readable ? R"({"level":9})" : R"({"level":7})");
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, StoreAccessFixtures,
    ::testing::Values(AccessCase{"DanglingWalLink",
                                 [](const TempDir& dir) -> std::function<void()> {
                                     // SQLite keeps its write-ahead log under this name beside the
                                     // database. The link points into a folder that does not
                                     // exist, so the log can be neither opened nor created through
                                     // it.
                                     const std::string wal = dir.file("store.sqlite3-wal");
                                     std::filesystem::create_symlink(dir.file("gone/away.wal"), wal);
                                     // remove takes away the link itself and not its target. The
                                     // path is captured by value because the repair runs after
                                     // this function has returned.
                                     return [wal] { std::filesystem::remove(wal); };
                                 },
                                 true},
                      AccessCase{"WalIsAFolder",
                                 [](const TempDir& dir) -> std::function<void()> {
                                     const std::string wal = dir.file("store.sqlite3-wal");
                                     std::filesystem::create_directories(wal + "/x");
                                     return [wal] { std::filesystem::remove_all(wal); };
                                 },
                                 true},
                      AccessCase{"StoreIsADanglingLink",
                                 [](const TempDir& dir) -> std::function<void()> {
                                     const std::string path = dir.file("store.sqlite3");
                                     // The save moves away and a link to a missing place takes its
                                     // name, as with a drive that is not mounted. To the store the
                                     // file looks absent, yet it must not treat this as a fresh
                                     // start.
                                     std::filesystem::rename(path, dir.file("elsewhere.sqlite3"));
                                     std::filesystem::create_symlink(dir.file("unmounted/store.sqlite3"), path);
                                     return [&dir, path] {
                                         // Puts the save where the link points, so that the same
                                         // path leads to it again. dir is captured by reference,
                                         // which holds because the test's folder outlives the
                                         // repair.
                                         std::filesystem::create_directories(dir.file("unmounted"));
                                         std::filesystem::rename(dir.file("elsewhere.sqlite3"),
                                                                 dir.file("unmounted/store.sqlite3"));
                                     };
                                 },
                                 false}),
    [](const auto& info) { return std::string(info.param.name); });

// --- permissions: as a user that permissions bind ------------------------------------------------

namespace {

// Runs `body` in a child process, and returns what it reported as wrong ("" = nothing) or why
// the child could not run. With `unprivileged`, permissions really bind the child: as root (where
// they bind nothing) it drops to user and group 65534 first.
std::string runInChild(const std::function<std::string()>& body, bool unprivileged) {
    int fds[2];
    if (::pipe(fds) != 0) return "no pipe";
    const pid_t child = fork();
    if (child == -1) return "no fork";
    if (child == 0) {
        ::close(fds[0]);
        std::string report;
        // The group goes first: once the user is no longer root, setgid would be refused. A
        // process that is not root to begin with skips both and runs the body as it is.
        if (unprivileged && ::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            report = "cannot drop privileges";
        else
            report = body();
        const ssize_t written = ::write(fds[1], report.data(), report.size());
        // Leaves without destructors or the test runner's own ending, which belong to the parent.
        // A report cut short also counts as a failure.
        std::_Exit(written == static_cast<ssize_t>(report.size()) ? 0 : 3);
    }
    ::close(fds[1]);
    // read returns 0 only when no writing end is open, so the parent had to close its own first.
    // Reading before waitpid keeps a long report from filling the pipe and stalling both sides.
    std::string report;
    char buffer[512];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // A child that crashed before reporting would otherwise send back an empty string, which means
    // success.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) report += " (child ended abnormally)";
    return report;
}

struct PermissionCase {
    const char* name;
    const char* target;  ///< "store.sqlite3" or "." (the folder), relative to the data folder
    std::filesystem::perms denied;
    bool readable;  ///< the save can still be read
    friend void PrintTo(const PermissionCase& c, std::ostream* os) { *os << c.name; }
};

class StorePermissions : public ::testing::TestWithParam<PermissionCase> {};

}  // namespace

TEST_P(StorePermissions, AValidSaveIsNeverSetAsideAndIsWrittenAgainOncePermissionsAreMended) {
    TempDir dir;
    namespace fs = std::filesystem;
    fs::permissions(dir.str(), fs::perms::all);  // the child may make its own folder inside
    const PermissionCase c = GetParam();
    const std::string report = runInChild(
        [&]() -> std::string {
            std::string wrong;
            // A failed EXPECT in the child would be recorded only in the child's copy of the
            // runner, so failures are gathered as text and sent through the pipe.
            const auto check = [&](bool ok, const std::string& what) {
                if (!ok) wrong += what + "; ";
            };
            WorldConfig config;
            // The folder does not exist yet, so it is made while the child runs and belongs to the
            // child's user; that makes the owner bits apply and lets the child change them back.
            config.dataDir = dir.file("data");
            {
                World world(config);
                world.store().setString("gamedata", R"({"level":7})");
                if (!world.store().flush()) return "seeding failed";
            }
            const fs::path target = fs::path(config.dataDir) / c.target;
            const fs::perms before = fs::status(target).permissions();
            fs::permissions(target, before & ~c.denied);
            {
                World world(config);
                Store& store = world.store();
                check(store.hasKey("gamedata") == c.readable, "read as expected");
                if (c.readable) check(store.getString("gamedata") == R"({"level":7})", "the save was read");
                check(world.log().errorCount() == 1, "one line at the start");
                check(world.log().contains("progress will not be saved"), "says progress is not saved");
                store.setString("gamedata", R"({"level":9})");
                check(!store.flush() && !store.flush(), "saving is refused while access is denied");
                check(world.log().errorCount() == 1, "said once");
                // Mended while the same world is running. A store that read the save may now write
                // the 9; one that could not must keep refusing, or its empty start would replace
                // the 7.
                fs::permissions(target, before);
                check(store.flush() == c.readable,
                      "the next save after the repair writes only over what was read (" + store.notSavedReason() + ")");
            }
            for (const auto& entry : fs::directory_iterator(config.dataDir))
                check(entry.path().filename().string().find(".corrupt-") == std::string::npos, "nothing moved aside");
            World world(config);
            check(world.store().getString("gamedata") == (c.readable ? R"({"level":9})" : R"({"level":7})"),
                  "the record on disk afterwards");
            return wrong;
        },
        true);
    EXPECT_EQ(report, "");
}

TEST(StoreAccess, AFullDiskKeepsTheOldRecordAndTheSaveAfterSpaceIsFreedWrites) {
    TempDir dir;
    seed(dir);
    const std::string path = dir.file("store.sqlite3");
    // A file size limit stands in for a full disk: every write past it fails as a full one does.
    const std::string report = runInChild(
        [&]() -> std::string {
            std::string wrong;
            const auto check = [&](bool ok, const std::string& what) {
                if (!ok) wrong += what + "; ";
            };
            ::signal(SIGXFSZ, SIG_IGN);
            // With SIGXFSZ ignored, a write beyond the limit fails with an error instead of ending
            // the process. The old limit is kept for lifting the block later.
            rlimit limit{};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            // Only the soft limit drops to 0; the hard one stays, so an ordinary user may raise it
            // again. The limit holds for the whole process, hence the child, and for regular files
            // but not pipes, so the report still gets through.
            const rlimit full{0, limit.rlim_max};
            ::setrlimit(RLIMIT_FSIZE, &full);
            {
                World world(configFor(dir));
                Store& store = world.store();
                check(store.getString("gamedata") == R"({"level":7})", "the save is read on a full disk");
                check(world.log().errorCount() == 1, "one line at the start");
                store.setString("gamedata", std::string(R"({"level":8,"pad":")") + std::string(200000, 'x') + "\"}");
                check(!store.flush() && !store.flush(), "saving fails while the disk is full");
                check(world.log().errorCount() == 1, "said once");
                ::setrlimit(RLIMIT_FSIZE, &limit);  // space freed
                // Read after the limit is lifted but before the next flush, so it shows what the
                // failed saves left behind.
                check(onDisk(path, "gamedata") == R"({"level":7})", "the old record is whole on disk");
                check(store.flush(), "the next save writes (" + store.notSavedReason() + ")");
            }
            check(onDisk(path, "gamedata").value_or("").rfind(R"({"level":8,)", 0) == 0, "the new record");
            return wrong;
        },
        false);
    EXPECT_EQ(report, "");
    EXPECT_FALSE(anythingMovedAside(dir));
}

// In the last case the file keeps its own write permission, but SQLite must be able to create
// files beside the database, which a read-only folder prevents. The middle one is the only case
// where the save cannot be read, so it alone must still hold 7 at the end.
INSTANTIATE_TEST_SUITE_P(
    Cases, StorePermissions,
    ::testing::Values(PermissionCase{"ReadOnlyFile", "store.sqlite3", std::filesystem::perms::owner_write, true},
                      PermissionCase{"UnreadableFile", "store.sqlite3",
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_write, false},
                      PermissionCase{"ReadOnlyFolder", ".", std::filesystem::perms::owner_write, true}),
    [](const auto& info) { return std::string(info.param.name); });

// --- one game per data folder --------------------------------------------------------------------

TEST(StoreInstances, ASecondGameOnTheSameFolderReadsItAndNeverWrites) {
    TempDir dir;
    seed(dir);
    // Stays open through the whole test and owns the folder. Both worlds live in one process, so
    // the lock has to tell them apart even there, not only between processes.
    World first(configFor(dir));
    {
        World second(configFor(dir));
        EXPECT_EQ(second.store().getString("gamedata"), R"({"level":7})");
        EXPECT_EQ(second.log().errorCount(), 1u);
        EXPECT_TRUE(second.log().contains("another game is using this data folder"));
        second.store().setString("gamedata", R"({"level":1})");
        EXPECT_FALSE(second.store().flush());
        EXPECT_EQ(second.log().errorCount(), 1u);
    }
    // The end of the second world must not release or disturb what the first one holds.
    EXPECT_EQ(first.log().errorCount(), 0u);
    first.store().setString("gamedata", R"({"level":8})");
    EXPECT_TRUE(first.store().flush()) << "the first game keeps saving";
    EXPECT_EQ(onDisk(dir.file("store.sqlite3"), "gamedata"), R"({"level":8})");
}

TEST(StoreInstances, TheLockOfAKilledGameDoesNotBlockTheNextOne) {
    TempDir dir;
    seed(dir);
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // The SIGKILL that follows cannot be caught, so no destructor or handler gets to give the
        // lock back. The next world must not take what is left behind for a running game.
        World world(configFor(dir));
        ::raise(SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    World world(configFor(dir));
    EXPECT_EQ(world.log().errorCount(), 0u);
    world.store().setString("gamedata", R"({"level":8})");
    EXPECT_TRUE(world.store().flush());
}

TEST(StoreAccess, ADamagedStoreThatCannotBeMovedAsideIsToldOnceAndLeftAsItIs) {
    TempDir dir;
    std::filesystem::permissions(dir.str(), std::filesystem::perms::all);
    const std::string report = runInChild(
        [&]() -> std::string {
            std::string wrong;
            const auto check = [&](bool ok, const std::string& what) {
                if (!ok) wrong += what + "; ";
            };
            const std::string data = dir.file("data");
            std::filesystem::create_directories(data);
            writeBytes(data + "/store.sqlite3", std::string(4096, '\x5a'));
            // Set after the file is written. Renaming needs write permission on the folder, which
            // is now missing, while the execute bit still lets the file be reached and found
            // damaged.
            std::filesystem::permissions(data, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
            WorldConfig config;
            config.dataDir = data;
            World world(config);
            check(world.log().errorCount() == 1, "one line at the start");
            check(world.log().contains("could not move it aside"), "says it could not be moved");
            world.store().setInt("level", 3);
            check(!world.store().flush() && !world.store().flush(), "nothing is saved");
            check(world.log().errorCount() == 1, "the retries say nothing new");
            check(std::filesystem::file_size(data + "/store.sqlite3") == 4096, "the file is as it was");
            // Given back so that the folder's contents can be deleted again; without write
            // permission on it an ordinary owner could not.
            std::filesystem::permissions(data, std::filesystem::perms::owner_all);
            return wrong;
        },
        true);
    EXPECT_EQ(report, "");
}
