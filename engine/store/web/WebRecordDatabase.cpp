// Typed rows in the browser's local storage: one key per table, `hexhorde.analytics.<table>`,
// holding {"columns": [[name, type], ...], "rows": [[value, ...], ...]}. Only the newest
// kMaxRows rows of a table are kept: the analytics stand-in's rows share the origin's few
// megabytes with the player's store, and a table of this size stays a fraction of them.
// Each insert writes its table's key (a row survives the tab closing right after); another
// tab appending to the same table is read back first, so neither loses the other's rows.
#include <cmath>
#include <deque>
#include <map>
#include <mutex>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/log/Log.h"
#include "engine/store/RecordDatabase.h"
#include "engine/store/RecordRules.h"
#include "engine/store/web/LocalStorage.h"

namespace engine {

namespace {

const std::string kPrefix = "hexhorde.analytics.";
constexpr std::size_t kMaxRows = 2000;

std::string keyOf(const std::string& table) { return kPrefix + table; }

bool sameColumns(const std::vector<Column>& a, const std::vector<Column>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].name != b[i].name || a[i].type != b[i].type) return false;
    return true;
}

Json cell(const RecordValue& value, ColumnType type) {
    if (const auto* n = std::get_if<std::int64_t>(&value))
        return type == ColumnType::Real ? Json(static_cast<double>(*n)) : Json(*n);
    if (const auto* d = std::get_if<double>(&value)) return std::isfinite(*d) ? Json(*d) : Json(nullptr);
    return Json(std::get<std::string>(value));
}

// A cell as read back; a null (a real that was not finite) reads as an empty text.
std::optional<RecordValue> valueOf(const Json& cell) {
    if (cell.is_number_integer() && !cell.is_number_unsigned()) return RecordValue{cell.get<std::int64_t>()};
    if (cell.is_number_unsigned()) {
        const auto n = cell.get<std::uint64_t>();
        if (n <= static_cast<std::uint64_t>(INT64_MAX)) return RecordValue{static_cast<std::int64_t>(n)};
        return RecordValue{static_cast<double>(n)};
    }
    if (cell.is_number_float()) return RecordValue{cell.get<double>()};
    if (cell.is_string()) return RecordValue{cell.get<std::string>()};
    if (cell.is_null()) return RecordValue{std::string()};
    return std::nullopt;
}

}  // namespace

struct RecordDatabase::Impl {
    struct Table {
        std::vector<Column> columns;
        std::deque<RecordRow> rows;
        std::string written;  ///< the text last written or read; another tab's writes differ from it
        bool said = false;    ///< a failed write has been told since the last one that worked
    };

    Log& log;
    mutable std::mutex mutex;
    bool open = false;
    bool stored = false;  ///< rows go to the storage (false: memory only)
    std::map<std::string, Table> tables;

    explicit Impl(Log& l) : log(l) {}

    void error(const std::string& what) { log.error("records: " + where() + ": " + what); }
    std::string where() const { return stored ? "localStorage" : "(memory)"; }

    static std::string textOf(const Table& table) {
        Json columns = Json::array();
        for (const Column& c : table.columns) columns.push_back(Json::array({c.name, record_rules::typeName(c.type)}));
        Json rows = Json::array();
        for (const RecordRow& row : table.rows) {
            Json cells = Json::array();
            for (std::size_t i = 0; i < row.size(); ++i) cells.push_back(cell(row[i], table.columns[i].type));
            rows.push_back(std::move(cells));
        }
        return local_storage::print(Json{{"columns", std::move(columns)}, {"rows", std::move(rows)}});
    }

    // The table a stored text holds, or none with `problem` set.
    static std::optional<Table> parse(const std::string& text, std::string& problem) {
        std::optional<Json> json = local_storage::parse(text, problem);
        if (!json) return std::nullopt;
        const auto columns = json->is_object() ? json->find("columns") : json->end();
        const auto rows = json->is_object() ? json->find("rows") : json->end();
        if (columns == json->end() || !columns->is_array() || columns->empty() || rows == json->end() ||
            !rows->is_array()) {
            problem = "expected {\"columns\": [[name, type], ...], \"rows\": [...]}";
            return std::nullopt;
        }
        Table out;
        for (const Json& c : *columns) {
            if (!c.is_array() || c.size() != 2 || !c[0].is_string() || !c[1].is_string() ||
                !isPlainIdentifier(c[0].get<std::string>())) {
                problem = "columns: expected [name, type] pairs of plain names";
                return std::nullopt;
            }
            out.columns.push_back(
                {c[0].get<std::string>(), record_rules::typeFromDeclaration(c[1].get<std::string>())});
        }
        for (const Json& r : *rows) {
            if (!r.is_array() || r.size() != out.columns.size()) {
                problem = "rows: a row that does not match the columns";
                return std::nullopt;
            }
            RecordRow row;
            for (const Json& c : r) {
                std::optional<RecordValue> value = valueOf(c);
                if (!value) {
                    problem = "rows: a value that is not a number, a text or null";
                    return std::nullopt;
                }
                row.push_back(std::move(*value));
            }
            out.rows.push_back(std::move(row));
        }
        while (out.rows.size() > kMaxRows) out.rows.pop_front();
        out.written = text;
        return out;
    }

