// Typed rows appended to SQLite tables. Names are checked identifiers (quoted in SQL); values
// are always bound, never written into the SQL text.
#include <sqlite3.h>

#include <map>
#include <mutex>

#include "engine/log/Log.h"
#include "engine/store/RecordDatabase.h"
#include "engine/store/RecordRules.h"
#include "engine/store/sqlite/SqliteFile.h"

namespace engine {

namespace {

using record_rules::typeFromDeclaration;
using record_rules::typeName;

// Handed to SqliteFile on opening: an existing file that has tables but carries another id is
// moved aside, so changing this value would set aside the record files already written.
constexpr std::int32_t kRecordApplicationId = 0x48585244;  // "HXRD"

// Adds the quotes without doubling any inside, so the identifier must hold no quote itself.
std::string quoted(const std::string& identifier) { return "\"" + identifier + "\""; }

}  // namespace

// State behind one RecordDatabase. The public methods take `mutex` once and then call the helpers
// here, which never lock: std::mutex is not recursive, so a helper that locked again would hang.
struct RecordDatabase::Impl {
    struct Table {
        std::vector<Column> columns;
        // Owned by this entry and finalized in closeLocked; between inserts it stays reset with no
        // values bound.
        sqlite3_stmt* insert = nullptr;
    };

    Log& log;
    mutable std::mutex mutex;
    std::string path;
    sqlite3* db = nullptr;
    // Tables with a prepared insert on the current connection, filled by createTable or by the
    // first insert into a table that the file already has.
    std::map<std::string, Table> tables;
    sqlite_file::Command begin{"BEGIN"};
    sqlite_file::Command commit{"COMMIT"};
    sqlite_file::Command rollback{"ROLLBACK"};

    explicit Impl(Log& l) : log(l) {}

    void error(const std::string& what) {
        log.error("records: " + (path.empty() ? std::string("(memory)") : path) + ": " + what);
    }

    // Statements go before the connection, since an unfinalized one would keep the file open after
    // the close. With nothing open each step does nothing, so open() can call this first every
    // time.
    void closeLocked() {
        for (auto& [name, table] : tables) sqlite3_finalize(table.insert);
        tables.clear();
        for (sqlite_file::Command* c : {&begin, &commit, &rollback}) c->release();
        sqlite_file::close(db);
        db = nullptr;
    }

    // The columns the file really has (a table made by an earlier run may differ from the request).
    std::vector<Column> existingColumns(const std::string& table) {
        // An empty list also stands for a missing table: SQLite answers table_info for an unknown
        // name with no rows, not with an error.
        std::vector<Column> out;
        sqlite3_stmt* stmt = nullptr;
        const std::string sql = "PRAGMA table_info(" + quoted(table) + ")";
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) return out;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            // In a table_info row, column 0 is the position, 1 the name and 2 the declared type.
            const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
            const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2));
            out.push_back({name ? name : "", typeFromDeclaration(type ? type : "")});
        }
        sqlite3_finalize(stmt);
        return out;
    }

    Table* find(const std::string& table) {
        const auto it = tables.find(table);
        if (it != tables.end()) return &it->second;
        // A table from an earlier run that this run has not declared yet.
        if (!isPlainIdentifier(table)) return nullptr;
        std::vector<Column> columns = existingColumns(table);
        if (columns.empty()) return nullptr;
        return prepareTable(table, std::move(columns));
    }

    bool insertLocked(const std::string& table, const RecordRow& row);

    // For table t with columns a and b this prepares INSERT INTO "t"("a", "b") VALUES(?, ?), so a
    // row's values must follow the order of `columns`. The returned pointer holds until
    // closeLocked clears the map, because std::map does not move its entries when others are
    // added.
    Table* prepareTable(const std::string& table, std::vector<Column> columns) {
        std::string sql = "INSERT INTO " + quoted(table) + "(";
        std::string marks;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            sql += (i ? ", " : "") + quoted(columns[i].name);
            marks += (i ? ", ?" : "?");
        }
        sql += ") VALUES(" + marks + ")";
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
            error(table + ": cannot prepare insert (" + sqlite3_errmsg(db) + ")");
            return nullptr;
        }
        // Reached only after the prepare succeeded, so a failure leaves no half-filled entry. Both
        // callers first make sure that the table has no entry yet; otherwise the old statement
        // would be overwritten without being finalized.
        Table& t = tables[table];
        t.columns = std::move(columns);
        t.insert = stmt;
        return &t;
    }
};

