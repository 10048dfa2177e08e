// Where the analytics stand-ins write: `analytics.sqlite3` in the World's data folder (in memory
// when it has none), one row in `calls` per provider call and its typed parameters, in order, in
// `params`. Thread-safe.
//
//   calls(seq, provider, kind, name, value, param_count)
//   params(call_seq, position, key, type, int_value, real_value, text_value)   type: int64|double|string
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

namespace engine {
class Log;
class RecordDatabase;
class World;
}  // namespace engine

namespace NLX::Sdk {

using ParameterValue = std::variant<std::int64_t, double, std::string>;

struct Parameter {
    std::string key;
    ParameterValue value;
};

struct RecordedCall {
    std::int64_t seq = 0;
    std::string provider;  ///< "analytics" or "attribution"
    std::string kind;      ///< "event", "user_property" or "start"
    std::string name;
    std::string value;  ///< user properties: the value; starts: see AttributionSdk
    std::vector<Parameter> params;
};

class AnalyticsRecorder {
  public:
    static constexpr const char* kFileName = "analytics.sqlite3";

    /// The World's recorder (main thread); SDK threads keep the shared reference.
    static std::shared_ptr<AnalyticsRecorder> Of(engine::World& world);

    /// `path` empty = in memory. Errors go to `log`, which must outlive the recorder.
    AnalyticsRecorder(engine::Log& log, const std::string& path);
    ~AnalyticsRecorder();

    void Record(const std::string& provider, const std::string& kind, const std::string& name, const std::string& value,
                const std::vector<Parameter>& params);
    /// Every recorded call, read back from the database, oldest first.
    std::vector<RecordedCall> Calls() const;
    /// Only the calls of one provider.
    std::vector<RecordedCall> Calls(const std::string& provider) const;
    const std::string& Path() const { return path_; }

  private:
    mutable std::mutex mutex_;
    std::string path_;
    std::unique_ptr<engine::RecordDatabase> db_;
    std::int64_t nextSeq_ = 1;
};

}  // namespace NLX::Sdk
