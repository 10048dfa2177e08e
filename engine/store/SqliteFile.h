// Internal to engine/store: opening a SQLite file of ours safely. A file that is not a readable
// database of the expected kind is moved aside with one error line and replaced by a fresh one.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

struct sqlite3;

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

/// Opens `path` (empty = in memory). Returns null only when not even a fresh file opens; the
/// reason is then logged.
sqlite3* open(const std::string& path, const Options& options, Log& log);
void close(sqlite3* db);
/// Runs statements without results; false with `error` set on failure.
bool exec(sqlite3* db, const char* sql, std::string& error);
/// Moves `path` and its journal files to `<path>.corrupt-<n>` (first free n from 1); returns the
/// new name, empty when the move failed.
std::string moveAside(const std::string& path);

}  // namespace sqlite_file
}  // namespace engine
