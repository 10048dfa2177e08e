// Opening, checking and moving aside the SQLite files of the store and the record database.
#include "engine/store/SqliteFile.h"

#include <sqlite3.h>

#include <filesystem>
#include <system_error>

#include "engine/log/Log.h"

namespace engine::sqlite_file {

namespace fs = std::filesystem;

namespace {

// Reads a one-value pragma; false when the file cannot answer it (not a database, corrupt).
bool pragmaText(sqlite3* db, const char* sql, std::string& out, std::string& problem) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        problem = sqlite3_errmsg(db);
        return false;
    }
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(stmt, 0);
        // The text belongs to the statement, so it is copied before the finalize below; a NULL
        // becomes an empty string.
        out = text ? reinterpret_cast<const char*>(text) : "";
    } else if (rc != SQLITE_DONE) {
        problem = sqlite3_errmsg(db);
        sqlite3_finalize(stmt);
        return false;
    }
    // A statement that yields no row also counts as answered and leaves `out` as the caller passed
    // it.
    sqlite3_finalize(stmt);
    return true;
}

// Why an existing file is not usable, or empty when it is.
std::string checkExisting(sqlite3* db, const Options& options) {
    // Each check builds on the one before: readable and undamaged, then empty or not, then whose
    // file it is. The caller's own validation comes last, so it sees only a file that carries the
    // expected id.
    std::string problem;
    std::string value;
    if (!pragmaText(db, "PRAGMA quick_check", value, problem)) return "not a readable database (" + problem + ")";
    // quick_check answers with the single row "ok" for a sound file; otherwise its first row
    // describes the damage and goes into the reason.
    if (value != "ok") return "damaged database (" + value + ")";
    std::string objects;
    if (!pragmaText(db, "SELECT count(*) FROM sqlite_master", objects, problem))
        return "not a readable database (" + problem + ")";
    if (objects == "0") return {};  // empty file: becomes ours
    std::string id;
    if (!pragmaText(db, "PRAGMA application_id", id, problem)) return "not a readable database (" + problem + ")";
    if (id != std::to_string(options.applicationId)) return "not a " + options.owner + " database (wrong schema)";
    if (options.validate && !options.validate(db, problem)) return problem;
    return {};
}

bool configure(sqlite3* db, const Options& options, std::string& error) {
    sqlite3_busy_timeout(db, 2000);
    std::string pragmas = options.writeAheadLog ? "PRAGMA journal_mode=WAL;" : "PRAGMA journal_mode=DELETE;";
    pragmas += options.durable ? "PRAGMA synchronous=FULL;" : "PRAGMA synchronous=NORMAL;";
    pragmas += "PRAGMA application_id=" + std::to_string(options.applicationId) + ";";
    return exec(db, pragmas.c_str(), error);
}

sqlite3* openRaw(const std::string& path, int flags, std::string& error) {
    sqlite3* db = nullptr;
    const char* name = path.empty() ? ":memory:" : path.c_str();
    if (sqlite3_open_v2(name, &db, flags, nullptr) != SQLITE_OK) {
        error = db ? sqlite3_errmsg(db) : "out of memory";
        // SQLite usually hands back a handle even when opening fails; it carries the message and
        // must still be closed. Closing null does nothing.
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_extended_result_codes(db, 1);
    return db;
}

}  // namespace

bool exec(sqlite3* db, const char* sql, std::string& error) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        // SQLite allocates the message, so it is copied here and then released with sqlite3_free.
        error = message ? message : sqlite3_errmsg(db);
        sqlite3_free(message);
        return false;
    }
    return true;
}

void close(sqlite3* db) {
    // sqlite3_close_v2 accepts a handle with unfinalized statements and frees it once the last of
    // them is gone.
    if (db) sqlite3_close_v2(db);
}

std::string moveAside(const std::string& path) {
    std::error_code ec;
    for (int n = 1; n < 10000; ++n) {
        std::string target = path + ".corrupt-" + std::to_string(n);
        // Names already taken are skipped, which keeps earlier files: with `.corrupt-1` present
        // the next is `.corrupt-2`. After 9999 the search gives up and returns an empty name.
        if (fs::exists(target, ec)) continue;
        fs::rename(path, target, ec);
        if (ec) return {};
        // A journal left beside the old file would be replayed into the fresh one.
        for (const char* suffix : {"-journal", "-wal", "-shm"})
            if (fs::exists(path + suffix, ec)) fs::rename(path + suffix, target + suffix, ec);
        return target;
    }
    return {};
}

// A path that is not a regular file falls back to memory, an existing file is checked and then
// kept or moved aside, and a missing file or empty path goes straight to the creation at the end.
// The caller owns the returned handle and gives it back through close().
sqlite3* open(const std::string& path, const Options& options, Log& log) {
    std::string error;
    if (!path.empty()) {
        std::error_code ec;
        if (fs::exists(path, ec) && !fs::is_regular_file(path, ec)) {
            // Never move a folder or a device aside: that is not a damaged file of ours.
            log.error(options.owner + ": " + path + ": is not a regular file; using memory only");
            sqlite3* memory = openRaw({}, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, error);
            if (memory) configure(memory, options, error);
            return memory;
        }
        if (fs::exists(path, ec)) {
            std::string problem;
            // Opened without the create flag: this branch judges a file that is already there and
            // must not make an empty one in its place.
            if (sqlite3* db = openRaw(path, SQLITE_OPEN_READWRITE, error)) {
                problem = checkExisting(db, options);
                // The order matters: configure writes our application id, so it runs only on a
                // file that passed the check.
                if (problem.empty() && configure(db, options, error)) return db;
                if (problem.empty()) problem = "not a usable database (" + error + ")";
                // The handle goes before the rename, since some platforms refuse to rename an open
                // file.
                close(db);
            } else {
                problem = "not a readable database (" + error + ")";
            }
            const std::string aside = moveAside(path);
            // The old file is still in its place, so opening this path again would only meet the
            // same file; memory is used instead.
            if (aside.empty()) {
                log.error(options.owner + ": " + path + ": " + problem +
                          "; could not move it aside, using memory only");
                sqlite3* memory = openRaw({}, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, error);
                if (memory) configure(memory, options, error);
                return memory;
            }
            log.error(options.owner + ": " + path + ": " + problem + "; moved it aside to " + aside +
                      " and started a fresh one");
        } else if (fs::path parent = fs::path(path).parent_path(); !parent.empty()) {
            // SQLite does not create folders. An error here is not read, because a missing folder
            // makes the open below fail, and that is logged.
            fs::create_directories(parent, ec);
        }
    }
    sqlite3* db = openRaw(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, error);
    if (!db) {
        log.error(options.owner + ": " + path + ": cannot open (" + error + ")");
        return nullptr;
    }
    if (!configure(db, options, error)) {
        log.error(options.owner + ": " + path + ": cannot set up (" + error + ")");
        close(db);
        return nullptr;
    }
    return db;
}

}  // namespace engine::sqlite_file
