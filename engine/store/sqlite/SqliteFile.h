// Internal to engine/store: opening a SQLite file of ours safely. A file that opens and is not a
// database of the expected kind is moved aside with one error line and replaced by a fresh one. A
// file that cannot be opened for writing (permissions, a lock, a full disk, a journal that cannot
// be opened) is an access problem, never damage: it is left where it is and read when it can be.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class Log;

namespace sqlite_file {

struct Options {
    std::string owner;           ///< names the user in error lines ("store", "analytics")
    std::int32_t applicationId;  ///< marks files we made; another id means "not ours"
    bool writeAheadLog = true;   ///< WAL journal (one sync per commit) instead of a rollback journal
    bool durable = true;         ///< synchronous=FULL: a finished commit survives a power cut
    /// Extra check of an existing file of ours; false with `problem` set moves it aside.
    std::function<bool(sqlite3*, std::string& problem)> validate;
};

/// What open() could do with the file.
struct Opened {
    sqlite3* db = nullptr;      ///< null when nothing could be opened at all
    bool writable = false;      ///< false: `db` (when set) is read-only
    bool memoryOnly = false;    ///< `db` is a database in memory standing in for the file
    bool partial = false;       ///< read from the file alone: a write-ahead log beside it may hold more
    std::string accessProblem;  ///< why the file cannot be written; empty when it can
};

/// Opens `path` (empty = in memory) for reading and writing. When the file cannot be written
/// for lack of access, it is opened read-only if it can be read, and `accessProblem` says why
/// (not logged: the caller decides how to tell). A damaged file moved aside is logged as one
/// line; one that cannot be moved is an access problem.
Opened openFile(const std::string& path, const Options& options, Log& log);
/// The file for reading only, when it is a sound file of ours; changes nothing on disk.
Opened openForReading(const std::string& path, const Options& options);
/// openFile for users that only append (the record database): a file that cannot be written
/// gives one line and a database in memory; null only when not even that opens.
sqlite3* open(const std::string& path, const Options& options, Log& log);
/// True for SQLite result codes that mean "no access now" rather than "not a valid file".
bool isAccessError(int resultCode);
void close(sqlite3* db);
/// Runs statements without results; false with `error` set on failure.
bool exec(sqlite3* db, const char* sql, std::string& error);

/// One statement without results (BEGIN, COMMIT, ...) prepared on first use and run again from
/// there: exec parses its text every time, which costs several times what running it does.
/// release() before the connection closes (an unfinalised statement keeps the file open).
class Command {
  public:
    explicit Command(const char* sql) : sql_(sql) {}
    ~Command() { release(); }
    Command(const Command&) = delete;
    Command& operator=(const Command&) = delete;
    /// As exec(db, sql, error).
    bool run(sqlite3* db, std::string& error);
    void release();

  private:
    const char* sql_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
};
/// Moves `path` and its journal files to `<path>.corrupt-<n>` (first free n from 1); returns the
/// new name, empty when the move failed.
std::string moveAside(const std::string& path);

}  // namespace sqlite_file
}  // namespace engine
