// The rules both record databases share: plain identifiers and rows that fit their columns.
#include "engine/store/RecordDatabase.h"

#include "engine/store/RecordRules.h"

namespace engine {

// Checks names and rows before they reach a database, and maps column types to and from their
// declared SQL words. The two problem functions answer with the text of the first rule broken, or
// an empty string when none is, so a caller tests for emptiness. Names must have 1 to 64
// characters. Nothing here keeps state, so calls may come in any order.
bool isPlainIdentifier(const std::string& name) {
    if (name.empty() || name.size() > 64) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
        const bool digit = c >= '0' && c <= '9';
        // A digit passes only after the first character: "a1" is accepted, "1a" is not.
        if (!letter && !(digit && i > 0)) return false;
    }
    return true;
}

namespace record_rules {

const char* typeName(ColumnType type) {
    switch (type) {
        case ColumnType::Integer:
            return "INTEGER";
        case ColumnType::Real:
            return "REAL";
        case ColumnType::Text:
            return "TEXT";
    }
    return "TEXT";
}

// The match is exact, case included: "integer" in lower case gives Text, as does any unknown word.
ColumnType typeFromDeclaration(const std::string& declared) {
    if (declared == "INTEGER") return ColumnType::Integer;
    if (declared == "REAL") return ColumnType::Real;
    return ColumnType::Text;
}

std::string tableProblem(const std::string& table, const std::vector<Column>& columns) {
    if (!isPlainIdentifier(table)) return "table name \"" + table + "\" is not a plain identifier";
    if (columns.empty()) return table + ": a table needs at least one column";
    for (const Column& column : columns)
        if (!isPlainIdentifier(column.name))
            return table + ": column name \"" + column.name + "\" is not a plain identifier";
    return {};
}

std::string rowProblem(const std::string& table, const std::vector<Column>& columns, const RecordRow& row) {
    if (row.size() != columns.size())
        return table + ": a row of " + std::to_string(row.size()) + " values for " + std::to_string(columns.size()) +
               " columns";
    // The lengths are equal by now, so columns[i] stays in range.
    for (std::size_t i = 0; i < row.size(); ++i) {
        const ColumnType type = columns[i].type;
        // The row {5, 2.5} against two Integer columns passes the first cell and fails at the
        // second; against two Real columns both cells fit.
        const bool fits = std::holds_alternative<std::int64_t>(row[i])
                              ? type == ColumnType::Integer || type == ColumnType::Real
                          : std::holds_alternative<double>(row[i]) ? type == ColumnType::Real
                                                                   : type == ColumnType::Text;
        if (!fits) return table + ": " + columns[i].name + ": value of the wrong type";
    }
    return {};
}

}  // namespace record_rules
}  // namespace engine
