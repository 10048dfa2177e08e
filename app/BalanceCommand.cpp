// The balance run in three phases: a reference campaign (one world, its own seed) walks the level
// range and publishes the record it had on reaching each level; a pool of worker threads plays
// every (level, run) as soon as that level's record is known, one self-contained world per run
// with its own seed and temporary data folder; the rows are then written out.
#include "app/BalanceCommand.h"

#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "app/ContentLocation.h"
#include "engine/app/CommandLine.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/store/Store.h"
#include "engine/time/Clock.h"
#include "game/Game.h"
#include "game/bot/AutoPlayer.h"
#include "game/bot/BalanceReport.h"
#include "game/core/PlayerData.h"
#include "game/core/PlayerDataJson.h"
#include "game/ui/UIManager.h"

namespace {

constexpr float kStep = 1.0f / 60.0f;
constexpr double kRunLimitSeconds = 900.0;  ///< game time one level run may take at most

struct BalanceOptions {
    engine::LevelRange levels{0, 59};
    int runs = 50;
    int jobs = 0;
    std::uint64_t referenceSeed = 1;
    std::string outDir = "balance";
    std::string contentDir;
    bool help = false;
};

std::string Usage(const std::string& program) {
    return "usage: " + program +
           " balance [--levels A-B] [--runs N] [--out DIR] [--jobs N] [--seed N] [--content DIR] [--help]\n"
           "  plays each stored level of A-B (default 0-59) N times (default 50) with different seeds,\n"
           "  each run from the player record a reference campaign had on reaching that level, and\n"
           "  writes DIR/balance.csv, DIR/balance.md and DIR/balance.svg (default DIR: ./balance)\n"
           "  --jobs N   worker threads (default: every core)\n"
           "  --seed N   seed of the reference campaign (default 1)\n";
}

bool ParseCount(const std::string& text, int& out) {
    try {
        std::size_t used = 0;
        const long v = std::stol(text, &used);
        if (used != text.size() || v <= 0 || v > 1000000) return false;
        out = static_cast<int>(v);
        return true;
    } catch (...) {
        return false;
    }
}

std::optional<BalanceOptions> Parse(const std::vector<std::string>& args, std::string& error) {
    BalanceOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= args.size()) {
                error = a + ": missing value";
                return std::nullopt;
            }
            return args[++i];
        };
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--levels") {
            const auto v = value();
            if (!v) return std::nullopt;
            const auto range = engine::parseLevelRange(*v, error);
            if (!range) return std::nullopt;
            o.levels = *range;
        } else if (a == "--runs" || a == "--jobs" || a == "--seed") {
            const auto v = value();
            if (!v) return std::nullopt;
            int n = 0;
            if (!ParseCount(*v, n)) {
                error = a + ": \"" + *v + "\" is not a positive whole number";
                return std::nullopt;
            }
            if (a == "--runs")
                o.runs = n;
            else if (a == "--jobs")
                o.jobs = n;
            else
                o.referenceSeed = static_cast<std::uint64_t>(n);
        } else if (a == "--out" || a == "--content") {
            const auto v = value();
            if (!v) return std::nullopt;
            if (v->empty()) {
                error = a + ": empty folder name";
                return std::nullopt;
            }
            (a == "--out" ? o.outDir : o.contentDir) = *v;
        } else {
            error = "unknown option \"" + a + "\"";
            return std::nullopt;
        }
    }
    return o;
}

double WallNow() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