RecordDatabase::RecordDatabase(Log& log) : impl_(std::make_unique<Impl>(log)) {}

RecordDatabase::~RecordDatabase() { close(); }

bool RecordDatabase::open(const std::string& path) {
    std::lock_guard lock(impl_->mutex);
    impl_->closeLocked();
    // The two flags select the write-ahead log and synchronous=NORMAL; the empty last member means
    // no further check of an existing file.
    impl_->path = path;
    // Analytics rows may lose the last moments in a power cut; they must not cost a sync each.
    sqlite_file::Options options{"records", kRecordApplicationId, true, false, {}};
    // A file that cannot be written gives a database in memory here, so success does not mean that
    // rows reach `path`.
    impl_->db = sqlite_file::open(path, options, impl_->log);
    return impl_->db != nullptr;
}

void RecordDatabase::close() {
    std::lock_guard lock(impl_->mutex);
    impl_->closeLocked();
}

bool RecordDatabase::isOpen() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->db != nullptr;
}

bool RecordDatabase::createTable(const std::string& table, const std::vector<Column>& columns) {
    std::lock_guard lock(impl_->mutex);
    if (!impl_->db) return false;
    // Must come before any SQL is built, because the names become part of its text.
    if (const std::string problem = record_rules::tableProblem(table, columns); !problem.empty()) {
        impl_->error(problem);
        return false;
    }
    std::string sql = "CREATE TABLE IF NOT EXISTS " + quoted(table) + "(";
    for (std::size_t i = 0; i < columns.size(); ++i) {
        sql += (i ? ", " : "") + quoted(columns[i].name) + " " + typeName(columns[i].type);
    }
    sql += ")";
    std::string err;
    if (!sqlite_file::exec(impl_->db, sql.c_str(), err)) {
        impl_->error(table + ": cannot create (" + err + ")");
        return false;
    }
    // IF NOT EXISTS succeeds on an existing table whatever its columns are, so they are read back
    // and compared. Order counts: (a, b) in the file does not match a request for (b, a).
    std::vector<Column> actual = impl_->existingColumns(table);
    bool same = actual.size() == columns.size();
    for (std::size_t i = 0; same && i < actual.size(); ++i)
        same = actual[i].name == columns[i].name && actual[i].type == columns[i].type;
    if (!same) {
        impl_->error(table + ": the file already has this table with other columns");
        return false;
    }
    // Declaring a table again keeps the statement it already has.
    if (auto it = impl_->tables.find(table); it != impl_->tables.end()) return true;
    return impl_->prepareTable(table, std::move(actual)) != nullptr;
}

bool RecordDatabase::insert(const std::string& table, const RecordRow& row) {
    std::lock_guard lock(impl_->mutex);
    if (!impl_->db) return false;
    return impl_->insertLocked(table, row);
}

bool RecordDatabase::insertAll(const std::vector<std::pair<std::string, RecordRow>>& rows) {
    std::lock_guard lock(impl_->mutex);
    if (!impl_->db) return false;
    std::string err;
    // One transaction spares a commit per row. A single row needs none, and when BEGIN fails the
    // rows are still inserted, each committing by itself.
    const bool together = rows.size() > 1 && impl_->begin.run(impl_->db, err);
    bool all = true;
    // The insert stands left of && so that a failed row does not skip those after it. With a good,
    // a refused and another good row, two are stored and the result is false.
    for (const auto& [table, row] : rows) all = impl_->insertLocked(table, row) && all;
    // Some errors, such as a full disk, make SQLite roll back on its own; autocommit is then on
    // again and a COMMIT would only fail for lack of a transaction.
    if (together && sqlite3_get_autocommit(impl_->db) == 0 && !impl_->commit.run(impl_->db, err)) {
        impl_->error("cannot commit rows (" + err + ")");
        std::string ignored;
        // A failed COMMIT can leave the transaction open, which would make the next BEGIN fail.
        // The separate string keeps this result apart from the commit's error.
        impl_->rollback.run(impl_->db, ignored);
        return false;
    }
    return all;
}

