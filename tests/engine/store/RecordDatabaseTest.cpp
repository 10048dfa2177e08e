// Typed rows in a SQLite file: round trip, refusal of unsafe names and mistyped rows,
// persistence across opens, and inserts from several threads at once.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "engine/log/Log.h"
#include "engine/store/RecordDatabase.h"
#include "tests/TempDir.h"

using namespace engine;
using testing_support::TempDir;

namespace {

// Rows carry no column names: the values of an insert are matched to these by position, so the
// order here fixes the order of values in the events rows below.
const std::vector<Column> kEventColumns = {
    {"time", ColumnType::Real}, {"name", ColumnType::Text}, {"value", ColumnType::Integer}};

}  // namespace

TEST(RecordDatabase, RowsReadBackInOrderAcrossOpens) {
    TempDir dir;
    const std::string path = dir.file("analytics.sqlite3");
    Log log;
    {
        // The block closes this database before the file is opened again, so the rows below come
        // from disk. The log is declared outside because the database writes to it.
        RecordDatabase db(log);
        ASSERT_TRUE(db.open(path));
        ASSERT_TRUE(db.createTable("events", kEventColumns));
        EXPECT_TRUE(db.insert("events", {0.5, std::string("level_start"), std::int64_t{3}}));
        // An integer is accepted in a real column; text keeps quotes and SQL as data.
        EXPECT_TRUE(
            db.insert("events", {std::int64_t{2}, std::string("it's'); DROP TABLE events;--"), std::int64_t{-1}}));
    }
    RecordDatabase db(log);
    ASSERT_TRUE(db.open(path));
    // The table from the earlier run takes rows before this run declares it.
    EXPECT_TRUE(db.insert("events", {1.0, std::string("level_end"), std::int64_t{1} << 40}));
    const std::vector<RecordRow> rows = db.readAll("events");
    ASSERT_EQ(rows.size(), 3u);
    // The rows come back in the order of insertion, not of time: 0.5, 2.0, 1.0. The 2 that went in
    // as an integer returns as the real 2.0, and 1 << 40 shows that integers keep more than 32
    // bits.
    EXPECT_EQ(rows[0], (RecordRow{0.5, std::string("level_start"), std::int64_t{3}}));
    EXPECT_EQ(rows[1], (RecordRow{2.0, std::string("it's'); DROP TABLE events;--"), std::int64_t{-1}}));
    EXPECT_EQ(rows[2], (RecordRow{1.0, std::string("level_end"), std::int64_t{1} << 40}));
    EXPECT_EQ(log.errorCount(), 0u);
}

TEST(RecordDatabase, RefusesUnsafeNamesAndMistypedRowsWithAnErrorLine) {
    Log log;
    RecordDatabase db(log);
    ASSERT_TRUE(db.open(""));
    ASSERT_TRUE(db.createTable("events", kEventColumns));

    struct Case {
        const char* what;
        // A plain function pointer, so a case may capture nothing and works only on the database
        // it is handed.
        bool (*attempt)(RecordDatabase&);
        const char* fragment;
    };
    // The cases share one database and run in order, so each refusal must leave events and its
    // columns as they were; the row inserted at the end depends on it.
    const Case cases[] = {
        {"table name with SQL", [](RecordDatabase& d) { return d.createTable("x; DROP TABLE events", kEventColumns); },
         "not a plain identifier"},
        {"column name with a quote",
         [](RecordDatabase& d) {
             return d.createTable("t", {{"a\"b", ColumnType::Text}});
         },
         "not a plain identifier"},
        {"no columns", [](RecordDatabase& d) { return d.createTable("t", {}); }, "at least one column"},
        {"same table, other columns",
         [](RecordDatabase& d) {
             return d.createTable("events", {{"time", ColumnType::Text}});
         },
         "other columns"},
        {"too few values", [](RecordDatabase& d) { return d.insert("events", {1.0}); }, "a row of 1 values for 3"},
        {"text in an integer column",
         [](RecordDatabase& d) {
             return d.insert("events", {1.0, std::string("a"), std::string("b")});
         },
         "value: value of the wrong type"},
        {"real in an integer column",
         [](RecordDatabase& d) {
             // The widening goes one way: an integer may enter a real column, but 2.5 is refused
             // here, not rounded.
             return d.insert("events", {1.0, std::string("a"), 2.5});
         },
         "wrong type"},
        {"unknown table", [](RecordDatabase& d) { return d.insert("nothing", {1.0}); }, "no table \"nothing\""},
    };
    for (const Case& c : cases) {
        log.clear();
        EXPECT_FALSE(c.attempt(db)) << c.what;
        EXPECT_EQ(log.errorCount(), 1u) << c.what;
        EXPECT_TRUE(log.contains(c.fragment)) << c.what;
    }
    EXPECT_EQ(db.rowCount("events"), 0u);
    // A refused row leaves no bound values behind for the next one.
    EXPECT_TRUE(db.insert("events", {1.0, std::string("ok"), std::int64_t{1}}));
    // at(0) throws on an empty result, where a plain index would read past the end.
    EXPECT_EQ(db.readAll("events").at(0), (RecordRow{1.0, std::string("ok"), std::int64_t{1}}));
}