/// A data folder of one world, removed with it.
class RunFolder {
  public:
    explicit RunFolder(const std::string& tag) {
        path_ =
            (std::filesystem::temp_directory_path() / ("hexhorde-balance-" + std::to_string(::getpid()) + "-" + tag))
                .string();
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~RunFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

engine::WorldConfig Config(const BalanceOptions& o, const std::string& dataDir, std::uint64_t seed) {
    engine::WorldConfig c;
    c.dataDir = dataDir;
    c.contentDir = ContentDirFor(o.contentDir);
    c.seed = seed;
    c.headless = true;
    c.fixedDeltaTime = kStep;
    return c;
}

/// Boots a world from `record` (none = a fresh one), lets the bot play, and ticks until it is done
/// or the time limit has passed. Returns false on the time limit.
bool Play(engine::World& world, const std::optional<PlayerData>& record, AutoPlayer*& bot, AutoplayOptions options,
          double limitSeconds, const std::function<void(AutoPlayer&)>& hook) {
    const std::string first = RegisterGame(world);
    if (record) world.store().setString("gamedata", engine::toJson(*record));
    if (!world.scenes().loadScene(first)) return false;
    bot = &AttachAutoPlayer(world, options);
    if (hook) hook(*bot);
    while (!bot->finished() && world.clock().timePrecise() < limitSeconds) world.tick(kStep);
    return bot->finished();
}

}  // namespace

int RunBalanceCommand(const std::string& program, const std::vector<std::string>& args) {
    std::string error;
    const std::optional<BalanceOptions> parsed = Parse(args, error);
    if (!parsed) {
        std::fprintf(stderr, "%s balance: %s\nTry '%s balance --help' for the options.\n", program.c_str(),
                     error.c_str(), program.c_str());
        return 2;
    }
    const BalanceOptions& o = *parsed;
    if (o.help) {
        std::fputs(Usage(program).c_str(), stdout);
        return 0;
    }
    std::error_code ec;
    std::filesystem::create_directories(o.outDir, ec);
    if (ec || !std::filesystem::is_directory(o.outDir, ec)) {
        std::fprintf(stderr, "%s balance: --out: %s cannot be created\n", program.c_str(), o.outDir.c_str());
        return 1;
    }
    if (!o.contentDir.empty() && !std::filesystem::is_directory(o.contentDir, ec)) {
        std::fprintf(stderr, "%s balance: --content: %s is not a folder\n", program.c_str(), o.contentDir.c_str());
        return 2;
    }
    const int first = o.levels.first, last = o.levels.last;
    const int levelCount = last - first + 1;
    const int jobs = o.jobs > 0 ? o.jobs : std::max(1u, std::thread::hardware_concurrency());
    const double started = WallNow();

    // --- shared state: the reference records, the results ------------------------------------
    std::mutex mutex;
    std::condition_variable published;
    std::map<int, PlayerData> records;  // stored level -> record on reaching it
    bool referenceDone = false;
    std::vector<LevelResult> results;
    std::atomic<int> done{0};
    std::atomic<int> errorLines{0};
    const int total = levelCount * o.runs;

    // --- the reference campaign --------------------------------------------------------------
    std::thread reference([&]() {
        RunFolder folder("reference");
        engine::World world(Config(o, folder.path(), o.referenceSeed));
        AutoplayOptions options;
        options.firstLevel = 0;
        options.lastLevel = last;
        AutoPlayer* bot = nullptr;
        Play(world, std::nullopt, bot, options, 1e12, [&](AutoPlayer& b) {
            b.onLevelStart = [&](const PlayerData& record) {
                std::lock_guard<std::mutex> lock(mutex);
                if (record.level >= first && record.level <= last && !records.count(record.level)) {
                    records[record.level] = record;
                    published.notify_all();
                }
            };
            b.onLevelEnd = [&](const LevelResult& r) {
                std::fprintf(stderr, "reference: %s\n", FormatLevelResult(r).c_str());
            };
        });
        errorLines += static_cast<int>(world.log().errorCount());
        std::lock_guard<std::mutex> lock(mutex);
        referenceDone = true;
        published.notify_all();
    });

    // --- the runs ----------------------------------------------------------------------------
    std::atomic<int> next{0};
    const auto worker = [&]() {
        for (;;) {
            const int job = next++;
            if (job >= total) return;
            const int level = first + job / o.runs;
            const int run = job % o.runs;
            PlayerData record;
            {
                std::unique_lock<std::mutex> lock(mutex);
                published.wait(lock, [&]() { return records.count(level) > 0 || referenceDone; });
                if (!records.count(level)) {
                    ++done;
                    continue;  // the reference never reached this level
                }
                record = records[level];
            }
            RunFolder folder("L" + std::to_string(level) + "-r" + std::to_string(run));
            // Seeds that differ per run and never repeat the reference's.
            engine::World world(
                Config(o, folder.path(), 1000003ull * static_cast<std::uint64_t>(level + 1) + 7919ull * run + 17));
            AutoplayOptions options;
            options.firstLevel = level;
            options.lastLevel = level;
            options.singleLevel = true;
            options.skipAfterLosses = 0;
            options.skipAfterStuck = 0;
            AutoPlayer* bot = nullptr;
            const bool finished = Play(world, record, bot, options, kRunLimitSeconds, {});
            LevelResult r;
            if (finished && !bot->results().empty()) {
                r = bot->results().front();
            } else {
                r.level = level;
                r.timedOut = true;
                // Say why, once per run: where it stood and the last lines the world wrote.
                std::fprintf(stderr, "balance: level %d run %d did not finish: scene %s at %.0f s, %zu roots\n", level,
                             run, world.scenes().activeSceneName().c_str(), world.clock().timePrecise(),
                             world.rootObjects(world.persistentScene()).size());
                if (UIManager* ui = world.findObjectOfType<UIManager>(true))
                    for (const auto& [id, canvas] : ui->UICanvas_)
                        std::fprintf(
                            stderr, "   screen %s %s\n", UIIDName(id).data(),
                            canvas.get() && canvas.get()->gameObject().activeInHierarchy() ? "open" : "closed");
                const auto lines = world.log().lines();
                for (std::size_t i = lines.size() > 3 ? lines.size() - 3 : 0; i < lines.size(); ++i)
                    std::fprintf(stderr, "balance: level %d run %d did not finish: %s\n", level, run,
                                 lines[i].text.c_str());
            }
            errorLines += static_cast<int>(world.log().errorCount());
            const int count = ++done;
            {
                std::lock_guard<std::mutex> lock(mutex);
                results.push_back(r);
                const double elapsed = WallNow() - started;
                const double left = count > 0 ? elapsed / count * (total - count) : 0.0;
                std::fprintf(stderr, "balance: %d/%d runs (%d%%), %.0f s elapsed, about %.0f s left; run %d: %s\n",
                             count, total, count * 100 / total, elapsed, left, run, FormatLevelResult(r).c_str());
            }
        }
    };
    std::vector<std::thread> pool;
    for (int i = 0; i < jobs; ++i) pool.emplace_back(worker);
    for (std::thread& t : pool) t.join();
    reference.join();

    // --- the report --------------------------------------------------------------------------
    std::vector<BalanceRow> rows;
    for (int level = first; level <= last; ++level) {
        BalanceRow row = SummariseLevel(level, results);
        if (auto it = records.find(level); it != records.end()) {
            row.startGold = it->second.gold;
            row.incomeLevel = it->second.incomeLevel;
            row.powerLevel = it->second.powerLevel;
            row.powerBag = it->second.powerBag;
        }
        rows.push_back(row);
    }
    const std::string title = "Bot win rate and fight time, stored levels " + std::to_string(first) + "-" +
                              std::to_string(last) + ", " + std::to_string(o.runs) + " runs each";
    const std::filesystem::path out(o.outDir);
    bool ok = true;
    for (const auto& [name, text] : {std::pair<std::string, std::string>{"balance.csv", BalanceCsv(rows)},
                                     {"balance.md", BalanceMarkdown(rows, title)},
                                     {"balance.svg", BalanceSvg(rows, title)}}) {
        std::ofstream file(out / name, std::ios::binary);
        file << text;
        if (!file) {
            std::fprintf(stderr, "%s balance: cannot write %s\n", program.c_str(), (out / name).string().c_str());
            ok = false;
        }
    }
    std::fprintf(stderr, "balance: %d runs over %d levels in %.0f s with %d threads; %d error lines; wrote %s\n", total,
                 levelCount, WallNow() - started, jobs, errorLines.load(), o.outDir.c_str());
    return ok ? 0 : 1;
}