    // What the storage holds for `table`: none when nothing; a text that is not a table is moved
    // aside (`<key>.corrupt-<n>`) with one line, and counts as nothing.
    std::optional<Table> load(const std::string& table) {
        if (!stored) return std::nullopt;
        const std::string key = keyOf(table);
        const std::optional<std::string> text = local_storage::get(key);
        if (!text) return std::nullopt;
        std::string problem;
        if (std::optional<Table> t = parse(*text, problem)) return t;
        std::string aside;
        for (int n = 1; n < 10000 && aside.empty(); ++n)
            if (!local_storage::get(key + ".corrupt-" + std::to_string(n)))
                aside = key + ".corrupt-" + std::to_string(n);
        std::string why;
        if (aside.empty() || local_storage::set(aside, *text, why) != local_storage::SetResult::Written) {
            error(key + ": not a table (" + problem + "); could not move it aside, starting a fresh one over it");
            return std::nullopt;
        }
        error(key + ": not a table (" + problem + "); moved it aside to " + aside + " and started a fresh one");
        return std::nullopt;
    }

    Table* find(const std::string& table) {
        if (const auto it = tables.find(table); it != tables.end()) return &it->second;
        // A table from an earlier run that this run has not declared yet.
        if (!isPlainIdentifier(table)) return nullptr;
        std::optional<Table> t = load(table);
        if (!t) return nullptr;
        return &(tables[table] = std::move(*t));
    }

    // Rows another tab wrote since this one last wrote or read the table.
    void catchUp(const std::string& name, Table& table) {
        if (!stored) return;
        const std::optional<std::string> text = local_storage::get(keyOf(name));
        if (!text || *text == table.written) return;
        std::string ignored;
        if (std::optional<Table> now = parse(*text, ignored); now && sameColumns(now->columns, table.columns)) {
            now->said = table.said;
            table = std::move(*now);
        }
    }

    // A table that cannot be written keeps its rows in memory and says so once.
    bool save(const std::string& name, Table& table) {
        if (!stored) return true;
        std::string text = textOf(table);
        std::string why;
        const local_storage::SetResult result = local_storage::set(keyOf(name), text, why);
        if (result == local_storage::SetResult::Written) {
            table.written = std::move(text);
            table.said = false;
            return true;
        }
        if (!table.said)
            error(name + ": cannot write (" +
                  (result == local_storage::SetResult::Full ? "the browser's storage is full: " : "") + why +
                  "); its rows are kept in memory only");
        table.said = true;
        return false;
    }
};

RecordDatabase::RecordDatabase(Log& log) : impl_(std::make_unique<Impl>(log)) {}

RecordDatabase::~RecordDatabase() { close(); }

bool RecordDatabase::open(const std::string& path) {
    std::lock_guard lock(impl_->mutex);
    impl_->tables.clear();
    impl_->open = true;
    impl_->stored = !path.empty() && local_storage::available();
    if (!path.empty() && !impl_->stored)
        impl_->log.error("records: localStorage: cannot be used (" + local_storage::lastError() +
                         "); using memory only");
    return true;
}

void RecordDatabase::close() {
    std::lock_guard lock(impl_->mutex);
    impl_->tables.clear();
    impl_->open = false;
}

bool RecordDatabase::isOpen() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->open;
}

bool RecordDatabase::createTable(const std::string& table, const std::vector<Column>& columns) {
    std::lock_guard lock(impl_->mutex);
    if (!impl_->open) return false;
    if (const std::string problem = record_rules::tableProblem(table, columns); !problem.empty()) {
        impl_->error(problem);
        return false;
    }
    if (Impl::Table* existing = impl_->find(table)) {
        if (sameColumns(existing->columns, columns)) return true;
        impl_->error(table + ": the storage already has this table with other columns");
        return false;
    }
    Impl::Table& fresh = impl_->tables[table];
    fresh.columns = columns;
    impl_->save(table, fresh);
    return true;
}

bool RecordDatabase::insert(const std::string& table, const RecordRow& row) {
    std::lock_guard lock(impl_->mutex);
    if (!impl_->open) return false;
    Impl::Table* t = impl_->find(table);
    if (!t) {
        impl_->error("no table \"" + table + "\"");
        return false;
    }
    if (const std::string problem = record_rules::rowProblem(table, t->columns, row); !problem.empty()) {
        impl_->error(problem);
        return false;
    }
    impl_->catchUp(table, *t);
    RecordRow stored;
    for (std::size_t i = 0; i < row.size(); ++i) {
        const auto* n = std::get_if<std::int64_t>(&row[i]);
        stored.push_back(n && t->columns[i].type == ColumnType::Real ? RecordValue{static_cast<double>(*n)} : row[i]);
    }
    t->rows.push_back(std::move(stored));
    if (t->rows.size() > kMaxRows) t->rows.pop_front();
    // A row the storage refused is still kept (in memory): the insert itself worked.
    impl_->save(table, *t);
    return true;
}

// Each row is its own write here already; the storage has no transactions to share.
bool RecordDatabase::insertAll(const std::vector<std::pair<std::string, RecordRow>>& rows) {
    bool all = true;
    for (const auto& [table, row] : rows) all = insert(table, row) && all;
    return all;
}

std::vector<RecordRow> RecordDatabase::readAll(const std::string& table) const {
    std::lock_guard lock(impl_->mutex);
    if (!impl_->open) return {};
    Impl::Table* t = impl_->find(table);
    if (!t) return {};
    impl_->catchUp(table, *t);
    return {t->rows.begin(), t->rows.end()};
}

std::size_t RecordDatabase::rowCount(const std::string& table) const { return readAll(table).size(); }

}  // namespace engine
