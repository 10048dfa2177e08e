// The balance run's pool, its reference chain, the part files and their merge.
#include "game/bot/BalanceRun.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <thread>

#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/store/Store.h"
#include "engine/time/Clock.h"
#include "game/Game.h"
#include "game/core/DataManager.h"
#include "game/core/PlayerDataJson.h"
#include "game/ui/UIManager.h"

namespace {

// Serves both as the world's fixedDeltaTime and as the argument of every tick, so the game is
// stepped alike on a slow and a fast machine.
constexpr float kStep = 1.0f / 60.0f;
constexpr double kRunLimitSeconds = 900.0;  ///< game time one level run may take at most
// A chain link may lose and retry before it skips the level: far longer than one run.
constexpr double kLinkLimitSeconds = 20 * kRunLimitSeconds;

// Unsigned arithmetic wraps modulo 2^64, and each step can be undone, so two different inputs
// never give the same result.
std::uint64_t Mix(std::uint64_t x) {
    // splitmix64's finaliser: neighbouring inputs give unrelated seeds.
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

// For one reference seed, different levels get different seeds, because both the XOR and Mix map
// distinct values to distinct values. The reference seed is mixed first, so that neighbouring
// reference seeds do not merely swap the seeds of neighbouring levels.
std::uint64_t LinkSeed(std::uint64_t referenceSeed, int level) {
    return Mix(Mix(referenceSeed) ^ static_cast<std::uint64_t>(level + 1));
}

// Steady, so a change of the system's date cannot disturb it; only differences between two calls
// mean anything. It feeds the progress line and no result.
double WallNow() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

/// A data folder of one world, removed with it.
class RunFolder {
  public:
    // The process id keeps concurrent processes apart, and the tag keeps the worlds of one process
    // apart, so two folders alive at once need different tags. The path is emptied first because
    // an earlier process with the same id may have left files there, and a run must not start from
    // them.
    explicit RunFolder(const std::string& tag) {
        std::error_code ec;
        std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
        if (ec) temp = "/tmp";  // a $TMPDIR that is gone must not end the whole run
        path_ = (temp / ("hexhorde-balance-" + std::to_string(::getpid()) + "-" + tag)).string();
        std::filesystem::remove_all(path_, ec);
        std::filesystem::create_directories(path_, ec);
    }
    // Uses the overload that reports through ec, since an exception leaving a destructor would end
    // the process.
    ~RunFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    // Not copyable: the first copy to be destroyed would delete the folder while the other still
    // pointed at it.
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

engine::WorldConfig Config(const std::string& contentDir, const std::string& dataDir, std::uint64_t seed) {
    engine::WorldConfig c;
    c.dataDir = dataDir;
    c.contentDir = contentDir;
    c.seed = seed;
    c.headless = true;
    c.fixedDeltaTime = kStep;
    return c;
}

/// Boots the game in `world` from `record` (none = a fresh one) and attaches the bot.
AutoPlayer* Boot(engine::World& world, const std::optional<PlayerData>& record, const AutoplayOptions& options,
                 const std::function<void(engine::World&)>& beforeFirstScene = {}) {
    const std::string first = RegisterGame(world);
    // The record is stored before the first scene loads, so that whatever the scene creates can
    // already find it. Without a record the key is left unset.
    if (record) world.store().setString("gamedata", engine::toJson(*record));
    // The hook runs with the game registered and the record stored, but before any scene is
    // loaded; PlayBalanceRun starts its recorder here.
    if (beforeFirstScene) beforeFirstScene(world);
    // Null means the first scene did not load. Both callers test for it before they touch the bot.
    if (!world.scenes().loadScene(first)) return nullptr;
    return &AttachAutoPlayer(world, options);
}

/// Where a world that did not finish stood, and the last lines it wrote.
void DescribeUnfinished(engine::World& world, const std::string& what,
                        const std::function<void(const std::string&)>& print) {
    char line[256];
    // snprintf cuts the text to the buffer, so a long scene name shortens the line instead of
    // overrunning it.
    std::snprintf(line, sizeof line, "balance: %s did not finish: scene %s at %.0f s, %zu roots", what.c_str(),
                  world.scenes().activeSceneName().c_str(), world.clock().timePrecise(),
                  world.rootObjects(world.persistentScene()).size());
    print(line);
    if (UIManager* ui = world.findObjectOfType<UIManager>(true))
        for (const auto& [id, canvas] : ui->UICanvas_)
            print(std::string("   screen ") + UIIDName(id).data() + " " +
                  (canvas.get() && canvas.get()->gameObject().activeInHierarchy() ? "open" : "closed"));
    const auto lines = world.log().lines();
    // The size is compared before subtracting because it is unsigned: with 2 lines, size - 3 would
    // wrap to a huge index. So 2 lines start at 0, and 10 lines start at 7.
    for (std::size_t i = lines.size() > 3 ? lines.size() - 3 : 0; i < lines.size(); ++i)
        print("balance: " + what + " did not finish: " + lines[i].text);
}

// next is also empty when the link was told to stop at its start, so the pool ends the chain in
// both cases. errorLines is filled in either way, except when the game did not boot.
struct LinkOutcome {
    std::optional<PlayerData> next;  ///< the record on reaching the next level; none when the link broke
    int errorLines = 0;
};

/// Link `level` of the chain: a campaign of that one level from `record` (none = a fresh game),
/// with the usual retries and skips. `onStart` receives the record of the level's first try;
/// with `wantNext` false the link stops there.
LinkOutcome PlayLink(int level, const std::optional<PlayerData>& record, std::uint64_t seed,
                     const std::string& contentDir, bool wantNext,
                     const std::function<void(const PlayerData&)>& onStart,
                     const std::function<void(const std::string&)>& print) {
    // Declared before the world, so it is destroyed after it: the folder must outlast the world
    // that uses it.
    RunFolder folder("chain-L" + std::to_string(level));
    engine::World world(Config(contentDir, folder.path(), seed));
    AutoplayOptions options;
    options.firstLevel = level;
    options.lastLevel = level;
    AutoPlayer* bot = Boot(world, record, options);
    LinkOutcome outcome;
    if (!bot) {
        print("balance: reference level " + std::to_string(level) + ": the game did not boot");
        return outcome;
    }
    // A link may try its level several times, and later tries can start from a changed record. The
    // flag lets only the first one through to onStart, and also ends the loop below when wantNext
    // is false.
    bool started = false;
    bot->onLevelStart = [&](const PlayerData& r) {
        if (started) return;
        started = true;
        if (onStart) onStart(r);
    };
    bot->onLevelEnd = [&](const LevelResult& r) { print("reference: " + FormatLevelResult(r)); };
    // Stops when the bot is done, when the game time is used up, or, without wantNext, after the
    // tick in which the first try began.
    while (!bot->finished() && world.clock().timePrecise() < kLinkLimitSeconds && (wantNext || !started))
        world.tick(kStep);
    outcome.errorLines = static_cast<int>(world.log().errorCount());
    if (!wantNext) return outcome;
    const DataManager* data = world.findObjectOfType<DataManager>(true);
    // A finished bot is not enough. The link counts only if the bot reports no fault and the saved
    // record stands exactly one level further: link 4 must leave a record at level 5. Anything
    // else would give the next level a wrong starting record.
    if (!bot->finished() || !bot->fault().empty() || !data || data->playerData.level != level + 1) {
        DescribeUnfinished(world, "reference level " + std::to_string(level), print);
        return outcome;
    }
    // Copied out, because the world and its DataManager end with this function.
    outcome.next = data->playerData;
    return outcome;
}

// --- part files -----------------------------------------------------------------------------------

engine::Json ResultJson(int job, const LevelResult& r) {
    engine::Json j;
    // The run number is not written, as it follows from the job: job % runs. These keys must match
    // the ones ReadBalancePart asks for, which refuses a result that lacks one.
    j["job"] = job;
    j["level"] = r.level;
    j["attempt"] = r.attempt;
    j["won"] = r.won;
    j["timedOut"] = r.timedOut;
    j["skipped"] = r.skipped;
    j["fightTime"] = r.fightTime;
    j["goldEarned"] = r.goldEarned;
    j["goldTotal"] = r.goldTotal;
    j["unitsLeft"] = r.unitsLeft;
    j["cardsUsed"] = r.cardsUsed;
    j["incomeLevel"] = r.incomeLevel;
    j["powerLevel"] = r.powerLevel;
    return j;
}

// Reads one required field. On failure it returns false and leaves a message in error that begins
// with at, the path of the enclosing entry, so calls can be chained with || and the first problem
// is the one reported.
template <class T>
bool Get(const engine::Json& object, const char* key, T& out, const std::string& at, std::string& error) {
    const auto it = object.find(key);
    if (it == object.end()) {
        error = at + key + ": missing";
        return false;
    }
    // A value of the wrong type shows up as an exception from get; it is turned into a message
    // here, and out keeps its old value.
    try {
        out = it->get<T>();
    } catch (const std::exception&) {
        error = at + key + ": expected " + (std::is_same_v<T, bool> ? "true or false" : "a number") + ", found " +
                it->type_name();
        return false;
    }
    return true;
}

}  // namespace

// Depends on level and run alone, so a run is seeded the same whichever shard or thread plays it.
// Level 2, run 3 gives 3000009 + 23757 + 17 = 3023783. Both factors are prime, so two runs can
// share a seed only if their run numbers differ by a multiple of 1000003.
std::uint64_t BalanceRunSeed(int level, int run) {
    // Seeds that differ per run and never repeat a chain link's.
    return 1000003ull * static_cast<std::uint64_t>(level + 1) + 7919ull * static_cast<std::uint64_t>(run) + 17;
}

LevelResult PlayBalanceRun(const BalanceRunOrder& order, const std::string& contentDir, const std::string& dataDir,
                           const std::function<void(const std::string&)>& print, int* errorLines,
                           const BalanceRecorder* recorder) {
    engine::World world(Config(contentDir, dataDir, order.seed));
    AutoplayOptions options;
    options.firstLevel = order.level;
    options.lastLevel = order.level;
    // These three settings differ from a chain link, which keeps the defaults: a measured run
    // yields one result, not a campaign with retries.
    options.singleLevel = true;
    options.skipAfterLosses = 0;
    options.skipAfterStuck = 0;
    // Every run is recorded (in memory, cheap); only a lost or unfinished one keeps its file.
    const bool recording = recorder && *recorder && !order.recordPath.empty();
    AutoPlayer* bot = Boot(world, order.record, options, [&](engine::World& w) {
        if (recording) recorder->start(w, options);
    });
    while (bot && !bot->finished() && world.clock().timePrecise() < kRunLimitSeconds) world.tick(kStep);
    LevelResult r;
    if (bot && bot->finished() && !bot->results().empty()) {
        r = bot->results().front();
    } else {
        // Reached when the game did not boot, ran out of game time or gave no result. The run
        // still returns a result, marked timedOut and carrying its level, so its job is not left
        // without an entry.
        r.level = order.level;
        r.timedOut = true;
        DescribeUnfinished(world, "level " + std::to_string(order.level) + " run " + std::to_string(order.run), print);
    }
    if (recording && (!r.won || r.timedOut)) {
        std::string error;
        // A replay that cannot be saved is only reported; the run's result stands.
        if (recorder->save(world, order.recordPath, error))
            print("balance: level " + std::to_string(order.level) + " run " + std::to_string(order.run) + " " +
                  (r.timedOut ? "did not finish" : "was lost") + "; its replay is " + order.recordPath);
        else
            print("balance: " + error);
    }
    // Adds to the caller's count instead of setting it, so the caller must initialise it. Null
    // means the count is not wanted.
    if (errorLines) *errorLines += static_cast<int>(world.log().errorCount());
    return r;
}

// Plays the chain and this shard's runs on one pool. A worker holds the mutex while it picks work
// and stores results, and releases it while a game plays. It prefers the next chain link;
// otherwise it takes the next job whose level already has a starting record, and sleeps if there
// is neither. Every shard plays the whole chain itself, from the same seeds, so shards need
// nothing from each other.
BalancePart RunBalance(const BalancePlan& plan, const BalanceRunOptions& options) {
    // On worker threads this is called with the mutex held, so lines do not mix and options.print
    // need not handle concurrent calls.
    const auto print = [&](const std::string& line) {
        if (options.print) options.print(line);
    };
    const double started = WallNow();
    // The ascending order matters: a worker looks only at the first unclaimed job, and when that
    // job's level cannot be reached, all jobs after it are dropped too.
    std::vector<int> owned;  // this shard's jobs, in level order
    for (int job = 0; job < plan.jobCount(); ++job)
        if (plan.ownsJob(job)) owned.push_back(job);
    // With last = 5, links 0 to 4 are played and link 4 yields level 5's record. With last = 0
    // there is still one link, which stops once level 0 has started.
    const int chainEnd = std::max(plan.last, 1);  // links 0..chainEnd-1; link 0 also gives level 0's record

    // --- shared state -----------------------------------------------------------------------------
    std::mutex mutex;
    // Signalled whenever a record, the chain's state or the job list changes, as each may give a
    // sleeping worker something to do or let it return.
    std::condition_variable changed;
    BalancePart part;
    part.plan = plan;
    // Starting records by level, from level 0 even when plan.first is higher, since the chain
    // begins at a fresh game.
    std::map<int, PlayerData> records;
    int nextLink = 0;
    // Links run one at a time, because each starts from the record the one before it left.
    bool linkBusy = false;
    bool chainOver = false;  // every link played, or one broke
    std::size_t nextJob = 0;
    int done = 0;
    // Atomic because workers add to it after a game, before they take the mutex again.
    std::atomic<int> errorLines{0};

    // Takes the mutex itself, so it must be called without it: std::mutex cannot be locked twice
    // by one thread. PlayLink calls back while the worker has it released.
    const auto publish = [&](int level, const PlayerData& record) {
        std::lock_guard<std::mutex> lock(mutex);
        records.emplace(level, record);
        changed.notify_all();
    };

    const auto worker = [&]() {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            // The chain first: it is the path every later level waits on.
            if (!linkBusy && !chainOver && (nextLink == 0 || records.count(nextLink))) {
                // Claimed before the mutex is released, so no other worker can pick the same link.
                const int level = nextLink++;
                linkBusy = true;
                std::optional<PlayerData> from;
                // Copied while the mutex is held, as the link plays without it.
                if (level > 0) from = records.at(level);
                lock.unlock();
                const LinkOutcome outcome = PlayLink(
                    level, from, LinkSeed(plan.referenceSeed, level), plan.contentDir, level + 1 <= plan.last,
                    [&](const PlayerData& r) {
                        // No earlier link yields level 0's record, so it is taken from the first
                        // try's start. Publishing it at once lets level 0's runs begin while this
                        // link is still playing.
                        if (level == 0) publish(0, r);
                    },
                    [&](const std::string& line) {
                        std::lock_guard<std::mutex> printing(mutex);
                        print(line);
                    });
                errorLines += outcome.errorLines;
                lock.lock();
                linkBusy = false;
                // The record and the chain's new state are set under one hold of the mutex, so no
                // worker can see the chain over while its last record is still absent.
                if (outcome.next) records.emplace(level + 1, *outcome.next);
                if (!outcome.next || nextLink >= chainEnd) chainOver = true;
                changed.notify_all();
                continue;
            }
            if (nextJob < owned.size()) {
                const int job = owned[nextJob];
                // Jobs count through all runs of one level before the next. With first = 3 and
                // runs = 10, job 27 is level 3 + 2 = 5, run 7.
                const int level = plan.first + job / plan.runs;
                if (records.count(level)) {
                    // The job is claimed only once its record exists; until then nextJob stays put
                    // and the worker waits.
                    ++nextJob;
                    BalanceRunOrder order;
                    order.level = level;
                    order.run = job % plan.runs;
                    order.seed = BalanceRunSeed(level, order.run);
                    order.record = records.at(level);
                    if (options.replayPath) order.recordPath = options.replayPath(level, order.run);
                    lock.unlock();
                    LevelResult r;
                    int runErrors = 0;
                    {
                        // The enclosing braces delete the folder before the mutex is taken again,
                        // so other workers do not wait on the disk.
                        RunFolder folder("L" + std::to_string(level) + "-r" + std::to_string(order.run));
                        r = PlayBalanceRun(
                            order, plan.contentDir, folder.path(),
                            [&](const std::string& line) {
                                std::lock_guard<std::mutex> printing(mutex);
                                print(line);
                            },
                            &runErrors, &options.recorder);
                    }
                    errorLines += runErrors;
                    lock.lock();
                    // Keyed by job, so the order in which runs finish leaves no trace in the part.
                    part.results[job] = r;
                    const int count = ++done;
                    const double elapsed = WallNow() - started;
                    // Average wall time per finished run, times the runs left: 10 of 40 done after
                    // 50 s gives 5 s each, about 150 s left. The average already reflects parallel
                    // play.
                    const double left = elapsed / count * (static_cast<double>(owned.size()) - count);
                    char line[160];
                    std::snprintf(line, sizeof line,
                                  "balance: %d/%zu runs (%zu%%), %.0f s elapsed, about %.0f s left; ", count,
                                  owned.size(), count * 100 / std::max<std::size_t>(1, owned.size()), elapsed, left);
                    // Printed directly, since the mutex is already held here.
                    print(line + std::string("run ") + std::to_string(order.run) + ": " + FormatLevelResult(r));
                    changed.notify_all();
                    continue;
                }
                if (chainOver && !linkBusy) {
                    // The chain broke before this level: no run of it (or of any later level) can start.
                    print("balance: the reference never reached level " + std::to_string(level) +
                          "; its runs and those of the levels after it are not played");
                    // The dropped jobs get no entry in part.results. Moving nextJob to the end
                    // lets the workers return instead of waiting for a record that will not come.
                    done += static_cast<int>(owned.size() - nextJob);
                    nextJob = owned.size();
                    changed.notify_all();
                    continue;
                }
            } else if (chainOver && !linkBusy) {
                // A worker leaves only when no job is unclaimed and the chain is over. Runs
                // claimed by others may still be playing; the joins below wait for them.
                return;
            }
            // Releases the mutex while asleep. The loop then checks everything afresh, so a
            // wake-up without a cause does no harm.
            changed.wait(lock);
        }
    };
    std::vector<std::thread> pool;
    // At least one worker, even if jobs is zero or negative; otherwise nothing would be played.
    for (int i = 0; i < std::max(1, options.jobs); ++i) pool.emplace_back(worker);
    // The workers use this function's locals by reference, so all must end before it goes on.
    // After this the shared state is read without the mutex.
    for (std::thread& t : pool) t.join();

    // Drops the records of levels the chain only passed through on its way to plan.first.
    for (const auto& [level, record] : records)
        if (level >= plan.first && level <= plan.last) part.records.emplace(level, record);
    part.errorLines = errorLines.load();
    return part;
}

std::string BalancePartJson(const BalancePart& part) {
    engine::Json j;
    j["levels"] = {part.plan.first, part.plan.last};
    j["runs"] = part.plan.runs;
    j["seed"] = part.plan.referenceSeed;
    j["shard"] = {part.plan.shard, part.plan.shards};
    // Made an array explicitly, so that an empty list is written as a list, which ReadBalancePart
    // insists on.
    engine::Json records = engine::Json::array();
    for (const auto& [level, record] : part.records) {
        engine::Json r = engine::toJsonValue(record);
        records.push_back({{"reached", level}, {"record", r}});
    }
    j["records"] = records;
    engine::Json results = engine::Json::array();
    for (const auto& [job, r] : part.results) results.push_back(ResultJson(job, r));
    j["results"] = results;
    // One result a line: parts stay readable and diff well.
    std::string out = "{\"levels\":" + j["levels"].dump() + ",\"runs\":" + j["runs"].dump() +
                      ",\"seed\":" + j["seed"].dump() + ",\"shard\":" + j["shard"].dump() + ",\n\"records\":[";
    // The separator goes before each entry but the first, so no comma trails after the last, which
    // JSON forbids.
    for (std::size_t i = 0; i < records.size(); ++i) out += (i ? ",\n " : "\n ") + records[i].dump();
    out += "],\n\"results\":[";
    for (std::size_t i = 0; i < results.size(); ++i) out += (i ? ",\n " : "\n ") + results[i].dump();
    out += "]}\n";
    return out;
}

// Checks the plan first and the entries second, because a result can only be judged against its
// plan. Any problem gives none and a message naming the place. The caller should pass an empty
// error, as the entry checks below use it to tell whether Get has already explained the failure.
std::optional<BalancePart> ReadBalancePart(const std::string& text, std::string& error) {
    std::optional<engine::Json> json = engine::parseJson(text, error);
    if (!json) return std::nullopt;
    if (!json->is_object()) {
        error = "(root): expected an object";
        return std::nullopt;
    }
    BalancePart part;
    BalancePlan& plan = part.plan;
    std::vector<int> levels, shard;
    if (!Get(*json, "levels", levels, "", error) || !Get(*json, "runs", plan.runs, "", error) ||
        !Get(*json, "seed", plan.referenceSeed, "", error) || !Get(*json, "shard", shard, "", error))
        return std::nullopt;
    if (levels.size() != 2 || levels[0] < 0 || levels[1] < levels[0]) {
        error = "levels: expected [first, last] with 0 <= first <= last";
        return std::nullopt;
    }
    if (shard.size() != 2 || shard[1] < 1 || shard[0] < 1 || shard[0] > shard[1]) {
        error = "shard: expected [K, N] with 1 <= K <= N";
        return std::nullopt;
    }
    // Also guards the division by runs in the job check further down.
    if (plan.runs < 1) {
        error = "runs: at least one";
        return std::nullopt;
    }
    plan.first = levels[0];
    plan.last = levels[1];
    plan.shard = shard[0];
    plan.shards = shard[1];
    const auto records = json->find("records");
    const auto results = json->find("results");
    if (records == json->end() || !records->is_array() || results == json->end() || !results->is_array()) {
        error =
            std::string(records == json->end() || !records->is_array() ? "records" : "results") + ": expected a list";
        return std::nullopt;
    }
    for (std::size_t i = 0; i < records->size(); ++i) {
        const std::string at = "records[" + std::to_string(i) + "].";
        const engine::Json& entry = (*records)[i];
        int level = 0;
        PlayerData record;
        if (!entry.is_object() || !Get(entry, "reached", level, at, error)) {
            // Get explains a bad field itself; error is still empty when the entry was not an
            // object and Get was never called.
            if (error.empty()) error = at + ": expected an object";
            return std::nullopt;
        }
        std::string problem;
        // contains comes first, so the record is read only when the key is there; problem then
        // stays empty and the message says missing.
        if (!entry.contains("record") || !engine::fromJsonValue(entry["record"], record, problem)) {
            error = at + "record: " + (problem.empty() ? "missing" : problem);
            return std::nullopt;
        }
        part.records[level] = record;
    }
    for (std::size_t i = 0; i < results->size(); ++i) {
        const std::string at = "results[" + std::to_string(i) + "].";
        const engine::Json& e = (*results)[i];
        int job = 0;
        LevelResult r;
        if (!e.is_object() || !Get(e, "job", job, at, error) || !Get(e, "level", r.level, at, error) ||
            !Get(e, "attempt", r.attempt, at, error) || !Get(e, "won", r.won, at, error) ||
            !Get(e, "timedOut", r.timedOut, at, error) || !Get(e, "skipped", r.skipped, at, error) ||
            !Get(e, "fightTime", r.fightTime, at, error) || !Get(e, "goldEarned", r.goldEarned, at, error) ||
            !Get(e, "goldTotal", r.goldTotal, at, error) || !Get(e, "unitsLeft", r.unitsLeft, at, error) ||
            !Get(e, "cardsUsed", r.cardsUsed, at, error) || !Get(e, "incomeLevel", r.incomeLevel, at, error) ||
            !Get(e, "powerLevel", r.powerLevel, at, error)) {
            if (error.empty()) error = at + ": expected an object";
            return std::nullopt;
        }
        // The job must lie in the plan, belong to this shard and agree with the stated level. With
        // first = 3 and runs = 10, job 27 must say level 5. The range is tested before ownsJob is
        // asked.
        if (job < 0 || job >= plan.jobCount() || !plan.ownsJob(job) || r.level != plan.first + job / plan.runs) {
            error = at + "job: " + std::to_string(job) + " is not a job of part " + std::to_string(plan.shard) +
                    " of " + std::to_string(plan.shards) + " at level " + std::to_string(r.level);
            return std::nullopt;
        }
        // emplace does not replace an existing entry, so a false second means the job was listed
        // before.
        if (!part.results.emplace(job, r).second) {
            error = at + "job: " + std::to_string(job) + " appears twice";
            return std::nullopt;
        }
    }
    return part;
}

// Joins the shards of one run into a part that looks as if a single shard had played it. Every
// shard must be given exactly once, in any order. A job without a result is not an error here,
// since a broken chain leaves such gaps.
std::optional<BalancePart> MergeBalanceParts(const std::vector<BalancePart>& parts, std::string& error) {
    if (parts.empty()) {
        error = "no parts to merge";
        return std::nullopt;
    }
    const BalancePlan& plan = parts.front().plan;
    // The shard number is left out of the comparison, being what should differ between parts.
    const auto same = [&](const BalancePlan& p) {
        return p.first == plan.first && p.last == plan.last && p.runs == plan.runs &&
               p.referenceSeed == plan.referenceSeed && p.shards == plan.shards;
    };
    std::vector<bool> seen(static_cast<std::size_t>(plan.shards), false);
    BalancePart whole;
    whole.plan = plan;
    whole.plan.shard = whole.plan.shards = 1;
    for (const BalancePart& p : parts) {
        const std::string name = "part " + std::to_string(p.plan.shard) + " of " + std::to_string(p.plan.shards);
        if (!same(p.plan)) {
            error = name + " is of another balance run (levels, runs, seed or part count differ)";
            return std::nullopt;
        }
        // Indexing is within bounds because the part count was just found equal, and
        // ReadBalancePart admits only shard numbers from 1 to that count.
        if (seen[p.plan.shard - 1]) {
            error = name + " is given twice";
            return std::nullopt;
        }
        seen[p.plan.shard - 1] = true;
        for (const auto& [level, record] : p.records) {
            const auto [it, added] = whole.records.emplace(level, record);
            // Shards play the same chain, so several may bring a record for one level, and these
            // must be equal. If they differ, the runs of that level did not share a starting point
            // and their averages would mean nothing.
            if (!added && !(it->second == record)) {
                error = name + " started level " + std::to_string(level) + " from another record than the others";
                return std::nullopt;
            }
        }
        for (const auto& [job, r] : p.results) whole.results.emplace(job, r);
        whole.errorLines += p.errorLines;
    }
    // Duplicates were refused above, so a gap here means a part was not given. With parts 1 and 3
    // of 3, k = 1 is unseen and part 2 is named.
    for (int k = 0; k < plan.shards; ++k)
        if (!seen[k]) {
            error = "part " + std::to_string(k + 1) + " of " + std::to_string(plan.shards) + " is missing";
            return std::nullopt;
        }
    return whole;
}

std::vector<BalanceRow> BalanceRows(const BalancePart& whole) {
    std::vector<LevelResult> results;  // in job order, so the sums do not depend on who ran what
    results.reserve(whole.results.size());
    for (const auto& [job, r] : whole.results) results.push_back(r);
    std::vector<BalanceRow> rows;
    // Every planned level gets a row, even one without results. The full list is passed each time,
    // as SummariseLevel picks out its own level.
    for (int level = whole.plan.first; level <= whole.plan.last; ++level) {
        BalanceRow row = SummariseLevel(level, results);
        // A level the chain never reached has no record, and its starting figures are then left as
        // SummariseLevel gave them.
        if (auto it = whole.records.find(level); it != whole.records.end()) {
            row.startGold = it->second.gold;
            row.incomeLevel = it->second.incomeLevel;
            row.powerLevel = it->second.powerLevel;
            row.powerBag = it->second.powerBag;
        }
        rows.push_back(row);
    }
    return rows;
}

std::string BalanceTitle(const BalancePlan& plan) {
    return "Bot win rate and fight time, stored levels " + std::to_string(plan.first) + "-" +
           std::to_string(plan.last) + ", " + std::to_string(plan.runs) + " runs each";
}
