// The store and the record database on the browser's local storage, run under node with the
// storage stood in by tests/web/local-storage-polyfill.js: values round trip by type, a flush
// cut short anywhere leaves the old or the new change set whole, a full storage is the full
// disk, one tab owns the store, and values or tables that do not read are kept, not lost.
#include <emscripten.h>
#include <emscripten/eventloop.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/store/RecordDatabase.h"
#include "engine/store/Store.h"
#include "engine/store/web/LocalStorage.h"

using namespace engine;

namespace {

int failures = 0;
std::string current;

#define CHECK(cond)                                                                          \
    do {                                                                                     \
        if (!(cond)) {                                                                       \
            ++failures;                                                                      \
            std::printf("FAIL %s: %s:%d: %s\n", current.c_str(), __FILE__, __LINE__, #cond); \
        }                                                                                    \
    } while (0)

const std::string kPath = "/data/store.sqlite3";

void resetStorage() {
    EM_ASM({ hexhordeTestStorage.reset(); });
}
void setQuota(int units) {
    EM_ASM({ hexhordeTestStorage.control.quota = $0 < 0 ? null : $0; }, units);
}
void setWritesLeft(int n) {
    EM_ASM({ hexhordeTestStorage.control.writesLeft = $0 < 0 ? null : $0; }, n);
}
int storageUsed() {
    return EM_ASM_INT({ return hexhordeTestStorage.used(); });
}
double now() {
    return EM_ASM_DOUBLE({ return Date.now(); });
}
void dispatch(const char* type, bool persisted = false) {
    EM_ASM({ hexhordeTestStorage.dispatch(UTF8ToString($0), 'hexhorde.lock', $1); }, type, persisted);
}

std::optional<std::string> raw(const std::string& key) { return local_storage::get(key); }
void putRaw(const std::string& key, const std::string& value) {
    std::string error;
    local_storage::set(key, value, error);
}

// Every key the store itself keeps, with its stored text.
std::map<std::string, std::string> storeKeys() {
    std::map<std::string, std::string> out;
    for (const std::string& key : local_storage::keys("hexhorde.store.")) out[key] = *raw(key);
    return out;
}

void putLock(const std::string& owner, double beat) {
    putRaw("hexhorde.lock", Json{{"owner", owner}, {"beat", beat}}.dump());
}

std::vector<StoreEntry> reopened() {
    Log log;
    Store store(log, kPath);
    return store.entries();
}

void run(const char* name, const std::function<void()>& test) {
    current = name;
    resetStorage();
    test();
}

void valuesRoundTripByType() {
    const std::vector<StoreEntry> values = {
        {"sound", 1, {}},
        {"min", INT32_MIN, {}},
        {"max", INT32_MAX, {}},
        {"zero", 0, {}},
        {"digits", std::nullopt, "42"},  // a text that reads as a number stays a text
        {"coded", std::nullopt, "i12"},  // and one that looks like a coded integer too
        {"empty", std::nullopt, ""},
        {"unicode", std::nullopt, "n\xc3\xa9ige \xe2\x9c\x93"},
        {"nul", std::nullopt, std::string("a\0b", 3)},
        {"~tilde", std::nullopt, "a key of the store's own form"},
        {"gamedata", std::nullopt, R"({"level":3,"gold":120})"},
    };
    Log log;
    {
        Store store(log, kPath);
        for (const StoreEntry& e : values) {
            if (e.number)
                store.setInt(e.key, *e.number);
            else
                store.setString(e.key, e.text);
        }
        store.setInt("gone", 5);
        CHECK(store.flush());
        store.deleteKey("gone");
        CHECK(store.flush());
    }
    std::vector<StoreEntry> expected = values;
    std::sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) { return a.key < b.key; });
    CHECK(reopened() == expected);
    CHECK(raw("hexhorde.store.sound") == "i1");
    CHECK(raw("hexhorde.store.digits") == "s42");
    CHECK(raw("hexhorde.store.~~tilde").has_value());
    CHECK(!raw("hexhorde.store.gone"));
    CHECK(!raw("hexhorde.store.~journal"));
    CHECK(log.errorCount() == 0);

