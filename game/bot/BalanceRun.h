// The balance run: plays every (level, run) of a level range headless, each run in a world of
// its own from the record the reference chain had on reaching that level, on a pool of worker
// threads. The reference chain is one short campaign per level: link L plays level L from the
// record on reaching it until level L+1's start panel shows, and that record starts link L+1 and
// the runs of level L+1. The links run first whenever one is due, so the chain is never waited
// for once the runs of a level or two are queued. Every world's seed comes from the plan alone:
// the same plan gives the same results whatever the thread count, shard split or timing.
// A shard plays the jobs whose index is K-1 modulo N (all shards walk the whole chain); its part
// is written as JSON and the parts merge back into the one set of results.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/WorldFwd.h"
#include "game/bot/AutoPlayer.h"
#include "game/bot/BalanceReport.h"
#include "game/core/PlayerData.h"

struct BalancePlan {
    int first = 0, last = 59;         ///< stored levels [Limit: 0 <= first <= last]
    int runs = 50;                    ///< per level [Limit: >= 1]
    std::uint64_t referenceSeed = 1;  ///< seeds the chain's worlds
    int shard = 1, shards = 1;        ///< this part K of N [Limit: 1 <= K <= N]
    std::string contentDir;           ///< resolved content folder

    int jobCount() const { return (last - first + 1) * runs; }
    bool ownsJob(int job) const { return job % shards == shard - 1; }
    friend bool operator==(const BalancePlan&, const BalancePlan&) = default;
};

/// One level run as the pool hands it to a world.
struct BalanceRunOrder {
    int level = 0;
    int run = 0;
    std::uint64_t seed = 0;
    PlayerData record;       ///< the record the run starts from
    std::string recordPath;  ///< where to save a lost or stuck run as a replay; empty = none
};

/// What a (part of a) balance run found.
struct BalancePart {
    BalancePlan plan;
    std::map<int, PlayerData> records;   ///< stored level -> the chain's record on reaching it
    std::map<int, LevelResult> results;  ///< job index -> the run's result
    int errorLines = 0;                  ///< error lines the worlds wrote (not kept in the part file)
};

/// Records a run's world and saves the recording; both set or neither.
struct BalanceRecorder {
    /// Called once the store holds the run's starting record, before the first scene loads.
    std::function<void(engine::World&, const AutoplayOptions&)> start;
    /// Writes what was recorded to `path`; false and one line in `error` when it cannot.
    std::function<bool(engine::World&, const std::string& path, std::string& error)> save;
    explicit operator bool() const { return start && save; }
};

struct BalanceRunOptions {
    int jobs = 1;  ///< worker threads [Limit: >= 1]
    /// Progress and diagnostics, one line each (called under a lock, from any worker thread).
    std::function<void(const std::string&)> print;
    /// Where the run of (level, run) saves its replay when lost or stuck; unset = no replays.
    std::function<std::string(int level, int run)> replayPath;
    /// The recorder the replays come from (the executable's; the game library has none of its own).
    BalanceRecorder recorder;
};

/// The world seed of one run: from its level and run number only.
std::uint64_t BalanceRunSeed(int level, int run);

/// Plays the plan's jobs (this shard's) and the chain.
BalancePart RunBalance(const BalancePlan& plan, const BalanceRunOptions& options);

/// Plays one level run from `order` in a world of its own (`dataDir` is its data folder); adds
/// the error lines the world wrote to `errorLines` when given.
/// With `recorder` and an order's recordPath, a lost or unfinished run is saved there as a replay.
LevelResult PlayBalanceRun(const BalanceRunOrder& order, const std::string& contentDir, const std::string& dataDir,
                           const std::function<void(const std::string&)>& print, int* errorLines = nullptr,
                           const BalanceRecorder* recorder = nullptr);

/// The part as JSON text, and back (none with "field: problem").
std::string BalancePartJson(const BalancePart& part);
std::optional<BalancePart> ReadBalancePart(const std::string& text, std::string& error);

/// Joins the parts of one plan: each part K of N exactly once, the same plan and chain in each.
/// The result is the unsharded part (shard 1 of 1). None with a one-line error.
std::optional<BalancePart> MergeBalanceParts(const std::vector<BalancePart>& parts, std::string& error);

/// The report's rows from a whole (unsharded or merged) result: one per level of the plan.
std::vector<BalanceRow> BalanceRows(const BalancePart& whole);

/// "Bot win rate and fight time, stored levels A-B, N runs each".
std::string BalanceTitle(const BalancePlan& plan);
