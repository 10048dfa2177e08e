// Internal to engine/store: the checks every record database makes before it touches its
// medium, so the desktop file and the browser's storage refuse the same things in the same words.
#pragma once

#include <string>
#include <vector>

#include "engine/store/RecordDatabase.h"

namespace engine::record_rules {

/// Why `table` with `columns` cannot be created (names, an empty column list); empty when it can.
std::string tableProblem(const std::string& table, const std::vector<Column>& columns);
/// Why `row` does not fit `columns` (its length, a value of the wrong type); empty when it fits.
/// An integer fits a real column.
std::string rowProblem(const std::string& table, const std::vector<Column>& columns, const RecordRow& row);
/// The declared type of a column, as in the file: "INTEGER", "REAL", "TEXT".
const char* typeName(ColumnType type);
ColumnType typeFromDeclaration(const std::string& declared);

}  // namespace engine::record_rules
