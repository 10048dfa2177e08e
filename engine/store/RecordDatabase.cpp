#include "engine/store/RecordDatabase.h"

namespace engine {

struct RecordDatabase::Impl {
    Log& log;
};

RecordDatabase::RecordDatabase(Log& log) : impl_(new Impl{log}) {}
RecordDatabase::~RecordDatabase() = default;
bool RecordDatabase::open(const std::string&) { return false; }
void RecordDatabase::close() {}
bool RecordDatabase::isOpen() const { return false; }
bool RecordDatabase::createTable(const std::string&, const std::vector<Column>&) { return false; }
bool RecordDatabase::insert(const std::string&, const RecordRow&) { return false; }
std::vector<RecordRow> RecordDatabase::readAll(const std::string&) const { return {}; }
std::size_t RecordDatabase::rowCount(const std::string&) const { return 0; }
bool isPlainIdentifier(const std::string&) { return false; }

}  // namespace engine
