// The key-value store: a map in memory, written to SQLite by flush() in one transaction.
#include "engine/store/Store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <set>
#include <variant>

#include "engine/log/Log.h"
#include "engine/scene/WorldSystems.h"
#include "engine/store/SqliteFile.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

constexpr std::int32_t kStoreApplicationId = 0x48585354;  // "HXST"

// Statements of a flush, prepared once per open file; keys and values are only ever bound.
struct Statements {
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* erase = nullptr;
    sqlite3_stmt* eraseAll = nullptr;
};

bool tableReadable(sqlite3* db, std::string& problem) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name, value FROM entries LIMIT 0", -1, &stmt, nullptr) != SQLITE_OK) {
        problem = "not a store database (wrong schema: " + std::string(sqlite3_errmsg(db)) + ")";
        return false;
    }
    sqlite3_finalize(stmt);
    return true;
}

using Value = std::variant<std::int32_t, std::string>;
using Values = std::map<std::string, Value>;
using Foreign = std::map<std::string, std::string>;

// Reads every row; false when the rows could not be read (a fresh file without the table holds
// nothing, which counts as read).
bool readRows(sqlite3* db, Values& values, Foreign& foreign) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name, value FROM entries", -1, &stmt, nullptr) != SQLITE_OK)
        return !sqlite_file::isAccessError(sqlite3_errcode(db));
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const auto* rawKey = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        std::string key = rawKey ? rawKey : "";
        const int type = sqlite3_column_type(stmt, 1);
        if (type == SQLITE_INTEGER) {
            const sqlite3_int64 v = sqlite3_column_int64(stmt, 1);
            if (v >= INT32_MIN && v <= INT32_MAX) {
                values[key] = static_cast<std::int32_t>(v);
                continue;
            }
        }
        if (type == SQLITE_TEXT) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
            values[key] = std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, 1)));
            continue;
        }
        // Kept as found for rawText: a reader may want what is there even in a form we never write.
        const void* bytes = type == SQLITE_BLOB ? sqlite3_column_blob(stmt, 1) : sqlite3_column_text(stmt, 1);
        const auto size = static_cast<std::size_t>(sqlite3_column_bytes(stmt, 1));
        foreign[key] = bytes ? std::string(static_cast<const char*>(bytes), size) : std::string();
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE;
}

}  // namespace

struct Store::Impl {
    World& world;
    std::string path;
    sqlite3* db = nullptr;
    bool writable = false;     ///< `db` takes writes (false: read-only or none)
    bool contentKnown = true;  ///< `values` started from what the file holds (or it held nothing)
    bool neverWrite = false;   ///< another game owns the file, or it held values this run never read
    int lockFd = -1;
    std::string reason;  ///< why changes are not reaching the file now
    bool said = false;   ///< the reason has been told since the last successful flush
    Statements statements;
    Values values;
    Foreign foreign;  ///< values of forms the store does not use, as text
    /// What was read at the start while `contentKnown` is false: this run may write over the
    /// file only once it holds exactly that.
    Values seenValues;
    Foreign seenForeign;
    std::set<std::string> dirty;  ///< keys set or deleted since the last flush
    bool clearAll = false;        ///< delete every stored row before writing `dirty`

    Impl(World& w, std::string p) : world(w), path(std::move(p)) {}

    // WAL with full sync: durable like a rollback journal at one sync per flush instead of three.
    sqlite_file::Options options() const { return {"store", kStoreApplicationId, true, true, tableReadable}; }

    void tell(const std::string& line) {
        if (said) return;
        said = true;
        logOf(world).error("store: " + path + ": " + line);
    }

