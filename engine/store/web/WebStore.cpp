// The store's medium in the browser: the page's local storage, one key per value.
//
// Layout (every key under the page's origin):
//   hexhorde.store.<key>        one value: "i" + a 32-bit integer in decimal, or "s" + the text.
//                               A key that itself starts with '~' is stored as "~<key>", so
//                               "hexhorde.store.~..." with a single '~' is the store's own.
//   hexhorde.store.~journal     a flush in progress: the whole change set, as JSON
//                               {"clear": bool, "set": {key: coded value}, "delete": [key]}.
//   hexhorde.store.~journal.corrupt-<n>   a journal that did not read, kept for whoever wants it.
//   hexhorde.lock               the tab that owns the store: {"owner": id, "beat": ms}.
//
// One setItem is atomic, a flush of several keys is not: a flush writes the journal first,
// applies it, then removes it, and a start that finds a journal applies it again (every step
// of it can be repeated), so a tab closed part-way never leaves half a change set. A full
// storage (the browser's quota) is the desktop's full disk: the flush fails, the values stay in
// memory, the game is told once, and every flush tries again. Texts are UTF-8 in memory and
// UTF-16 in the storage: bytes that are not UTF-8 come back replaced.
#include <charconv>
#include <map>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/log/Log.h"
#include "engine/store/StoreCore.h"
#include "engine/store/web/LocalStorage.h"

namespace engine::store_detail {

namespace {

const std::string kPrefix = "hexhorde.store.";
const std::string kJournal = kPrefix + "~journal";
// A tab whose beat is older than this has gone (closed, crashed, or frozen in the background).
constexpr int kStaleMilliseconds = 5000;
// Values that do not decode are each told at the start; past this many, the rest are counted.
constexpr std::size_t kToldBadValues = 8;

std::string storageKey(const std::string& key) { return kPrefix + (key.rfind('~', 0) == 0 ? "~" : "") + key; }

// The game's key behind a storage key of the store, or none for the store's own keys.
std::optional<std::string> gameKey(const std::string& stored) {
    std::string suffix = stored.substr(kPrefix.size());
    if (suffix.rfind("~~", 0) == 0) return suffix.substr(1);
    if (suffix.rfind('~', 0) == 0) return std::nullopt;
    return suffix;
}

std::string encode(const Value& value) {
    if (const auto* i = std::get_if<std::int32_t>(&value)) return "i" + std::to_string(*i);
    return "s" + std::get<std::string>(value);
}

// The value a stored text holds, or none with `problem` set.
std::optional<Value> decode(const std::string& coded, std::string& problem) {
    if (coded.empty()) {
        problem = "empty, without a type mark";
        return std::nullopt;
    }
    const std::string rest = coded.substr(1);
    if (coded[0] == 's') return Value{rest};
    if (coded[0] == 'i') {
        std::int32_t n = 0;
        const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), n);
        // Only the form this store writes: no sign but '-', no leading zeros, nothing after.
        if (ec == std::errc() && end == rest.data() + rest.size() && std::to_string(n) == rest) return Value{n};
        problem = "an integer mark before \"" + (rest.size() > 20 ? rest.substr(0, 17) + "..." : rest) +
                  "\", which is not a 32-bit integer";
        return std::nullopt;
    }
    problem = "no type mark ('i' or 's') at its start";
    return std::nullopt;
}

struct ChangeSet {
    bool clear = false;
    std::map<std::string, Value> set;
    std::vector<std::string> erase;
};

ChangeSet changesOf(const StoreCore& core) {
    ChangeSet out;
    out.clear = core.clearAll;
    for (const std::string& key : core.dirty) {
        if (const auto it = core.values.find(key); it != core.values.end())
            out.set.emplace(key, it->second);
        else
            out.erase.push_back(key);
    }
    return out;
}

std::string journalText(const ChangeSet& changes) {
    Json set = Json::object();
    for (const auto& [key, value] : changes.set) set[key] = encode(value);
    Json erase = Json::array();
    for (const std::string& key : changes.erase) erase.push_back(key);
    return local_storage::print(Json{{"clear", changes.clear}, {"set", std::move(set)}, {"delete", std::move(erase)}});
}

