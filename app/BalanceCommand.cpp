// The balance subcommands: a run (or one part of it), the merge of parts, and cutting bands from
// a table. The work itself is in game/bot/BalanceRun; this file reads arguments, judges the rows
// against the content's bands and writes the files.
#include "app/BalanceCommand.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include "app/ContentLocation.h"
#include "app/RunRecording.h"
#include "engine/app/CommandLine.h"
#include "engine/app/Replay.h"
#include "game/bot/BalanceReport.h"
#include "game/bot/BalanceRun.h"
#include "game/bot/BalanceTargets.h"

namespace {

// One set of options serves all three forms of the command. A jobs value of 0 stands for one
// thread per core and is worked out only when the run starts; shard 1 of 1 is the whole run.
struct BalanceOptions {
    engine::LevelRange levels{0, 59};
    int runs = 50;
    int jobs = 0;
    std::uint64_t referenceSeed = 1;
    int shard = 1, shards = 1;
    bool check = false;
    std::string outDir = "balance";
    // outDir has a default, so it cannot show whether --out was given. RunTargets needs to know:
    // without --out it prints to stdout instead of writing a file.
    bool outGiven = false;
    std::string contentDir;
    std::vector<std::string> inputs;  ///< merge: part folders or files; targets: the table
    bool help = false;
};

std::string Usage(const std::string& program) {
    return "usage: " + program +
           " balance [--levels A-B] [--runs N] [--out DIR] [--jobs N] [--seed N] [--shard K/N] [--check]\n"
           "                [--content DIR] [--help]\n"
           "       " +
           program +
           " balance merge DIR_OR_PART... [--out DIR] [--check] [--content DIR]\n"
           "       " +
           program +
           " balance targets TABLE.csv [--out FILE]\n"
           "  plays each stored level of A-B (default 0-59) N times (default 50) with different seeds,\n"
           "  each run from the player record a reference chain had on reaching that level, and\n"
           "  writes DIR/balance.csv, DIR/balance.md and DIR/balance.svg (default DIR: ./balance),\n"
           "  each level judged against its band in the content's balance/targets.json\n"
           "  --jobs N      worker threads (default: every core)\n"
           "  --seed N      seed of the reference chain (default 1)\n"
           "  --shard K/N   play part K of N only and write DIR/balance-part-K-of-N.json\n"
           "  --check       exit 1 when a level is out of its band (one line each)\n"
           "  merge         joins the parts found in the folders (or given as files) into the report\n"
           "  targets       prints a targets file whose authored levels' bands are cut from a table\n";
}

// Accepts whole numbers from 1 to 1000000 and leaves out untouched otherwise. std::stol stops at
// the first character it cannot use, so the whole text must have been consumed: "12x" uses 2 of 3
// characters and is refused. Text with no number, or one too large for long, makes std::stol
// throw, which also ends as false.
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

// Reads the words left to right, so a repeated option keeps its last value. On nullopt, error
// holds the line to print. --help only sets a flag, and a bad word after it still fails the parse.
// With takesInputs, bare words are collected as inputs; without it they are unknown options.
std::optional<BalanceOptions> Parse(const std::vector<std::string>& args, bool takesInputs, std::string& error) {
    BalanceOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the word after the option and moves i past it. The reference a was bound before
        // that step, so it still names the option in later messages.
        const auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= args.size()) {
                error = a + ": missing value";
                return std::nullopt;
            }
            return args[++i];
        };
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--check") {
            o.check = true;
        } else if (a == "--levels") {
            const auto v = value();
            if (!v) return std::nullopt;
            const auto range = engine::parseLevelRange(*v, error);
            if (!range) return std::nullopt;
            o.levels = *range;
        } else if (a == "--runs" || a == "--jobs" || a == "--seed") {
            const auto v = value();
            if (!v) return std::nullopt;
            // The three counts share one check, so a seed too has to lie between 1 and 1000000.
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
        } else if (a == "--shard") {
            const auto v = value();
            if (!v) return std::nullopt;
            const std::size_t slash = v->find('/');
            int k = 0, n = 0;
            // Splits at the first slash: "2/4" gives k = 2 and n = 4. "5/4" fails because k is
            // above n, and "2/4/8" fails because the rest, "4/8", is not a whole number to
            // ParseCount.
            if (slash == std::string::npos || !ParseCount(v->substr(0, slash), k) ||
                !ParseCount(v->substr(slash + 1), n) || k > n) {
                error = "--shard: \"" + *v + "\" is not K/N with 1 <= K <= N";
                return std::nullopt;
            }
            o.shard = k;
            o.shards = n;
        } else if (a == "--out" || a == "--content") {
            const auto v = value();
            if (!v) return std::nullopt;
            if (v->empty()) {
                error = a + ": empty folder name";
                return std::nullopt;
            }
            (a == "--out" ? o.outDir : o.contentDir) = *v;
            // Once set, the flag stays set: a --content after --out must not clear it.
            o.outGiven = o.outGiven || a == "--out";
        } else if (takesInputs && !a.empty() && a[0] != '-') {
            // Words that begin with a dash never get here, so a misspelt option is reported
            // instead of being opened as a file.
            o.inputs.push_back(a);
        } else {
            error = "unknown option \"" + a + "\"";
            return std::nullopt;
        }
    }
    return o;
}

