// Append-only typed rows in a SQLite file: the local stand-ins (analytics) record their events
// here. Tables are created from a column list; rows are inserted through prepared statements
// with bound values. Thread-safe: stand-ins write from worker threads.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

class Log;

enum class ColumnType { Integer, Real, Text };

struct Column {
    std::string name;  ///< letters, digits and '_', not starting with a digit
    ColumnType type = ColumnType::Text;
};

/// One cell: an integer, a real or a text (null reads back as an empty text).
using RecordValue = std::variant<std::int64_t, double, std::string>;
using RecordRow = std::vector<RecordValue>;

class RecordDatabase {
  public:
    /// Errors go to `log` as one line each; the log must outlive the database.
    explicit RecordDatabase(Log& log);
    ~RecordDatabase();
    RecordDatabase(const RecordDatabase&) = delete;
    RecordDatabase& operator=(const RecordDatabase&) = delete;

    /// Opens (or creates) the file; empty path = in memory. A file that is not a database is
    /// moved aside (`<path>.corrupt-<n>`) and a fresh one is created. False if nothing opened.
    bool open(const std::string& path);
    void close();
    bool isOpen() const;

    /// Creates the table when missing. Names outside [A-Za-z_][A-Za-z0-9_]* are refused.
    bool createTable(const std::string& table, const std::vector<Column>& columns);
    /// Appends one row; values in column order, each of its column's type (an integer is
    /// accepted for a real column).
    bool insert(const std::string& table, const RecordRow& row);
    /// insert() of each row in turn, all in one transaction: the rows land together (a refused
    /// row is told and left out, as by insert), at the cost of one write instead of one each.
    /// False when any row was refused.
    bool insertAll(const std::vector<std::pair<std::string, RecordRow>>& rows);
    /// Every row in insertion order (for tests and tools).
    std::vector<RecordRow> readAll(const std::string& table) const;
    std::size_t rowCount(const std::string& table) const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

/// True for a plain SQL identifier, the only kind of table or column name we ever put in SQL.
bool isPlainIdentifier(const std::string& name);

}  // namespace engine
