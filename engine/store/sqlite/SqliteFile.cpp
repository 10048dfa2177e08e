// Opening, checking and moving aside the SQLite files of the store and the record database.
#include "engine/store/sqlite/SqliteFile.h"

#include <sqlite3.h>

#include <filesystem>
#include <system_error>

#include "engine/log/Log.h"

namespace engine::sqlite_file {

namespace fs = std::filesystem;

namespace {

// Reads a one-value pragma; false when the file cannot answer it, with the result code in `code`.
bool pragmaText(sqlite3* db, const char* sql, std::string& out, std::string& problem, int& code) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        problem = sqlite3_errmsg(db);
        code = sqlite3_extended_errcode(db);
        return false;
    }
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(stmt, 0);
        out = text ? reinterpret_cast<const char*>(text) : "";
    } else if (rc != SQLITE_DONE) {
        problem = sqlite3_errmsg(db);
        code = sqlite3_extended_errcode(db);
        sqlite3_finalize(stmt);
        return false;
    }
    sqlite3_finalize(stmt);
    return true;
}

// Why an existing file is not usable: empty when it is; `access` when the reason is a lack of
// access (a lock, permissions, a journal that cannot be opened) rather than the file itself.
struct Check {
    std::string problem;
    bool access = false;
};

Check checkExisting(sqlite3* db, const Options& options) {
    std::string problem;
    std::string value;
    int code = SQLITE_OK;
    const auto unreadable = [&] {
        if (isAccessError(code)) return Check{"cannot be opened for writing (" + problem + ")", true};
        return Check{"not a readable database (" + problem + ")", false};
    };
    if (!pragmaText(db, "PRAGMA quick_check", value, problem, code)) return unreadable();
    if (value != "ok") return {"damaged database (" + value + ")", false};
    std::string objects;
    if (!pragmaText(db, "SELECT count(*) FROM sqlite_master", objects, problem, code)) return unreadable();
    if (objects == "0") return {};  // empty file: becomes ours
    std::string id;
    if (!pragmaText(db, "PRAGMA application_id", id, problem, code)) return unreadable();
    if (id != std::to_string(options.applicationId))
        return {"not a " + options.owner + " database (wrong schema)", false};
    if (options.validate && !options.validate(db, problem)) return {problem, isAccessError(sqlite3_errcode(db))};
    return {};
}

bool configure(sqlite3* db, const Options& options, std::string& error) {
    sqlite3_busy_timeout(db, 2000);
    std::string pragmas = options.writeAheadLog ? "PRAGMA journal_mode=WAL;" : "PRAGMA journal_mode=DELETE;";
    pragmas += options.durable ? "PRAGMA synchronous=FULL;" : "PRAGMA synchronous=NORMAL;";
    pragmas += "PRAGMA application_id=" + std::to_string(options.applicationId) + ";";
    return exec(db, pragmas.c_str(), error);
}

sqlite3* openRaw(const std::string& path, int flags, std::string& error, int& code) {
    sqlite3* db = nullptr;
    const char* name = path.empty() ? ":memory:" : path.c_str();
    const int rc = sqlite3_open_v2(name, &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        error = db ? sqlite3_errmsg(db) : "out of memory";
        code = db ? sqlite3_extended_errcode(db) : rc;
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_extended_result_codes(db, 1);
    return db;
}

sqlite3* openRaw(const std::string& path, int flags, std::string& error) {
    int code = SQLITE_OK;
    return openRaw(path, flags, error, code);
}

sqlite3* openMemory(const Options& options) {
    std::string error;
    sqlite3* memory = openRaw({}, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, error);
    if (memory) configure(memory, options, error);
    return memory;
}

// "file:<path>?immutable=1": the file as it stands, no locks, no journal files made beside it.
std::string immutableUri(const std::string& path) {
    std::string uri = "file:";
    for (const char c : path) {
        // A '?', '#' or '%' in the path must not be read as part of the URI syntax.
        if (c == '?' || c == '#' || c == '%') {
            static constexpr char kHex[] = "0123456789ABCDEF";
            uri += '%';
            uri += kHex[(static_cast<unsigned char>(c) >> 4) & 0xF];
            uri += kHex[static_cast<unsigned char>(c) & 0xF];
        } else {
            uri += c;
        }
    }
    return uri + "?immutable=1";
}

sqlite3* openChecked(const std::string& name, int flags, const Options& options) {
    std::string error;
    sqlite3* db = openRaw(name, flags, error);
    if (!db) return nullptr;
    sqlite3_busy_timeout(db, 2000);
    if (checkExisting(db, options).problem.empty()) return db;
    close(db);
    return nullptr;
}

// The file for reading only, when it can be read and is a sound file of ours. Without a
// write-ahead log beside it the file is complete and is read as it stands, which leaves nothing
// behind (a read-only connection would make a shared-memory file that keeps the read-only
// permission after the store's own is mended). With one, SQLite reads both; when it cannot, the
// file alone is read and marked partial.
Opened accessProblem(const std::string& path, const Options& options, std::string problem) {
    Opened out;
    out.accessProblem = std::move(problem);
    std::error_code ec;
    const bool wal = fs::exists(fs::symlink_status(path + "-wal", ec));
    const int readOnlyUri = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
    if (!wal) {
        out.db = openChecked(immutableUri(path), readOnlyUri, options);
        return out;
    }
    out.db = openChecked(path, SQLITE_OPEN_READONLY, options);
    if (!out.db) {
        out.db = openChecked(immutableUri(path), readOnlyUri, options);
        out.partial = out.db != nullptr;
    }
    return out;
}

}  // namespace