    // Two games writing one file would each overwrite the other's progress without a word.
    bool takeLock() {
        const std::string lockPath = path + ".lock";
        lockFd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (lockFd < 0) lockFd = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC);
        if (lockFd < 0) return true;  // a folder that takes no lock file takes no store either: told below
        if (::flock(lockFd, LOCK_EX | LOCK_NB) == 0) return true;
        return errno != EWOULDBLOCK;
    }

    void open() {
        if (path.empty()) return;
        std::error_code ec;
        if (fs::path parent = fs::path(path).parent_path(); !parent.empty()) fs::create_directories(parent, ec);
        const bool owner = takeLock();
        // A file another game owns is only read: even setting it up would write to it.
        sqlite_file::Opened opened =
            owner ? sqlite_file::openFile(path, options(), logOf(world)) : sqlite_file::openForReading(path, options());
        db = opened.db;
        contentKnown =
            db ? readRows(db, values, foreign) && !opened.partial : !fs::exists(fs::symlink_status(path, ec));
        if (!contentKnown) {
            seenValues = values;
            seenForeign = foreign;
        }
        if (!owner) {
            neverWrite = true;
            reason = "another game is using this data folder";
            tell(reason + "; this one reads it and will not save progress");
            return;
        }
        if (!opened.writable) {
            reason = opened.accessProblem;
            tell(reason + "; playing on with " + (db ? "the values it holds" : "no stored values") +
                 ", progress will not be saved until it can be written");
            return;
        }
        std::string error;
        if (!setUp(error)) {
            reason = "cannot set up (" + error + ")";
            tell(reason + "; progress will not be saved until it can be written");
            return;
        }
        writable = true;
    }

    // The table and the statements of a flush, on a file that takes writes.
    bool setUp(std::string& error) {
        if (!sqlite_file::exec(db, "CREATE TABLE IF NOT EXISTS entries(name TEXT PRIMARY KEY NOT NULL, value)", error))
            return false;
        const auto one = [&](const char* sql, sqlite3_stmt*& out) {
            if (sqlite3_prepare_v2(db, sql, -1, &out, nullptr) == SQLITE_OK) return true;
            error = sqlite3_errmsg(db);
            return false;
        };
        if (one("INSERT OR REPLACE INTO entries(name, value) VALUES(?1, ?2)", statements.upsert) &&
            one("DELETE FROM entries WHERE name = ?1", statements.erase) &&
            one("DELETE FROM entries", statements.eraseAll))
            return true;
        finalizeStatements();
        return false;
    }

    void finalizeStatements() {
        for (sqlite3_stmt* s : {statements.upsert, statements.erase, statements.eraseAll}) sqlite3_finalize(s);
        statements = {};
    }

    void closeDb() {
        finalizeStatements();
        sqlite_file::close(db);
        db = nullptr;
        writable = false;
    }

    void releaseLock() {
        if (lockFd >= 0) ::close(lockFd);
        lockFd = -1;
    }

    // Another try at a file that could not be written: permissions mended, the disk cleared.
    bool reopen() {
        // SQLite shares open files per inode: the read-only connection would hand its descriptor on.
        closeDb();
        sqlite_file::Opened opened = sqlite_file::openFile(path, options(), logOf(world));
        if (!opened.writable) {
            sqlite_file::close(opened.db);
            reason = opened.accessProblem;
            return false;
        }
        if (!contentKnown) {
            // The file could not be read whole at the start and can now: when it holds anything
            // this run never saw, that is the player's, so it is kept and this run saves nothing.
            Values now;
            Foreign nowForeign;
            if (!readRows(opened.db, now, nowForeign) || now != seenValues || nowForeign != seenForeign) {
                sqlite_file::close(opened.db);
                neverWrite = true;
                reason = "it could not be read whole when the game started and holds values this run never saw";
                said = false;
                tell(reason + "; they are kept and this run's progress will not be saved");
                return false;
            }
            contentKnown = true;
            seenValues.clear();
            seenForeign.clear();
        }
        db = opened.db;
        std::string error;
        if (!setUp(error)) {
            reason = "cannot set up (" + error + ")";
            return false;
        }
        writable = true;
        // The file met now may not be the one read at the start (a damaged one moved aside in
        // between): the next flush writes every value, not only the changed ones.
        for (const auto& entry : values) dirty.insert(entry.first);
        return true;
    }

    void touch(const std::string& key) { dirty.insert(key); }

    bool step(sqlite3_stmt* stmt) {
        const int rc = sqlite3_step(stmt);
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        return rc == SQLITE_DONE;
    }

    bool writeChanges() {
        if (clearAll && !step(statements.eraseAll)) return false;
        for (const std::string& key : dirty) {
            const auto it = values.find(key);
            if (it == values.end()) {
                sqlite3_bind_text(statements.erase, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
                if (!step(statements.erase)) return false;
                continue;
            }
            sqlite3_bind_text(statements.upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
            if (const auto* i = std::get_if<std::int32_t>(&it->second))
                sqlite3_bind_int(statements.upsert, 2, *i);
            else {
                const std::string& s = std::get<std::string>(it->second);
                sqlite3_bind_text(statements.upsert, 2, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
            }
            if (!step(statements.upsert)) return false;
        }
        return true;
    }

    bool refuse(const std::string& why) {
        reason = why;
        tell(why + "; progress will not be saved until it can be written");
        return false;
    }

    bool flush() {
        if (path.empty()) {
            dirty.clear();
            clearAll = false;
            return true;
        }
        if (neverWrite) return false;  // told once when it was found
        if (!writable && !reopen()) return refuse(reason);
        if (dirty.empty() && !clearAll) return true;
        std::string error;
        if (!sqlite_file::exec(db, "BEGIN IMMEDIATE", error)) return refuse("cannot write (" + error + ")");
        if (!writeChanges() || !sqlite_file::exec(db, "COMMIT", error)) {
            if (error.empty()) error = sqlite3_errmsg(db);
            std::string ignored;
            sqlite_file::exec(db, "ROLLBACK", ignored);
            return refuse("cannot write (" + error + ")");
        }
        dirty.clear();
        clearAll = false;
        if (!reason.empty()) logOf(world).info("store: " + path + ": saving works again");
        reason.clear();
        said = false;
        return true;
    }
};

Store::Store(World& world, std::string path) : impl_(std::make_unique<Impl>(world, std::move(path))) { impl_->open(); }

Store::~Store() {
    impl_->closeDb();
    impl_->releaseLock();
}

bool Store::hasKey(const std::string& key) const { return impl_->values.count(key) != 0; }

std::string Store::getString(const std::string& key, const std::string& fallback) const {
    const auto it = impl_->values.find(key);
    if (it == impl_->values.end()) return fallback;
    const auto* s = std::get_if<std::string>(&it->second);
    return s ? *s : fallback;
}

std::optional<std::string> Store::rawText(const std::string& key) const {
    if (const auto it = impl_->values.find(key); it != impl_->values.end()) {
        if (const auto* i = std::get_if<std::int32_t>(&it->second)) return std::to_string(*i);
        return std::get<std::string>(it->second);
    }
    if (const auto it = impl_->foreign.find(key); it != impl_->foreign.end()) return it->second;
    return std::nullopt;
}

void Store::setString(const std::string& key, std::string value) {
    impl_->foreign.erase(key);
    impl_->values[key] = std::move(value);
    impl_->touch(key);
}

std::int32_t Store::getInt(const std::string& key, std::int32_t fallback) const {
    const auto it = impl_->values.find(key);
    if (it == impl_->values.end()) return fallback;
    const auto* i = std::get_if<std::int32_t>(&it->second);
    return i ? *i : fallback;
}

void Store::setInt(const std::string& key, std::int32_t value) {
    impl_->foreign.erase(key);
    impl_->values[key] = value;
    impl_->touch(key);
}

void Store::deleteKey(const std::string& key) {
    const bool held = impl_->values.erase(key) != 0;
    if (impl_->foreign.erase(key) != 0 || held) impl_->touch(key);
}

void Store::deleteAll() {
    impl_->values.clear();
    impl_->foreign.clear();
    impl_->dirty.clear();
    impl_->clearAll = true;
}

bool Store::flush() { return impl_->flush(); }

std::size_t Store::keyCount() const { return impl_->values.size(); }

std::vector<StoreEntry> Store::entries() const {
    std::vector<StoreEntry> out;
    for (const auto& [key, value] : impl_->values) {
        StoreEntry e{key, std::nullopt, {}};
        if (const auto* n = std::get_if<std::int32_t>(&value))
            e.number = *n;
        else
            e.text = std::get<std::string>(value);
        out.push_back(std::move(e));
    }
    return out;
}

const std::string& Store::path() const { return impl_->path; }

const std::string& Store::notSavedReason() const { return impl_->reason; }

}  // namespace engine