// Seconds on the steady clock, which does not jump when the system time is changed. Its starting
// point is arbitrary, so only the difference of two calls has a meaning.
double WallNow() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Returns nullopt when the file cannot be opened; an empty file gives an empty string instead.
// Binary mode keeps the bytes as they are stored.
std::optional<std::string> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces a file that is already there. The single test after the write also catches a failed
// open, because a stream that did not open stays in its failed state and ignores the output.
bool WriteFile(const std::string& program, const std::filesystem::path& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary);
    file << text;
    if (!file) {
        std::fprintf(stderr, "%s balance: cannot write %s\n", program.c_str(), path.string().c_str());
        return false;
    }
    return true;
}

bool MakeOutDir(const std::string& program, const std::string& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // The return value of create_directories is false for a folder that already exists, so it
    // cannot tell success from failure. The error code and a look at the result do that.
    if (ec || !std::filesystem::is_directory(dir, ec)) {
        std::fprintf(stderr, "%s balance: --out: %s cannot be created\n", program.c_str(), dir.c_str());
        return false;
    }
    return true;
}

/// Judges and writes the report of a whole run; with `check`, exit code 1 when a level is out.
int WriteReport(const std::string& program, const BalancePart& whole, const BalanceTargets& targets,
                const BalanceOptions& o) {
    // The rows must be judged before the writers run, since all three files and the count of
    // levels out of band come from these same rows.
    std::vector<BalanceRow> rows = BalanceRows(whole);
    JudgeRows(rows, targets);
    const std::string title = BalanceTitle(whole.plan);
    const std::filesystem::path out(o.outDir);
    bool ok = WriteFile(program, out / "balance.csv", BalanceCsv(rows));
    // The call stands before "&& ok" so that it runs even after an earlier failure. If balance.csv
    // cannot be written, the other two files are still tried, and each failure prints its own
    // line.
    ok = WriteFile(program, out / "balance.md", BalanceMarkdown(rows, title)) && ok;
    ok = WriteFile(program, out / "balance.svg", BalanceSvg(rows, title)) && ok;
    if (!ok) return 1;
    int outside = 0;
    for (const BalanceRow& r : rows) {
        // A level without a band cannot be out of it. It is skipped here but still counts in the
        // total of the summary line.
        if (!r.band || r.inBand()) continue;
        ++outside;
        // Levels are counted from 0 inside the program and from 1 in their titles, so level 16 is
        // printed as "level 16 (Level 17)". These lines go to stdout and the summary to stderr,
        // which keeps the list of failing levels separate.
        if (o.check) std::printf("level %d (Level %d) out of band: %s\n", r.level, r.level + 1, r.outOfBand.c_str());
    }
    std::fprintf(stderr, "balance: %d of %zu levels out of their band; wrote %s\n", outside, rows.size(),
                 o.outDir.c_str());
    return o.check && outside > 0 ? 1 : 0;
}

// Prints the reason itself when the bands cannot be loaded, so callers only have to turn nullopt
// into exit status 1.
std::optional<BalanceTargets> Targets(const std::string& program, const BalanceOptions& o) {
    std::string error;
    std::optional<BalanceTargets> targets = LoadBalanceTargets(ContentDirFor(o.contentDir), error);
    if (!targets) std::fprintf(stderr, "%s balance: %s\n", program.c_str(), error.c_str());
    return targets;
}