std::optional<ChangeSet> readJournal(const std::string& text, std::string& problem) {
    std::optional<Json> json = local_storage::parse(text, problem);
    if (!json) return std::nullopt;
    const auto field = [&](const char* name) -> const Json* {
        const auto it = json->is_object() ? json->find(name) : json->end();
        return it == json->end() ? nullptr : &*it;
    };
    const Json* clear = field("clear");
    const Json* set = field("set");
    const Json* erase = field("delete");
    if (!clear || !clear->is_boolean() || !set || !set->is_object() || !erase || !erase->is_array()) {
        problem = "expected {\"clear\": bool, \"set\": {...}, \"delete\": [...]}";
        return std::nullopt;
    }
    ChangeSet out;
    out.clear = clear->get<bool>();
    for (const auto& [key, coded] : set->items()) {
        std::string why;
        std::optional<Value> value = coded.is_string() ? decode(coded.get<std::string>(), why) : std::nullopt;
        if (!value) {
            problem = "set." + key + ": " + (coded.is_string() ? why : "not a text");
            return std::nullopt;
        }
        out.set.emplace(key, std::move(*value));
    }
    for (const Json& key : *erase) {
        if (!key.is_string()) {
            problem = "delete: a key that is not a text";
            return std::nullopt;
        }
        out.erase.push_back(key.get<std::string>());
    }
    return out;
}

// Writes a change set into the storage; false with `error` set when the storage refuses a step
// (the journal then stays, and is applied again).
bool apply(const ChangeSet& changes, std::string& error) {
    const auto removed = [&](const std::string& key) {
        if (local_storage::remove(key)) return true;
        error = "cannot remove " + key + " (" + local_storage::lastError() + ")";
        return false;
    };
    // Deletes first: they make room for the values that follow.
    if (changes.clear)
        for (const std::string& stored : local_storage::keys(kPrefix))
            if (const std::optional<std::string> key = gameKey(stored); key && changes.set.count(*key) == 0)
                if (!removed(stored)) return false;
    for (const std::string& key : changes.erase)
        if (!removed(storageKey(key))) return false;
    for (const auto& [key, value] : changes.set) {
        std::string why;
        switch (local_storage::set(storageKey(key), encode(value), why)) {
            case local_storage::SetResult::Written:
                continue;
            case local_storage::SetResult::Full:
                error = "the browser's storage is full: " + why;
                return false;
            case local_storage::SetResult::Refused:
                error = why;
                return false;
        }
    }
    return true;
}

void overlay(const ChangeSet& changes, Values& values, Foreign& foreign) {
    if (changes.clear) {
        values.clear();
        foreign.clear();
    }
    for (const std::string& key : changes.erase) {
        values.erase(key);
        foreign.erase(key);
    }
    for (const auto& [key, value] : changes.set) {
        values[key] = value;
        foreign.erase(key);
    }
}

class WebStore final : public StoreMedium {
  public:
    explicit WebStore(StoreCore& core) : core_(core) { core_.where = "localStorage"; }

    ~WebStore() override {
        if (lock_ > 0) local_storage::releaseLock(lock_);
    }

    void open() {
        if (!local_storage::available()) {
            neverWrite_ = true;
            core_.reason = "the browser's storage cannot be used (" + local_storage::lastError() + ")";
            core_.tell(core_.reason + "; playing on with no stored values, progress will not be saved");
            return;
        }
        lock_ = local_storage::takeLock(kStaleMilliseconds);
        std::map<std::string, std::string> problems;  // storage key -> why its value does not decode
        for (const std::string& stored : local_storage::keys(kPrefix)) {
            const std::optional<std::string> key = gameKey(stored);
            const std::optional<std::string> coded = key ? local_storage::get(stored) : std::nullopt;
            if (!coded) continue;
            std::string problem;
            if (std::optional<Value> value = decode(*coded, problem)) {
                core_.values[*key] = std::move(*value);
            } else {
                // Kept as found, like a value of a form the desktop file never writes: the game
                // reads it as raw text (the player record keeps a copy it cannot read).
                core_.foreign[*key] = *coded;
                problems[*key] = std::move(problem);
            }
        }
        recoverJournal();
        std::size_t told = 0;
        for (const auto& [key, problem] : problems) {
            if (core_.foreign.count(key) == 0) continue;  // the journal replaced it
            if (told++ < kToldBadValues)
                core_.log.error("store: localStorage: " + storageKey(key) + ": value does not decode (" + problem +
                                "); kept as it is, read as raw text, until the game sets or deletes the key");
        }
        if (told > kToldBadValues)
            core_.log.error("store: localStorage: " + std::to_string(told - kToldBadValues) +
                            " more values do not decode; kept as they are");
        if (lock_ == 0)
            readOnly("another tab is using this game's storage", "; this one reads it and will not save progress");
    }

