// The key-value store: a map in memory, written to SQLite by flush() in one transaction.
#include "engine/store/Store.h"

#include <sqlite3.h>

#include <map>
#include <set>
#include <variant>

#include "engine/log/Log.h"
#include "engine/scene/WorldSystems.h"
#include "engine/store/SqliteFile.h"

namespace engine {

namespace {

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

}  // namespace

struct Store::Impl {
    using Value = std::variant<std::int32_t, std::string>;

    World& world;
    std::string path;
    sqlite3* db = nullptr;
    Statements statements;
    std::map<std::string, Value> values;
    std::set<std::string> dirty;  ///< keys set or deleted since the last flush
    bool clearAll = false;        ///< delete every stored row before writing `dirty`

    Impl(World& w, std::string p) : world(w), path(std::move(p)) {}

    void open() {
        if (path.empty()) return;
        // WAL with full sync: durable like a rollback journal at one sync per flush instead of three.
        sqlite_file::Options options{"store", kStoreApplicationId, true, true, tableReadable};
        db = sqlite_file::open(path, options, logOf(world));
        if (!db) return;
        std::string error;
        if (!sqlite_file::exec(db, "CREATE TABLE IF NOT EXISTS entries(name TEXT PRIMARY KEY NOT NULL, value)",
                               error) ||
            !prepare(error)) {
            logOf(world).error("store: " + path + ": cannot set up (" + error + "); keeping values in memory only");
            closeDb();
            return;
        }
        load();
    }

    bool prepare(std::string& error) {
        const auto one = [&](const char* sql, sqlite3_stmt*& out) {
            if (sqlite3_prepare_v2(db, sql, -1, &out, nullptr) == SQLITE_OK) return true;
            error = sqlite3_errmsg(db);
            return false;
        };
        return one("INSERT OR REPLACE INTO entries(name, value) VALUES(?1, ?2)", statements.upsert) &&
               one("DELETE FROM entries WHERE name = ?1", statements.erase) &&
               one("DELETE FROM entries", statements.eraseAll);
    }

    void load() {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT name, value FROM entries", -1, &stmt, nullptr) != SQLITE_OK) return;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const auto* rawKey = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            std::string key = rawKey ? rawKey : "";
            switch (sqlite3_column_type(stmt, 1)) {
                case SQLITE_INTEGER: {
                    const sqlite3_int64 v = sqlite3_column_int64(stmt, 1);
                    if (v >= INT32_MIN && v <= INT32_MAX)
                        values[key] = static_cast<std::int32_t>(v);
                    else
                        logOf(world).error("store: " + path + ": " + key + ": integer out of 32-bit range, ignored");
                    break;
                }
                case SQLITE_TEXT: {
                    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
                    values[key] = std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, 1)));
                    break;
                }
                default:
                    logOf(world).error("store: " + path + ": " + key + ": neither a text nor an integer, ignored");
            }
        }
        sqlite3_finalize(stmt);
    }

    void closeDb() {
        for (sqlite3_stmt* s : {statements.upsert, statements.erase, statements.eraseAll}) sqlite3_finalize(s);
        statements = {};
        sqlite_file::close(db);
        db = nullptr;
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

    bool flush() {
        if (path.empty()) {
            dirty.clear();
            clearAll = false;
            return true;
        }
        if (!db) {
            logOf(world).error("store: " + path + ": not open, changes kept in memory only");
            return false;
        }
        if (dirty.empty() && !clearAll) return true;
        std::string error;
        if (!sqlite_file::exec(db, "BEGIN IMMEDIATE", error)) {
            logOf(world).error("store: " + path + ": flush failed (" + error + ")");
            return false;
        }
        if (!writeChanges() || !sqlite_file::exec(db, "COMMIT", error)) {
            if (error.empty()) error = sqlite3_errmsg(db);
            std::string ignored;
            sqlite_file::exec(db, "ROLLBACK", ignored);
            logOf(world).error("store: " + path + ": flush failed (" + error + "); changes kept in memory");
            return false;
        }
        dirty.clear();
        clearAll = false;
        return true;
    }
};

Store::Store(World& world, std::string path) : impl_(std::make_unique<Impl>(world, std::move(path))) { impl_->open(); }

Store::~Store() { impl_->closeDb(); }

bool Store::hasKey(const std::string& key) const { return impl_->values.count(key) != 0; }

std::string Store::getString(const std::string& key, const std::string& fallback) const {
    const auto it = impl_->values.find(key);
    if (it == impl_->values.end()) return fallback;
    const auto* s = std::get_if<std::string>(&it->second);
    return s ? *s : fallback;
}

void Store::setString(const std::string& key, std::string value) {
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
    impl_->values[key] = value;
    impl_->touch(key);
}

void Store::deleteKey(const std::string& key) {
    if (impl_->values.erase(key) != 0) impl_->touch(key);
}

void Store::deleteAll() {
    impl_->values.clear();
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

}  // namespace engine