    // Clearing removes every value the store keeps and nothing of anyone else's.
    putRaw("another.app", "kept");
    {
        Store store(log, kPath);
        CHECK(store.getInt("max") == INT32_MAX);
        CHECK(store.getString("digits") == "42" && store.getInt("digits", -7) == -7);
        store.deleteAll();
        store.setInt("after", 9);
        CHECK(store.flush());
    }
    CHECK((storeKeys() == std::map<std::string, std::string>{{"hexhorde.store.after", "i9"}}));
    CHECK(raw("another.app") == "kept");
}

// Cut after every number of writes a flush makes: what the next start reads is always the
// whole old change set or the whole new one, and some cuts do leave the storage torn.
void tornFlushIsWholeAfterRestart() {
    const std::vector<StoreEntry> before = {{"a", 1, {}}, {"b", std::nullopt, "x"}, {"c", 3, {}}};
    const std::vector<StoreEntry> after = {{"a", 2, {}}, {"b", std::nullopt, "y"}, {"d", 4, {}}};
    const std::map<std::string, std::string> beforeStored = {
        {"hexhorde.store.a", "i1"}, {"hexhorde.store.b", "sx"}, {"hexhorde.store.c", "i3"}};
    const std::map<std::string, std::string> afterStored = {
        {"hexhorde.store.a", "i2"}, {"hexhorde.store.b", "sy"}, {"hexhorde.store.d", "i4"}};
    bool sawTorn = false;
    bool sawNew = false;
    for (const bool clear : {false, true}) {
        for (int cut = 0; cut < 12; ++cut) {
            resetStorage();
            Log log;
            {
                Store store(log, kPath);
                store.setInt("a", 1);
                store.setString("b", "x");
                store.setInt("c", 3);
                CHECK(store.flush());
                if (clear) store.deleteAll();
                store.setInt("a", 2);
                store.setString("b", "y");
                store.deleteKey("c");
                store.setInt("d", 4);
                setWritesLeft(cut);
                const bool flushed = store.flush();
                std::map<std::string, std::string> stored = storeKeys();
                const bool journal = stored.erase("hexhorde.store.~journal") != 0;
                if (flushed) CHECK(!journal && stored == afterStored);
                if (!journal) CHECK(stored == beforeStored || stored == afterStored);
                if (journal && stored != beforeStored && stored != afterStored) sawTorn = true;
                setWritesLeft(-1);
                // Another tab opening meanwhile reads the change set whole and leaves the
                // journal to the owner.
                Log readerLog;
                Store reader(readerLog, kPath);
                CHECK(reader.entries() == (flushed || journal ? after : before));
                CHECK(raw("hexhorde.store.~journal").has_value() == journal);
            }
            const std::vector<StoreEntry> read = reopened();
            CHECK(read == before || read == after);
            if (read == after) sawNew = true;
            CHECK(!raw("hexhorde.store.~journal"));
            CHECK(reopened() == read);  // the recovery was written, not only read
        }
    }
    CHECK(sawTorn);
    CHECK(sawNew);
}