// Works in stages: collect the file names, parse every part, merge them, then write the report as
// an unsharded run does. The first input that fails ends the merge, and the output folder is not
// made until the merge has succeeded.
int RunMerge(const std::string& program, const BalanceOptions& o) {
    if (o.inputs.empty()) {
        std::fprintf(stderr, "%s balance merge: give the folders (or files) that hold the parts\n", program.c_str());
        return 2;
    }
    const std::optional<BalanceTargets> targets = Targets(program, o);
    if (!targets) return 1;
    std::vector<std::string> files;
    for (const std::string& input : o.inputs) {
        std::error_code ec;
        // Whatever is not a folder is taken as a part file, even a path that does not exist; that
        // one is reported when reading it fails.
        if (!std::filesystem::is_directory(input, ec)) {
            files.push_back(input);
            continue;
        }
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(input, ec)) {
            const std::string name = entry.path().filename().string();
            // The rfind from position 0 is a prefix test. "balance-part-2-of-4.json" is taken,
            // while balance.csv from an earlier report in the same folder is passed over.
            if (name.rfind("balance-part-", 0) == 0 && entry.path().extension() == ".json")
                found.push_back(entry.path().string());
        }
        // Each folder has to contribute at least one part, even if the others hold some, so a
        // mistyped or empty folder does not go unnoticed.
        if (found.empty()) {
            std::fprintf(stderr, "%s balance merge: %s holds no balance-part-*.json\n", program.c_str(), input.c_str());
            return 1;
        }
        // A directory listing has no fixed order, so sorting makes the merge repeatable. The order
        // is by text, with part 10 ahead of part 2, and inputs stay in the order they were given.
        std::sort(found.begin(), found.end());
        files.insert(files.end(), found.begin(), found.end());
    }
    std::vector<BalancePart> parts;
    for (const std::string& file : files) {
        const std::optional<std::string> text = ReadFile(file);
        std::string error;
        // An unreadable file and an unparsable one both leave part empty. Whether text is set
        // tells them apart for the message, since error is filled by the parser only.
        std::optional<BalancePart> part = text ? ReadBalancePart(*text, error) : std::nullopt;
        if (!part) {
            std::fprintf(stderr, "%s balance merge: %s: %s\n", program.c_str(), file.c_str(),
                         text ? error.c_str() : "(file): cannot be read");
            return 1;
        }
        parts.push_back(std::move(*part));
    }
    std::string error;
    const std::optional<BalancePart> whole = MergeBalanceParts(parts, error);
    if (!whole) {
        std::fprintf(stderr, "%s balance merge: %s\n", program.c_str(), error.c_str());
        return 1;
    }
    if (!MakeOutDir(program, o.outDir)) return 1;
    std::fprintf(stderr, "balance: merged %zu parts, %zu runs\n", parts.size(), whole->results.size());
    return WriteReport(program, *whole, *targets, o);
}

// Here --out names a file, not a folder, and no folder is made for it: a path inside a missing
// folder fails in WriteFile and gives status 1.
int RunTargets(const std::string& program, const BalanceOptions& o) {
    if (o.inputs.size() != 1) {
        std::fprintf(stderr, "%s balance targets: give one balance.csv\n", program.c_str());
        return 2;
    }
    const std::optional<std::string> text = ReadFile(o.inputs.front());
    std::string error;
    const auto rows = text ? ReadBalanceCsv(*text, error) : std::nullopt;
    if (!rows) {
        std::fprintf(stderr, "%s balance targets: %s: %s\n", program.c_str(), o.inputs.front().c_str(),
                     text ? error.c_str() : "(file): cannot be read");
        return 1;
    }
    const std::string json = BalanceTargetsJson(*rows);
    if (!o.outGiven) {
        std::fputs(json.c_str(), stdout);
        return 0;
    }
    return WriteFile(program, o.outDir, json) ? 0 : 1;
}

}  // namespace

