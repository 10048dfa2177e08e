// Internal to engine/store: the half of the store every platform shares (the values in memory,
// what changed since the last flush, why saving stops and the once-only line saying so) and the
// interface of the half that keeps them (a SQLite file on the desktop, the browser's storage on
// the web). The build links exactly one medium.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <variant>

namespace engine {

class Log;

namespace store_detail {

using Value = std::variant<std::int32_t, std::string>;
using Values = std::map<std::string, Value>;
/// Values of forms the store does not use, as text: readable through rawText, counted for
/// nothing else, kept where they are until their key is set or deleted.
using Foreign = std::map<std::string, std::string>;

struct StoreCore {
    Log& log;
    std::string path;
    std::string where;  ///< the place named in lines: the path, unless the medium names another
    Values values;
    Foreign foreign;
    std::set<std::string> dirty;  ///< keys set or deleted since the last flush
    bool clearAll = false;        ///< delete every stored value before writing `dirty`
    std::string reason;           ///< why changes are not reaching the medium now
    bool said = false;            ///< the reason has been told since the last successful flush

    StoreCore(Log& l, std::string p) : log(l), path(std::move(p)), where(path) {}

    /// One error line, unless one was already told since the last successful flush.
    void tell(const std::string& line);
    /// Sets the reason, tells it once with the "not saved" ending, and returns false.
    bool refuse(const std::string& why);
};

enum class WriteResult {
    Refused,  ///< nothing (or not all) reached the medium; the reason is set and told
    Nothing,  ///< there was nothing to write
    Written,  ///< the whole change set reached the medium
};

/// The medium behind a store with a path.
class StoreMedium {
  public:
    virtual ~StoreMedium() = default;
    /// Writes `core.dirty` (after deleting everything when `core.clearAll`) as one change set.
    /// Leaves the bookkeeping of a success to the caller.
    virtual WriteResult write(StoreCore& core) = 0;
};

/// Opens the medium for `core.path` (never empty) and reads what it holds into `core.values`
/// and `core.foreign`; problems found on the way are logged or told through `core`.
std::unique_ptr<StoreMedium> openStoreMedium(StoreCore& core);

}  // namespace store_detail
}  // namespace engine