    WriteResult write(StoreCore& core) override {
        if (neverWrite_) return WriteResult::Refused;  // told once when it was found
        if (lock_ < 0) {
            lock_ = local_storage::takeLock(kStaleMilliseconds);
            if (lock_ == 0) {
                // Another tab started while this one could not write its lock: that one saves.
                readOnly("another tab is using this game's storage", "; this one will not save progress");
                return WriteResult::Refused;
            }
            if (lock_ < 0)
                return refused("cannot write (the browser's storage is full: " + local_storage::lastError() + ")");
        } else if (!local_storage::lockHeld(lock_)) {
            readOnly("another tab took over this game's storage", "; this one will not save progress from now on");
            return WriteResult::Refused;
        }
        if (core.dirty.empty() && !core.clearAll) return WriteResult::Nothing;
        const ChangeSet changes = changesOf(core);
        std::string error;
        switch (local_storage::set(kJournal, journalText(changes), error)) {
            case local_storage::SetResult::Written:
                break;
            case local_storage::SetResult::Full:
                return refused("cannot write (the browser's storage is full: " + error + ")");
            case local_storage::SetResult::Refused:
                return refused("cannot write (" + error + ")");
        }
        if (!apply(changes, error)) return refused("cannot write (" + error + ")");
        // Left in place, it would be applied again at the next start, over later flushes.
        if (!local_storage::remove(kJournal))
            return refused("cannot write (cannot remove " + kJournal + ": " + local_storage::lastError() + ")");
        return WriteResult::Written;
    }

  private:
    StoreCore& core_;
    int lock_ = 0;             ///< handle of the one-tab lock: > 0 held, 0 another tab's, < 0 not written yet
    bool neverWrite_ = false;  ///< another tab owns the storage, or there is none

    WriteResult refused(const std::string& why) {
        core_.refuse(why);
        return WriteResult::Refused;
    }

    void readOnly(const std::string& why, const std::string& consequence) {
        neverWrite_ = true;
        core_.reason = why;
        core_.said = false;
        core_.tell(why + consequence);
    }

    // A flush cut short: its whole change set is read back, and written again by the owner.
    void recoverJournal() {
        const std::optional<std::string> text = local_storage::get(kJournal);
        if (!text) return;
        std::string problem;
        const std::optional<ChangeSet> changes = readJournal(*text, problem);
        if (!changes) {
            // A journal is written whole or not at all: one that does not read was not ours.
            if (lock_ <= 0) return;  // the owner deals with it
            std::string aside;
            for (int n = 1; n < 10000 && aside.empty(); ++n)
                if (!local_storage::get(kJournal + ".corrupt-" + std::to_string(n)))
                    aside = kJournal + ".corrupt-" + std::to_string(n);
            std::string error;
            if (aside.empty() || local_storage::set(aside, *text, error) != local_storage::SetResult::Written ||
                !local_storage::remove(kJournal)) {
                core_.log.error("store: localStorage: " + kJournal + ": not a change set (" + problem +
                                "); could not move it aside, started from the values stored");
                return;
            }
            core_.log.error("store: localStorage: " + kJournal + ": not a change set (" + problem +
                            "); moved it aside to " + aside + " and started from the values stored");
            return;
        }
        overlay(*changes, core_.values, core_.foreign);
        if (lock_ == 0) return;  // read as the owner will leave it; the owner writes it
        std::string error;
        if (lock_ > 0 && apply(*changes, error) && local_storage::remove(kJournal)) return;
        // Not applied yet: the next flush writes it as its own change set.
        core_.clearAll = changes->clear;
        for (const auto& [key, value] : changes->set) core_.dirty.insert(key);
        for (const std::string& key : changes->erase) core_.dirty.insert(key);
        if (error.empty())
            error = lock_ < 0 ? "the browser's storage is full: " + local_storage::lastError()
                              : "cannot remove " + kJournal;
        core_.refuse("cannot write (" + error + ")");
    }
};

}  // namespace

std::unique_ptr<StoreMedium> openStoreMedium(StoreCore& core) {
    auto medium = std::make_unique<WebStore>(core);
    medium->open();
    return medium;
}

}  // namespace engine::store_detail
