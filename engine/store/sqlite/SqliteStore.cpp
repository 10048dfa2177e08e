// The store's medium on the desktop: one SQLite file, each flush one transaction.
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "engine/log/Log.h"
#include "engine/store/StoreCore.h"
#include "engine/store/sqlite/SqliteFile.h"

namespace engine::store_detail {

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

class SqliteStore final : public StoreMedium {
  public:
    explicit SqliteStore(StoreCore& core) : core_(core) {}

    ~SqliteStore() override {
        closeDb();
        releaseLock();
    }

    void open() {
        const std::string& path = core_.path;
        std::error_code ec;
        if (fs::path parent = fs::path(path).parent_path(); !parent.empty()) fs::create_directories(parent, ec);
        const bool owner = takeLock();
        // A file another game owns is only read: even setting it up would write to it.
        sqlite_file::Opened opened =
            owner ? sqlite_file::openFile(path, options(), core_.log) : sqlite_file::openForReading(path, options());
        db_ = opened.db;
        contentKnown_ = db_ ? readRows(db_, core_.values, core_.foreign) && !opened.partial
                            : !fs::exists(fs::symlink_status(path, ec));
        if (!contentKnown_) {
            seenValues_ = core_.values;
            seenForeign_ = core_.foreign;
        }
        if (!owner) {
            neverWrite_ = true;
            core_.reason = "another game is using this data folder";
            core_.tell(core_.reason + "; this one reads it and will not save progress");
            return;
        }
        if (!opened.writable) {
            core_.reason = opened.accessProblem;
            core_.tell(core_.reason + "; playing on with " + (db_ ? "the values it holds" : "no stored values") +
                       ", progress will not be saved until it can be written");
            return;
        }
        std::string error;
        if (!setUp(error)) {
            core_.reason = "cannot set up (" + error + ")";
            core_.tell(core_.reason + "; progress will not be saved until it can be written");
            return;
        }
        writable_ = true;
    }

    WriteResult write(StoreCore& core) override {
        if (neverWrite_) return WriteResult::Refused;  // told once when it was found
        if (!writable_ && !reopen()) return refused(core.reason);
        if (core.dirty.empty() && !core.clearAll) return WriteResult::Nothing;
        std::string error;
        if (!begin_.run(db_, error)) return refused("cannot write (" + error + ")");
        if (!writeChanges() || !commit_.run(db_, error)) {
            if (error.empty()) error = sqlite3_errmsg(db_);
            std::string ignored;
            rollback_.run(db_, ignored);
            return refused("cannot write (" + error + ")");
        }
        return WriteResult::Written;
    }

  private:
    StoreCore& core_;
    sqlite3* db_ = nullptr;
    bool writable_ = false;     ///< `db_` takes writes (false: read-only or none)
    bool contentKnown_ = true;  ///< the values started from what the file holds (or it held nothing)
    bool neverWrite_ = false;   ///< another game owns the file, or it held values this run never read
    int lockFd_ = -1;
    Statements statements_;
    sqlite_file::Command begin_{"BEGIN IMMEDIATE"};
    sqlite_file::Command commit_{"COMMIT"};
    sqlite_file::Command rollback_{"ROLLBACK"};
    /// What was read at the start while `contentKnown_` is false: this run may write over the
    /// file only once it holds exactly that.
    Values seenValues_;
    Foreign seenForeign_;

    // WAL with full sync: durable like a rollback journal at one sync per flush instead of three.
    sqlite_file::Options options() const { return {"store", kStoreApplicationId, true, true, tableReadable}; }

    WriteResult refused(const std::string& why) {
        core_.refuse(why);
        return WriteResult::Refused;
    }

    // Two games writing one file would each overwrite the other's progress without a word.
    bool takeLock() {
        const std::string lockPath = core_.path + ".lock";
        lockFd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (lockFd_ < 0) lockFd_ = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC);
        if (lockFd_ < 0) return true;  // a folder that takes no lock file takes no store either: told below
        if (::flock(lockFd_, LOCK_EX | LOCK_NB) == 0) return true;
        return errno != EWOULDBLOCK;
    }