void fullStorageIsNotSavedAndRetried() {
    Log log;
    Store store(log, kPath);
    store.setInt("level", 1);
    CHECK(store.flush());
    const std::string big(4000, 'g');
    for (const int room : {1000, 6000}) {  // the journal does not fit; it fits but the value does not
        setQuota(storageUsed() + room);
        store.setString("big", big);
        store.setInt("level", 2);
        CHECK(!store.flush());
        CHECK(!store.flush());
        CHECK(store.notSavedReason().find("storage is full") != std::string::npos);
        CHECK(log.count("progress will not be saved until it can be written") == 1);
        CHECK(store.getString("big") == big && store.getInt("level") == 2);
        CHECK(!raw("hexhorde.store.big"));
        setQuota(-1);
        CHECK(store.flush());
        CHECK(store.notSavedReason().empty());
        CHECK(log.count("saving works again") == 1);
        CHECK(raw("hexhorde.store.big") == "s" + big && raw("hexhorde.store.level") == "i2");
        CHECK(!raw("hexhorde.store.~journal"));
        store.deleteKey("big");
        CHECK(store.flush());
        log.clear();
    }

    // So full that not even the lock can be written at the start: the same, until it can.
    resetStorage();
    putRaw("another.app", std::string(100, 'x'));
    setQuota(storageUsed());
    Log startLog;
    Store full(startLog, kPath);
    full.setInt("level", 3);
    CHECK(!full.flush() && !full.flush());
    CHECK(startLog.count("the browser's storage is full") == 1);
    CHECK(!startLog.contains("another tab"));
    setQuota(-1);
    CHECK(full.flush());
    CHECK(raw("hexhorde.store.level") == "i3");
}

void oneTabOwnsTheStore() {
    Log first;
    Log second;
    Store owner(first, kPath);
    owner.setInt("level", 4);
    CHECK(owner.flush());
    {
        Store reader(second, kPath);
        CHECK(second.count("another tab is using this game's storage; this one reads it and will not save progress") ==
              1);
        CHECK(reader.getInt("level") == 4);
        reader.setInt("level", 1);
        CHECK(!reader.flush());
        CHECK(raw("hexhorde.store.level") == "i4");
        owner.setInt("level", 5);
        CHECK(owner.flush());
    }
    CHECK(raw("hexhorde.store.level") == "i5");
    CHECK(second.count("another tab") == 1);  // said once, not at every flush

    // The lock's age decides: a beat within the stale time is a live tab, an older one (or one
    // from the far future, a clock set back) is a tab gone.
    struct Case {
        double age;
        bool owns;
    };
    for (const Case c : {Case{1000, false}, Case{4000, false}, Case{6000, true}, Case{-60000, true}}) {
        resetStorage();
        putLock("tab-elsewhere", now() - c.age);
        Log log;
        Store store(log, kPath);
        store.setInt("k", 1);
        CHECK(store.flush() == c.owns);
        CHECK(log.contains("another tab is using") == !c.owns);
        if (c.owns) CHECK(Json::parse(*raw("hexhorde.lock"))["owner"] != "tab-elsewhere");
    }

    // A tab whose beat went stale (frozen in the background) loses the store to the next one,
    // and never writes again, even after that one has gone.
    resetStorage();
    Log oldLog;
    Log newLog;
    auto frozen = std::make_unique<Store>(oldLog, kPath);
    Json lock = Json::parse(*raw("hexhorde.lock"));
    putLock(lock["owner"].get<std::string>(), now() - 10000);
    {
        Store next(newLog, kPath);
        CHECK(!newLog.contains("another tab"));
        next.setInt("level", 8);
        CHECK(next.flush());
        frozen->setInt("level", 3);
        CHECK(!frozen->flush());
        CHECK(oldLog.count("another tab took over this game's storage") == 1);
    }
    frozen->setInt("level", 3);
    CHECK(!frozen->flush());
    CHECK(raw("hexhorde.store.level") == "i8");
    frozen.reset();
    // A tab that closes frees the lock at once: the next start owns the store.
    Log later;
    Store again(later, kPath);
    again.setInt("level", 9);
    CHECK(again.flush());
    CHECK(!later.contains("another tab"));
}