bool RecordDatabase::Impl::insertLocked(const std::string& table, const RecordRow& row) {
    Table* t = find(table);
    if (!t) {
        error("no table \"" + table + "\"");
        return false;
    }
    // The binding loop uses the row's positions to index the columns, so the row has to be checked
    // against them first.
    if (const std::string problem = record_rules::rowProblem(table, t->columns, row); !problem.empty()) {
        error(problem);
        return false;
    }
    sqlite3_stmt* stmt = t->insert;
    for (std::size_t i = 0; i < row.size(); ++i) {
        // SQLite numbers parameters from 1, so row[0] goes to slot 1.
        const int slot = static_cast<int>(i) + 1;
        const RecordValue& v = row[i];
        // `n` stays in scope for the next branch: an integer given for a column of another type is
        // bound as a double, 3 as 3.0.
        if (const auto* n = std::get_if<std::int64_t>(&v); n && t->columns[i].type == ColumnType::Integer)
            sqlite3_bind_int64(stmt, slot, *n);
        else if (n)
            sqlite3_bind_double(stmt, slot, static_cast<double>(*n));
        else if (const auto* d = std::get_if<double>(&v))
            sqlite3_bind_double(stmt, slot, *d);
        else {
            const std::string& text = std::get<std::string>(v);
            // SQLITE_TRANSIENT makes SQLite copy the text, and the explicit length keeps zero
            // bytes inside it.
            sqlite3_bind_text(stmt, slot, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        }
    }
    const int rc = sqlite3_step(stmt);
    // Done after failures too, so the statement is ready for the next row. Reset alone keeps the
    // bound values; clearing them also frees the copied text.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (rc != SQLITE_DONE) {
        error(table + ": insert failed (" + std::string(sqlite3_errmsg(db)) + ")");
        return false;
    }
    return true;
}

std::vector<RecordRow> RecordDatabase::readAll(const std::string& table) const {
    std::lock_guard lock(impl_->mutex);
    std::vector<RecordRow> rows;
    // A closed database, a bad name and an unknown table all give an empty list, the same as a
    // table without rows.
    if (!impl_->db || !isPlainIdentifier(table)) return rows;
    sqlite3_stmt* stmt = nullptr;
    const std::string sql = "SELECT * FROM " + quoted(table) + " ORDER BY rowid";
    if (sqlite3_prepare_v2(impl_->db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) return rows;
    const int n = sqlite3_column_count(stmt);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        RecordRow row;
        row.reserve(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            // Goes by the type stored in each cell, not the column's declaration. NULL comes back
            // as an empty string, so the two cannot be told apart.
            switch (sqlite3_column_type(stmt, i)) {
                case SQLITE_INTEGER:
                    row.emplace_back(static_cast<std::int64_t>(sqlite3_column_int64(stmt, i)));
                    break;
                case SQLITE_FLOAT:
                    row.emplace_back(sqlite3_column_double(stmt, i));
                    break;
                case SQLITE_NULL:
                    row.emplace_back(std::string());
                    break;
                default: {
                    // The text is fetched before its byte count, since fetching may convert the
                    // value and change its size.
                    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
                    row.emplace_back(
                        std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, i))));
                }
            }
        }
        rows.push_back(std::move(row));
    }
    sqlite3_finalize(stmt);
    return rows;
}

// Reads the whole table to count it, so the cost grows with its contents. readAll takes the mutex,
// so this must not hold it.
std::size_t RecordDatabase::rowCount(const std::string& table) const { return readAll(table).size(); }

}  // namespace engine