int RunBalanceCommand(const std::string& program, const std::vector<std::string>& all) {
    // The subcommand counts only as the first word. In "--check merge" the word merge comes too
    // late, so it is refused as an unknown option.
    const std::string sub = !all.empty() && (all[0] == "merge" || all[0] == "targets") ? all[0] : "";
    const std::vector<std::string> args(all.begin() + (sub.empty() ? 0 : 1), all.end());
    std::string error;
    const std::optional<BalanceOptions> parsed = Parse(args, !sub.empty(), error);
    if (!parsed) {
        std::fprintf(stderr, "%s balance: %s\nTry '%s balance --help' for the options.\n", program.c_str(),
                     error.c_str(), program.c_str());
        return 2;
    }
    const BalanceOptions& o = *parsed;
    // Help is answered before any folder is looked at, so it works even with a --content that does
    // not exist.
    if (o.help) {
        std::fputs(Usage(program).c_str(), stdout);
        return 0;
    }
    std::error_code ec;
    // Only a folder the user named is checked here, as a bad argument with status 2. An empty name
    // means the option was not given, and ContentDirFor picks the folder.
    if (!o.contentDir.empty() && !std::filesystem::is_directory(o.contentDir, ec)) {
        std::fprintf(stderr, "%s balance: --content: %s is not a folder\n", program.c_str(), o.contentDir.c_str());
        return 2;
    }
    if (sub == "merge") return RunMerge(program, o);
    if (sub == "targets") return RunTargets(program, o);

    // Bad bands are found before hours of runs, not after.
    const std::optional<BalanceTargets> targets = Targets(program, o);
    if (!targets) return 1;
    if (!MakeOutDir(program, o.outDir)) return 1;
    // The plan says what is played and stays with the result, where the report reads it for its
    // title. The run options below say how this process plays it: threads, progress lines and
    // replays.
    BalancePlan plan;
    plan.first = o.levels.first;
    plan.last = o.levels.last;
    plan.runs = o.runs;
    plan.referenceSeed = o.referenceSeed;
    plan.shard = o.shard;
    plan.shards = o.shards;
    plan.contentDir = ContentDirFor(o.contentDir);
    BalanceRunOptions run;
    // hardware_concurrency may return 0 when the number of cores is unknown, so at least one
    // thread is asked for.
    run.jobs = o.jobs > 0 ? o.jobs : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    run.print = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
    // Every lost or unfinished run leaves a replay: `hexhorde replay DIR/replays/L17-r3.replay`.
    const std::filesystem::path replays = std::filesystem::path(o.outDir) / "replays";
    // Only builds the name; the folder itself is made in the save hook below. The path is captured
    // by copy, so the hook does not depend on the local variable.
    run.replayPath = [replays](int level, int r) {
        return (replays / ("L" + std::to_string(level) + "-r" + std::to_string(r) + ".replay")).string();
    };
    // One hash of the content folder for every run, not one per run.
    run.recorder.start = [hash = engine::hashContentFolder(plan.contentDir)](engine::World& world,
                                                                             const AutoplayOptions& bot) {
        StartRunRecording(world, &bot, hash);
    };
    run.recorder.save = [replays](engine::World& world, const std::string& path, std::string& error) {
        std::error_code ec;
        // The folder is made when a replay is saved, so a balance run that saves none leaves no
        // empty replays folder. Making it again for later replays does no harm.
        std::filesystem::create_directories(replays, ec);
        return SaveRunRecording(world, path, error);
    };
    const double started = WallNow();
    const BalancePart part = RunBalance(plan, run);
    // Both ends of the range are played, hence the + 1: the default 0-59 is 59 - 0 + 1 = 60
    // levels.
    std::fprintf(stderr, "balance: %zu runs over %d levels in %.0f s with %d threads; %d error lines\n",
                 part.results.size(), plan.last - plan.first + 1, WallNow() - started, run.jobs, part.errorLines);
    // One part is not judged against the bands, even with --check: it returns 0 once its file is
    // written. The verdict comes from the merge, which sees the runs of all the parts it is given.
    if (plan.shards > 1) {
        // RunMerge finds parts in a folder by this prefix and the .json extension, so the two
        // places have to change together.
        const std::string name =
            "balance-part-" + std::to_string(plan.shard) + "-of-" + std::to_string(plan.shards) + ".json";
        if (!WriteFile(program, std::filesystem::path(o.outDir) / name, BalancePartJson(part))) return 1;
        std::fprintf(stderr, "balance: wrote %s/%s; join the parts with '%s balance merge'\n", o.outDir.c_str(),
                     name.c_str(), program.c_str());
        return 0;
    }
    return WriteReport(program, part, *targets, o);
}
