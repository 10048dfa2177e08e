/*
 * Stores each analytics call as one row plus one row per parameter, and joins them again when they
 * are read back. The sequence number taken in Record() ties the two tables together, and the
 * constructor moves the counter past stored rows before the first call is written. Of() creates
 * one recorder per world on first use and hands out shared ownership. Writing and reading hold the
 * same mutex for the whole database access.
 */
#include "game/framework/sdk/AnalyticsRecorder.h"

#include <map>

#include "engine/log/Log.h"
#include "engine/scene/World.h"
#include "engine/store/RecordDatabase.h"

namespace NLX::Sdk {

namespace {

struct RecorderSlot {
    std::shared_ptr<AnalyticsRecorder> recorder;
};

// The column order is a contract: Record() fills rows by position and Calls() reads them by index,
// so a change here must be made in both. The same holds for kParams.
const std::vector<engine::Column> kCalls = {
    {"seq", engine::ColumnType::Integer}, {"provider", engine::ColumnType::Text},
    {"kind", engine::ColumnType::Text},   {"name", engine::ColumnType::Text},
    {"value", engine::ColumnType::Text},  {"param_count", engine::ColumnType::Integer},
};
// A parameter uses one of the three value columns, named by its type; the other two hold zero or
// an empty string.
const std::vector<engine::Column> kParams = {
    {"call_seq", engine::ColumnType::Integer},  {"position", engine::ColumnType::Integer},
    {"key", engine::ColumnType::Text},          {"type", engine::ColumnType::Text},
    {"int_value", engine::ColumnType::Integer}, {"real_value", engine::ColumnType::Real},
    {"text_value", engine::ColumnType::Text},
};

// Takes either numeric kind; a double loses its fraction, so 2.9 becomes 2. Text or any other kind
// gives 0.
std::int64_t AsInt(const engine::RecordValue& v) {
    if (auto* i = std::get_if<std::int64_t>(&v)) return *i;
    if (auto* d = std::get_if<double>(&v)) return static_cast<std::int64_t>(*d);
    return 0;
}
// Widens an integer, so a value handed back as 3 still reads as 3.0.
double AsReal(const engine::RecordValue& v) {
    if (auto* d = std::get_if<double>(&v)) return *d;
    if (auto* i = std::get_if<std::int64_t>(&v)) return static_cast<double>(*i);
    return 0.0;
}
std::string AsText(const engine::RecordValue& v) {
    if (auto* s = std::get_if<std::string>(&v)) return *s;
    return {};
}

}  // namespace

std::shared_ptr<AnalyticsRecorder> AnalyticsRecorder::Of(engine::World& world) {
    RecorderSlot& slot = world.state<RecorderSlot>();
    if (!slot.recorder) {
        const std::string& dir = world.config().dataDir;
        slot.recorder =
            std::make_shared<AnalyticsRecorder>(world.log(), dir.empty() ? std::string() : dir + "/" + kFileName);
    }
    return slot.recorder;
}

// The checks stop at the first failure, which is logged; the object still exists then, with its
// numbering at 1. Otherwise the counter ends one past the highest stored number: rows 1, 2 and 7
// make the next call 8.
AnalyticsRecorder::AnalyticsRecorder(engine::Log& log, const std::string& path)
    : path_(path), db_(std::make_unique<engine::RecordDatabase>(log)) {
    if (!db_->open(path) || !db_->createTable("calls", kCalls) || !db_->createTable("params", kParams)) {
        log.error("analytics stand-in: could not open " +
                  (path.empty() ? std::string("the in-memory database") : path));
        return;
    }
    // Continue the numbering of an existing file.
    for (const engine::RecordRow& row : db_->readAll("calls"))
        if (!row.empty()) nextSeq_ = std::max(nextSeq_, AsInt(row[0]) + 1);
}

AnalyticsRecorder::~AnalyticsRecorder() = default;

void AnalyticsRecorder::Record(const std::string& provider, const std::string& kind, const std::string& name,
                               const std::string& value, const std::vector<Parameter>& params) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Taken under the lock, so two threads cannot get the same number and the numbers follow the
    // order in which calls are recorded.
    const std::int64_t seq = nextSeq_++;
    // A call and its parameters land together, in one write.
    std::vector<std::pair<std::string, engine::RecordRow>> rows;
    rows.reserve(params.size() + 1);
    rows.emplace_back("calls",
                      engine::RecordRow{seq, provider, kind, name, value, static_cast<std::int64_t>(params.size())});
    std::int64_t position = 0;
    for (const Parameter& p : params) {
        // These three values plus the four added by the branch below make up the seven columns of
        // kParams. Positions start at 0 for each call.
        engine::RecordRow row{seq, position++, p.key};
        if (auto* i = std::get_if<std::int64_t>(&p.value))
            row.insert(row.end(), {std::string("int64"), *i, 0.0, std::string()});
        else if (auto* d = std::get_if<double>(&p.value))
            row.insert(row.end(), {std::string("double"), std::int64_t{0}, *d, std::string()});
        else
            row.insert(row.end(), {std::string("string"), std::int64_t{0}, 0.0, std::get<std::string>(p.value)});
        rows.emplace_back("params", std::move(row));
    }
    db_->insertAll(rows);
}

std::vector<RecordedCall> AnalyticsRecorder::Calls() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<RecordedCall> calls;
    std::map<std::int64_t, std::size_t> bySeq;
    for (const engine::RecordRow& row : db_->readAll("calls")) {
        // Columns are read by index below, so a row that is too short is skipped rather than read
        // past its end.
        if (row.size() < kCalls.size()) continue;
        RecordedCall c;
        c.seq = AsInt(row[0]);
        c.provider = AsText(row[1]);
        c.kind = AsText(row[2]);
        c.name = AsText(row[3]);
        c.value = AsText(row[4]);
        // Remembers an index and not a pointer, because the vector may move its elements as it
        // grows.
        bySeq[c.seq] = calls.size();
        calls.push_back(std::move(c));
    }
    for (const engine::RecordRow& row : db_->readAll("params")) {
        if (row.size() < kParams.size()) continue;
        auto it = bySeq.find(AsInt(row[0]));
        // A parameter whose call was not read above has nowhere to go and is dropped.
        if (it == bySeq.end()) continue;
        Parameter p;
        p.key = AsText(row[2]);
        const std::string type = AsText(row[3]);
        // Mirrors the type names written by Record(); any other name is read as text.
        if (type == "int64")
            p.value = AsInt(row[4]);
        else if (type == "double")
            p.value = AsReal(row[5]);
        else
            p.value = AsText(row[6]);
        // Parameters keep the order in which the database returns them; the position column is not
        // consulted here.
        calls[it->second].params.push_back(std::move(p));
    }
    return calls;
}

// Takes no lock itself: Calls() already does, and the mutex is not recursive, so holding it here
// would deadlock. The list is a temporary of this function, so its elements can be moved out.
std::vector<RecordedCall> AnalyticsRecorder::Calls(const std::string& provider) const {
    std::vector<RecordedCall> out;
    for (RecordedCall& c : Calls())
        if (c.provider == provider) out.push_back(std::move(c));
    return out;
}

}  // namespace NLX::Sdk