void damagedValuesAreKept() {
    const std::map<std::string, std::string> damaged = {
        {"gamedata", R"({"level":3})"},  // no type mark
        {"count", "i12x"},
        {"wide", "i99999999999"},
        {"blank", ""},
    };
    for (const auto& [key, text] : damaged) putRaw("hexhorde.store." + key, text);
    putRaw("hexhorde.store.fine", "i7");
    Log log;
    {
        Store store(log, kPath);
        CHECK(store.getInt("fine") == 7);
        for (const auto& [key, text] : damaged) {
            CHECK(!store.hasKey(key));
            CHECK(store.rawText(key) == text);
            CHECK(log.count("hexhorde.store." + key + ": value does not decode") == 1);
        }
        store.setInt("fine", 8);
        CHECK(store.flush());
        for (const auto& [key, text] : damaged) CHECK(raw("hexhorde.store." + key) == text);  // untouched
        store.setString("gamedata", R"({"level":4})");
        store.deleteKey("count");
        CHECK(store.flush());
    }
    CHECK(raw("hexhorde.store.gamedata") == R"(s{"level":4})");
    CHECK(!raw("hexhorde.store.count"));

    // A journal that does not read was never written whole by a store: it is moved aside and
    // the stored values stand.
    for (const std::string& journal :
         {std::string("{\"clear\":true,"), std::string(R"({"clear":false,"set":{"a":"q"},"delete":[]})")}) {
        resetStorage();
        putRaw("hexhorde.store.a", "i1");
        putRaw("hexhorde.store.~journal.corrupt-1", "older");
        putRaw("hexhorde.store.~journal", journal);
        Log journalLog;
        Store store(journalLog, kPath);
        CHECK(store.getInt("a") == 1);
        CHECK(journalLog.count("hexhorde.store.~journal: not a change set") == 1);
        CHECK(journalLog.contains("moved it aside to hexhorde.store.~journal.corrupt-2"));
        CHECK(raw("hexhorde.store.~journal.corrupt-2") == journal);
        CHECK(!raw("hexhorde.store.~journal"));
    }
}

void recordsAreBoundedTypedLists() {
    const std::vector<Column> columns = {
        {"seq", ColumnType::Integer}, {"value", ColumnType::Real}, {"name", ColumnType::Text}};
    Log log;
    {
        RecordDatabase db(log);
        CHECK(db.open("/data/analytics.sqlite3"));
        CHECK(db.createTable("calls", columns));
        CHECK(db.insert("calls", {std::int64_t{1}, 2.5, std::string("a")}));
        CHECK(db.insert("calls", {std::int64_t{INT64_MIN}, std::int64_t{3}, std::string("")}));
        CHECK(!db.insert("calls", {std::string("x"), 1.0, std::string("b")}));
        CHECK(log.contains("calls: seq: value of the wrong type"));
        CHECK(!db.insert("calls", {std::int64_t{1}}));
        CHECK(!db.createTable("bad-name", columns));
    }
    {
        RecordDatabase db(log);
        CHECK(db.open("/data/analytics.sqlite3"));
        // Read before this run declares it, as a table an earlier run made.
        const std::vector<RecordRow> rows = db.readAll("calls");
        CHECK((rows == std::vector<RecordRow>{{std::int64_t{1}, 2.5, std::string("a")},
                                              {std::int64_t{INT64_MIN}, 3.0, std::string("")}}));
        CHECK(!db.createTable("calls", {{"seq", ColumnType::Text}}));
        CHECK(log.contains("calls: the storage already has this table with other columns"));
        CHECK(db.createTable("calls", columns));
        for (int i = 0; i < 2003; ++i) db.insert("calls", {std::int64_t{i}, 0.0, std::string("n")});
        const std::vector<RecordRow> kept = db.readAll("calls");
        CHECK(kept.size() == 2000);
        CHECK(kept.front().front() == RecordValue{std::int64_t{3}});
        CHECK(kept.back().front() == RecordValue{std::int64_t{2002}});
    }
    // A second tab's rows are read back before this one appends.
    {
        RecordDatabase one(log);
        RecordDatabase two(log);
        one.open("x");
        two.open("x");
        CHECK(one.createTable("events", {{"n", ColumnType::Integer}}) &&
              two.createTable("events", {{"n", ColumnType::Integer}}));
        CHECK(one.insert("events", {std::int64_t{1}}));
        CHECK(two.insert("events", {std::int64_t{2}}));
        CHECK(one.insert("events", {std::int64_t{3}}));
        RecordDatabase three(log);
        three.open("x");
        CHECK(three.rowCount("events") == 3);
    }
    // A full storage keeps rows in memory and says so once; a table text that does not read is
    // moved aside.
    {
        log.clear();
        RecordDatabase db(log);
        db.open("x");
        CHECK(db.createTable("events", {{"n", ColumnType::Integer}}));
        setQuota(storageUsed());
        CHECK(db.insert("events", {std::int64_t{4}}));
        CHECK(db.insert("events", {std::int64_t{5}}));
        CHECK(log.count("events: cannot write (the browser's storage is full") == 1);
        CHECK(db.rowCount("events") == 5);
        setQuota(-1);
    }
    putRaw("hexhorde.analytics.events", "[1,2");
    {
        log.clear();
        RecordDatabase db(log);
        db.open("x");
        CHECK(db.createTable("events", {{"n", ColumnType::Integer}}));
        CHECK(log.contains("hexhorde.analytics.events: not a table"));
        CHECK(raw("hexhorde.analytics.events.corrupt-1") == "[1,2");
        CHECK(db.rowCount("events") == 0);
    }
    // No path: memory only, the storage untouched.
    resetStorage();
    RecordDatabase memory(log);
    memory.open("");
    CHECK(memory.createTable("calls", columns) && memory.insert("calls", {std::int64_t{1}, 1.0, std::string()}));
    CHECK(memory.rowCount("calls") == 1);
    CHECK(local_storage::keys("hexhorde.").empty());
}

