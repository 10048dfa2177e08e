// The key-value store: a map in memory, written to the build's medium by flush() as one change set.
#include "engine/store/Store.h"

#include "engine/log/Log.h"
#include "engine/store/StoreCore.h"

namespace engine {

namespace store_detail {

// Serves reads and writes from values in memory and hands the changes to a medium on flush.
// Setters and deletes edit the core's maps and mark the key dirty or set clearAll; flush passes
// the core to the medium and resets those marks only once the write went through. The `said` flag
// limits problems to one error line until a write succeeds, while `reason` keeps the current cause
// for callers to ask about.
void StoreCore::tell(const std::string& line) {
    if (said) return;
    said = true;
    log.error("store: " + where + ": " + line);
}

// The reason is replaced on each refusal even when tell stays quiet: if a second flush fails for
// another cause, nothing more is logged but notSavedReason() gives the new one.
bool StoreCore::refuse(const std::string& why) {
    reason = why;
    tell(why + "; progress will not be saved until it can be written");
    return false;
}

}  // namespace store_detail

struct Store::Impl {
    // Declared before the medium, which is opened with it, so the core is built first and
    // destroyed last.
    store_detail::StoreCore core;
    std::unique_ptr<store_detail::StoreMedium> medium;

    Impl(Log& log, std::string path) : core(log, std::move(path)) {
        // Reads core.path because the parameter has been moved from by now.
        if (!core.path.empty()) medium = store_detail::openStoreMedium(core);
    }

    bool flush() {
        if (!medium) {
            // Without a medium the marks have no reader, and clearing them keeps the dirty set
            // from growing.
            core.dirty.clear();
            core.clearAll = false;
            return true;
        }
        switch (medium->write(core)) {
            case store_detail::WriteResult::Refused:
                // The marks stay as they are, so the next flush offers the same changes again.
                return false;
            case store_detail::WriteResult::Nothing:
                return true;
            case store_detail::WriteResult::Written:
                break;
        }
        core.dirty.clear();
        core.clearAll = false;
        // A reason is left only by an earlier refusal, so this line appears on recovery and not
        // after each ordinary flush.
        if (!core.reason.empty()) core.log.info("store: " + core.where + ": saving works again");
        core.reason.clear();
        core.said = false;
        return true;
    }
};

Store::Store(Log& log, std::string path) : impl_(std::make_unique<Impl>(log, std::move(path))) {}

Store::~Store() = default;

bool Store::hasKey(const std::string& key) const { return impl_->core.values.count(key) != 0; }

std::string Store::getString(const std::string& key, const std::string& fallback) const {
    const auto it = impl_->core.values.find(key);
    if (it == impl_->core.values.end()) return fallback;
    // The stored type decides, with no conversion: a key holding the integer 7 gives the fallback
    // here, while rawText gives "7".
    const auto* s = std::get_if<std::string>(&it->second);
    return s ? *s : fallback;
}

std::optional<std::string> Store::rawText(const std::string& key) const {
    const store_detail::StoreCore& core = impl_->core;
    if (const auto it = core.values.find(key); it != core.values.end()) {
        if (const auto* i = std::get_if<std::int32_t>(&it->second)) return std::to_string(*i);
        return std::get<std::string>(it->second);
    }
    if (const auto it = core.foreign.find(key); it != core.foreign.end()) return it->second;
    return std::nullopt;
}

void Store::setString(const std::string& key, std::string value) {
    // The new value replaces any form the store does not use, so the key does not stand in both
    // maps.
    impl_->core.foreign.erase(key);
    impl_->core.values[key] = std::move(value);
    impl_->core.dirty.insert(key);
}

std::int32_t Store::getInt(const std::string& key, std::int32_t fallback) const {
    const auto it = impl_->core.values.find(key);
    if (it == impl_->core.values.end()) return fallback;
    const auto* i = std::get_if<std::int32_t>(&it->second);
    return i ? *i : fallback;
}

void Store::setInt(const std::string& key, std::int32_t value) {
    impl_->core.foreign.erase(key);
    impl_->core.values[key] = value;
    impl_->core.dirty.insert(key);
}

void Store::deleteKey(const std::string& key) {
    const bool held = impl_->core.values.erase(key) != 0;
    // The erase stands on the left of the || so that it runs even when the key was held in values.
    // A dirty key found in neither map records a deletion; a key that was in neither to begin with
    // is not marked.
    if (impl_->core.foreign.erase(key) != 0 || held) impl_->core.dirty.insert(key);
}

void Store::deleteAll() {
    impl_->core.values.clear();
    impl_->core.foreign.clear();
    // clearAll covers the earlier changes, so their marks go. Setting a, deleting all and then
    // setting b leaves clearAll with only b dirty.
    impl_->core.dirty.clear();
    impl_->core.clearAll = true;
}

bool Store::flush() { return impl_->flush(); }

std::size_t Store::keyCount() const { return impl_->core.values.size(); }

std::vector<StoreEntry> Store::entries() const {
    std::vector<StoreEntry> out;
    // Foreign values are left out here, as they are from keyCount().
    for (const auto& [key, value] : impl_->core.values) {
        StoreEntry e{key, std::nullopt, {}};
        if (const auto* n = std::get_if<std::int32_t>(&value))
            e.number = *n;
        else
            e.text = std::get<std::string>(value);
        out.push_back(std::move(e));
    }
    return out;
}

const std::string& Store::path() const { return impl_->core.path; }

const std::string& Store::notSavedReason() const { return impl_->core.reason; }

}  // namespace engine