TEST(RecordDatabase, RowsInsertedTogetherAreCommittedInOrderLeavingOutARefusedOne) {
    TempDir dir;
    const std::string path = dir.file("analytics.sqlite3");
    Log log;
    RecordDatabase db(log);
    ASSERT_TRUE(db.open(path));
    ASSERT_TRUE(db.createTable("events", kEventColumns));
    ASSERT_TRUE(db.createTable("tags", {{"event", ColumnType::Integer}, {"tag", ColumnType::Text}}));
    // One call feeds two tables, and the refused row stands between two good ones of the same
    // table, so rows on both sides of it are checked.
    const std::vector<std::pair<std::string, RecordRow>> rows = {
        {"events", {0.5, std::string("level_win"), std::int64_t{1}}},
        {"tags", {std::int64_t{1}, std::string("first")}},
        {"tags", {std::string("not a number"), std::string("second")}},  // refused, told, left out
        {"tags", {std::int64_t{1}, std::string("third")}},
    };
    // False means that not all rows went in, not that none did: the other three are stored. The
    // two inserts that follow must work, so the refusal may not leave the connection in a
    // half-finished transaction.
    EXPECT_FALSE(db.insertAll(rows));
    EXPECT_EQ(log.errorCount(), 1u);
    EXPECT_TRUE(db.insertAll({{"events", {1.5, std::string("level_start"), std::int64_t{2}}}}));
    EXPECT_TRUE(db.insert("events", {2.5, std::string("after"), std::int64_t{3}}));

    // Another connection sees every row: nothing is left in an open transaction.
    Log otherLog;
    // db is still open here, so only committed rows are visible to this connection.
    RecordDatabase other(otherLog);
    ASSERT_TRUE(other.open(path));
    const std::vector<RecordRow> events = other.readAll("events");
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0], (RecordRow{0.5, std::string("level_win"), std::int64_t{1}}));
    EXPECT_EQ(events[2], (RecordRow{2.5, std::string("after"), std::int64_t{3}}));
    const std::vector<RecordRow> tags = other.readAll("tags");
    ASSERT_EQ(tags.size(), 2u);
    EXPECT_EQ(tags[0], (RecordRow{std::int64_t{1}, std::string("first")}));
    EXPECT_EQ(tags[1], (RecordRow{std::int64_t{1}, std::string("third")}));
    EXPECT_EQ(otherLog.errorCount(), 0u);
}

TEST(RecordDatabase, GarbageFileIsMovedAsideAndReplaced) {
    TempDir dir;
    const std::string path = dir.file("analytics.sqlite3");
    // The temporary stream is destroyed at the end of the statement, which writes the bytes out
    // before the database opens the file. They lack the header SQLite expects.
    std::ofstream(path, std::ios::binary) << std::string(5000, '#');
    Log log;
    RecordDatabase db(log);
    // Opening still returns true, because a fresh file takes the place of the bad one; the loss
    // shows in the one error line and the renamed file.
    ASSERT_TRUE(db.open(path));
    EXPECT_EQ(log.errorCount(), 1u);
    EXPECT_TRUE(std::filesystem::exists(path + ".corrupt-1"));
    ASSERT_TRUE(db.createTable("events", kEventColumns));
    EXPECT_TRUE(db.insert("events", {0.0, std::string("first_open"), std::int64_t{0}}));
}

TEST(RecordDatabase, InsertsFromSeveralThreadsAllLand) {
    TempDir dir;
    Log log;
    RecordDatabase db(log);
    ASSERT_TRUE(db.open(dir.file("analytics.sqlite3")));
    ASSERT_TRUE(db.createTable("events", kEventColumns));
    constexpr int kThreads = 4;
    constexpr int kRows = 50;
    std::vector<std::thread> threads;
    // t is copied since the loop goes on changing it, while db is shared by reference and outlives
    // the threads because they are joined below.
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&db, t] {
            for (int i = 0; i < kRows; ++i)
                db.insert("events", {double(i), "thread" + std::to_string(t), std::int64_t{i}});
        });
    for (auto& th : threads) th.join();
    // The threads ignore what insert returns; a lost or refused row shows here, as fewer than 4 *
    // 50 = 200, or in the error count.
    EXPECT_EQ(db.rowCount("events"), std::size_t{kThreads * kRows});
    EXPECT_EQ(log.errorCount(), 0u);
}