// The lock's life in the page: its beat refreshed by a timer with no flush, another tab's
// owner seen through the storage event, and the lock freed as the page goes away.
struct Heartbeat {
    Log log;
    std::unique_ptr<Store> store;
    double firstBeat = 0;
};

double beatOf() { return nlohmann::json::parse(*raw("hexhorde.lock"))["beat"].get<double>(); }

void heartbeatLater(void* data) {
    auto* h = static_cast<Heartbeat*>(data);
    current = "the lock beats, notices a new owner and is freed when the page goes";
    CHECK(beatOf() > h->firstBeat);  // the timer alone refreshed it
    const std::string mine = nlohmann::json::parse(*raw("hexhorde.lock"))["owner"].get<std::string>();
    putLock("tab-newcomer", now());
    dispatch("storage");
    putLock(mine, now());  // whatever the key says later, the store knows it was taken
    h->store->setInt("level", 2);
    CHECK(!h->store->flush());
    CHECK(h->log.count("another tab took over this game's storage") == 1);
    h->store.reset();
    CHECK(raw("hexhorde.lock").has_value());  // not this tab's to free any more

    resetStorage();
    Store page(h->log, kPath);
    CHECK(raw("hexhorde.lock").has_value());
    dispatch("pagehide", true);  // kept for the back button: still this tab's
    page.setInt("level", 3);
    CHECK(page.flush());
    dispatch("pagehide");
    CHECK(!raw("hexhorde.lock"));
    delete h;
    std::printf("%s: %d failure(s)\n", failures ? "FAILED" : "passed", failures);
    emscripten_force_exit(failures ? 1 : 0);
}

void startHeartbeat() {
    resetStorage();
    auto* h = new Heartbeat;
    h->store = std::make_unique<Store>(h->log, kPath);
    h->firstBeat = beatOf();
    emscripten_set_timeout(heartbeatLater, 1300, h);
}

}  // namespace

int main() {
    run("values round trip by type", valuesRoundTripByType);
    run("a torn flush is whole after a restart", tornFlushIsWholeAfterRestart);
    run("a full storage is not saved and retried", fullStorageIsNotSavedAndRetried);
    run("one tab owns the store", oneTabOwnsTheStore);
    run("damaged values are kept", damagedValuesAreKept);
    run("records are bounded typed lists", recordsAreBoundedTypedLists);
    startHeartbeat();  // ends the run when its timer has fired
    return 0;
}