Opened openForReading(const std::string& path, const Options& options) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return {};
    return accessProblem(path, options, {});
}

bool isAccessError(int resultCode) {
    switch (resultCode & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_CANTOPEN:
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_AUTH:
        case SQLITE_FULL:
        case SQLITE_IOERR:
        case SQLITE_NOMEM:
        case SQLITE_NOLFS:
        case SQLITE_PROTOCOL:
            return true;
        default:
            return false;
    }
}

bool exec(sqlite3* db, const char* sql, std::string& error) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        error = message ? message : sqlite3_errmsg(db);
        sqlite3_free(message);
        return false;
    }
    return true;
}

bool Command::run(sqlite3* db, std::string& error) {
    if (db != db_ || !stmt_) {
        release();
        if (sqlite3_prepare_v2(db, sql_, -1, &stmt_, nullptr) != SQLITE_OK) {
            error = sqlite3_errmsg(db);
            stmt_ = nullptr;
            return false;
        }
        db_ = db;
    }
    const int rc = sqlite3_step(stmt_);
    const bool ok = rc == SQLITE_DONE || rc == SQLITE_ROW;
    if (!ok) error = sqlite3_errmsg(db);
    sqlite3_reset(stmt_);
    return ok;
}

void Command::release() {
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
    db_ = nullptr;
}

void close(sqlite3* db) {
    if (db) sqlite3_close_v2(db);
}

std::string moveAside(const std::string& path) {
    std::error_code ec;
    for (int n = 1; n < 10000; ++n) {
        std::string target = path + ".corrupt-" + std::to_string(n);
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

Opened openFile(const std::string& path, const Options& options, Log& log) {
    Opened out;
    std::string error;
    if (path.empty()) {
        out.db = openMemory(options);
        out.writable = out.db != nullptr;
        out.memoryOnly = true;
        return out;
    }
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        // Never move a folder or a device aside: that is not a damaged file of ours.
        out.accessProblem = "is not a regular file";
        return out;
    }
    if (fs::exists(status)) {
        int code = SQLITE_OK;
        std::string problem;
        if (sqlite3* db = openRaw(path, SQLITE_OPEN_READWRITE, error, code)) {
            // Known before any read, which in a write-ahead-log file would make its journal files
            // with the same read-only permission.
            if (sqlite3_db_readonly(db, "main") == 1) {
                close(db);
                return accessProblem(path, options, "the file is read-only");
            }
            const Check check = checkExisting(db, options);
            if (check.problem.empty()) {
                if (configure(db, options, error)) {
                    out.db = db;
                    out.writable = true;
                    return out;
                }
                code = sqlite3_extended_errcode(db);
                close(db);
                if (isAccessError(code)) return accessProblem(path, options, error);
                problem = "not a usable database (" + error + ")";
            } else {
                close(db);
                if (check.access) return accessProblem(path, options, check.problem);
                problem = check.problem;
            }
        } else {
            // Opening never reads the contents: a refusal here is about access, not damage.
            return accessProblem(path, options, "cannot open (" + error + ")");
        }
        const std::string aside = moveAside(path);
        if (aside.empty()) {
            // Told by the caller, once: a retry at every save meets the same file again.
            out.accessProblem = problem + "; could not move it aside";
            return out;
        }
        log.error(options.owner + ": " + path + ": " + problem + "; moved it aside to " + aside +
                  " and started a fresh one");
    } else if (fs::path parent = fs::path(path).parent_path(); !parent.empty()) {
        fs::create_directories(parent, ec);
    }
    int code = SQLITE_OK;
    sqlite3* db = openRaw(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, error, code);
    if (!db) {
        out.accessProblem = "cannot create (" + error + ")";
        return out;
    }
    if (!configure(db, options, error)) {
        close(db);
        out.accessProblem = "cannot set up (" + error + ")";
        return out;
    }
    out.db = db;
    out.writable = true;
    return out;
}

sqlite3* open(const std::string& path, const Options& options, Log& log) {
    Opened opened = openFile(path, options, log);
    if (opened.writable) return opened.db;
    close(opened.db);
    log.error(options.owner + ": " + path + ": " + opened.accessProblem + "; using memory only");
    return openMemory(options);
}

}  // namespace engine::sqlite_file