    // The table and the statements of a flush, on a file that takes writes.
    bool setUp(std::string& error) {
        if (!sqlite_file::exec(db_, "CREATE TABLE IF NOT EXISTS entries(name TEXT PRIMARY KEY NOT NULL, value)", error))
            return false;
        const auto one = [&](const char* sql, sqlite3_stmt*& out) {
            if (sqlite3_prepare_v2(db_, sql, -1, &out, nullptr) == SQLITE_OK) return true;
            error = sqlite3_errmsg(db_);
            return false;
        };
        if (one("INSERT OR REPLACE INTO entries(name, value) VALUES(?1, ?2)", statements_.upsert) &&
            one("DELETE FROM entries WHERE name = ?1", statements_.erase) &&
            one("DELETE FROM entries", statements_.eraseAll))
            return true;
        finalizeStatements();
        return false;
    }

    void finalizeStatements() {
        for (sqlite3_stmt* s : {statements_.upsert, statements_.erase, statements_.eraseAll}) sqlite3_finalize(s);
        statements_ = {};
        for (sqlite_file::Command* c : {&begin_, &commit_, &rollback_}) c->release();
    }

    void closeDb() {
        finalizeStatements();
        sqlite_file::close(db_);
        db_ = nullptr;
        writable_ = false;
    }

    void releaseLock() {
        if (lockFd_ >= 0) ::close(lockFd_);
        lockFd_ = -1;
    }

    // Another try at a file that could not be written: permissions mended, the disk cleared.
    bool reopen() {
        // SQLite shares open files per inode: the read-only connection would hand its descriptor on.
        closeDb();
        sqlite_file::Opened opened = sqlite_file::openFile(core_.path, options(), core_.log);
        if (!opened.writable) {
            sqlite_file::close(opened.db);
            core_.reason = opened.accessProblem;
            return false;
        }
        if (!contentKnown_) {
            // The file could not be read whole at the start and can now: when it holds anything
            // this run never saw, that is the player's, so it is kept and this run saves nothing.
            Values now;
            Foreign nowForeign;
            if (!readRows(opened.db, now, nowForeign) || now != seenValues_ || nowForeign != seenForeign_) {
                sqlite_file::close(opened.db);
                neverWrite_ = true;
                core_.reason = "it could not be read whole when the game started and holds values this run never saw";
                core_.said = false;
                core_.tell(core_.reason + "; they are kept and this run's progress will not be saved");
                return false;
            }
            contentKnown_ = true;
            seenValues_.clear();
            seenForeign_.clear();
        }
        db_ = opened.db;
        std::string error;
        if (!setUp(error)) {
            core_.reason = "cannot set up (" + error + ")";
            return false;
        }
        writable_ = true;
        // The file met now may not be the one read at the start (a damaged one moved aside in
        // between): the next flush writes every value, not only the changed ones.
        for (const auto& entry : core_.values) core_.dirty.insert(entry.first);
        return true;
    }

    bool step(sqlite3_stmt* stmt) {
        const int rc = sqlite3_step(stmt);
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        return rc == SQLITE_DONE;
    }

    bool writeChanges() {
        if (core_.clearAll && !step(statements_.eraseAll)) return false;
        for (const std::string& key : core_.dirty) {
            const auto it = core_.values.find(key);
            if (it == core_.values.end()) {
                sqlite3_bind_text(statements_.erase, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
                if (!step(statements_.erase)) return false;
                continue;
            }
            sqlite3_bind_text(statements_.upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
            if (const auto* i = std::get_if<std::int32_t>(&it->second))
                sqlite3_bind_int(statements_.upsert, 2, *i);
            else {
                const std::string& s = std::get<std::string>(it->second);
                sqlite3_bind_text(statements_.upsert, 2, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
            }
            if (!step(statements_.upsert)) return false;
        }
        return true;
    }
};

}  // namespace

std::unique_ptr<StoreMedium> openStoreMedium(StoreCore& core) {
    auto medium = std::make_unique<SqliteStore>(core);
    medium->open();
    return medium;
}

}  // namespace engine::store_detail
