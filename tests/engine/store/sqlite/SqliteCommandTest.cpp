// A command kept prepared runs as exec runs its text: the same effect and the same error line,
// on whichever connection it is handed, one after another.
#include <sqlite3.h>

#include <gtest/gtest.h>

#include <string>

#include "engine/store/sqlite/SqliteFile.h"
#include "tests/TempDir.h"

using engine::sqlite_file::Command;
using testing_support::TempDir;

namespace {

sqlite3* OpenFile(const std::string& path) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    return db;
}

}  // namespace

TEST(SqliteCommand, RunsAsExecOnEachConnectionItIsHanded) {
    TempDir dir;
    sqlite3* first = OpenFile(dir.file("first.sqlite3"));
    sqlite3* second = OpenFile(dir.file("second.sqlite3"));
    Command begin("BEGIN");
    Command commit("COMMIT");
    std::string error;
    // Prepared for one connection, a command must not open its transaction on another.
    for (sqlite3* db : {first, second, first}) {
        ASSERT_TRUE(begin.run(db, error)) << error;
        EXPECT_EQ(sqlite3_get_autocommit(first), db == first ? 0 : 1);
        EXPECT_EQ(sqlite3_get_autocommit(second), db == second ? 0 : 1);
        ASSERT_TRUE(commit.run(db, error)) << error;
        EXPECT_EQ(sqlite3_get_autocommit(db), 1);
    }

    // A failure gives exec's line, and the command runs again after it.
    std::string execError;
    EXPECT_FALSE(engine::sqlite_file::exec(first, "COMMIT", execError));
    EXPECT_FALSE(commit.run(first, error));
    EXPECT_EQ(error, execError);
    EXPECT_FALSE(error.empty());
    ASSERT_TRUE(begin.run(first, error)) << error;
    ASSERT_TRUE(commit.run(first, error)) << error;

    // Released, they hold nothing that keeps a connection from closing.
    begin.release();
    commit.release();
    EXPECT_EQ(sqlite3_close(first), SQLITE_OK);
    EXPECT_EQ(sqlite3_close(second), SQLITE_OK);
}
