// The executable itself: two copies of one seeded campaign started together give the same
// console lines, stored record and analytics rows; a recorded run plays back to the same end
// store, and a replay that does not fit this executable is refused with one line.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/scene/World.h"
#include "engine/store/Store.h"
#include "game/framework/sdk/AnalyticsRecorder.h"
#include "tests/TempDir.h"

// POSIX leaves this declaration to the program. It is handed to the child so that it inherits the
// test's environment.
extern char** environ;

namespace {

#ifdef HEXHORDE_EXE
constexpr const char* kExe = HEXHORDE_EXE;
#else
// A null path makes each test skip itself before it tries to start anything.
constexpr const char* kExe = nullptr;
#endif

// A started copy of the executable, its stdout and stderr both in `output`.
struct Child {
    // Stays negative when the start failed, which Wait reports as -1.
    pid_t pid = -1;
    std::string output;
};

// Returns as soon as the child is started, without waiting for it, so several can run side by
// side.
Child Start(const std::vector<std::string>& args, const std::string& output) {
    Child c;
    c.output = output;
    std::vector<std::string> words = {kExe};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers lead into the strings of `words`, which must not be changed or resized until
    // the spawn is done.
    for (std::string& w : words) argv.push_back(w.data());
    // The argument list has no length; the null pointer marks its end.
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0644);
    // File actions run in the order they were added: stdout must already point at the file when
    // stderr is made a copy of it.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    // posix_spawn returns an error number instead of setting errno, and the pid is unspecified
    // after a failure, so it is put back to -1.
    if (posix_spawn(&c.pid, kExe, &actions, nullptr, argv.data(), environ) != 0) c.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return c;
}

// Blocks until the child ends and gives its exit status. A child that never started, or that a
// signal killed, gives -1, which no real exit status equals.
int Wait(const Child& c) {
    int status = 0;
    if (c.pid < 0 || waitpid(c.pid, &status, 0) != c.pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A file that cannot be opened reads as an empty string, so a missing output shows up as missing
// text in the checks.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Console lines with the one wall-clock figure taken out.
std::vector<std::string> ConsoleLines(const std::string& path) {
    std::vector<std::string> lines;
    std::istringstream in(Slurp(path));
    // For example, "3.2 s wall" becomes "<wall>", while the rest of the line still has to match.
    const std::regex wall("[0-9.]+ s wall");
    for (std::string line; std::getline(in, line);) lines.push_back(std::regex_replace(line, wall, "<wall>"));
    return lines;
}

struct Stored {
    std::vector<engine::StoreEntry> store;
    std::vector<std::string> analytics;  // one text per call and its parameters
};

// Reads the folder back through the engine's own store and recorder. Call it only after the child
// using that folder has exited, so that its last writes are in.
Stored ReadDataFolder(const std::string& dir) {
    Stored s;
    engine::WorldConfig config;
    config.dataDir = dir;
    engine::World world(config);
    s.store = world.store().entries();
    NLX::Sdk::AnalyticsRecorder recorder(world.log(), dir + "/" + NLX::Sdk::AnalyticsRecorder::kFileName);
    for (const NLX::Sdk::RecordedCall& c : recorder.Calls()) {
        // The sequence number is part of the text, so two runs match only if their calls also came
        // in the same order.
        std::string row = std::to_string(c.seq) + " " + c.provider + " " + c.kind + " " + c.name + " " + c.value;
        for (const NLX::Sdk::Parameter& p : c.params) {
            row += " " + p.key + "=";
            // A parameter holds a 64-bit integer, a double or a string; each becomes text so that
            // rows compare as plain strings.
            if (const auto* i = std::get_if<std::int64_t>(&p.value))
                row += std::to_string(*i);
            else if (const auto* d = std::get_if<double>(&p.value))
                row += std::to_string(*d);
            else
                row += std::get<std::string>(p.value);
        }
        s.analytics.push_back(row);
    }
    return s;
}

}  // namespace

TEST(SeededRun, TwoCopiesStartedTogetherRepeatEachOtherExactly) {
    if (!kExe) GTEST_SKIP() << "built without the executable";
    testing_support::TempDir dir;
    std::vector<Child> children;
    // Both are started before either is waited for, so they overlap in time. Each has its own data
    // folder and output file, so they share no state through them.
    for (int i = 0; i < 2; ++i)
        children.push_back(Start({"--headless", "--autoplay", "--levels", "0-1", "--seed", "5", "--data-dir",
                                  dir.file("data" + std::to_string(i))},
                                 dir.file("console" + std::to_string(i))));
    for (const Child& c : children) ASSERT_EQ(Wait(c), 0) << Slurp(c.output);

    const std::vector<std::string> first = ConsoleLines(children[0].output);
    const std::vector<std::string> second = ConsoleLines(children[1].output);
    // The lines that show the run really happened, ads and analytics included.
    const auto has = [&](const std::string& text) {
        for (const std::string& l : first)
            if (l.find(text) != std::string::npos) return true;
        return false;
    };
    // The range "0-1" includes both ends, hence two levels.
    EXPECT_TRUE(has("campaign done: 2 levels won")) << Slurp(children[0].output);
    EXPECT_TRUE(has("[ADMOB-Intersitial] Loaded!"));
    EXPECT_TRUE(has("Init firebase!"));
    EXPECT_EQ(first, second);

    const Stored a = ReadDataFolder(dir.file("data0"));
    const Stored b = ReadDataFolder(dir.file("data1"));
    // Two empty stores would be equal too, so the comparison means something only once this holds.
    // The analytics rows get the same guard below.
    ASSERT_FALSE(a.store.empty());
    EXPECT_EQ(a.store, b.store);
    ASSERT_GT(a.analytics.size(), 5u);
    EXPECT_EQ(a.analytics, b.analytics);
}

TEST(SeededRun, ARecordedRunPlaysBackToItsEndAndAnUnfitReplayIsRefused) {
    if (!kExe) GTEST_SKIP() << "built without the executable";
    testing_support::TempDir dir;
    const std::string file = dir.file("run.replay");
    // Leaves its save in the "data" folder, which a later case needs as a folder that is already
    // in use.
    const Child rec = Start({"--headless", "--autoplay", "--levels", "0-0", "--seed", "11", "--data-dir",
                             dir.file("data"), "--record", file},
                            dir.file("record.txt"));
    ASSERT_EQ(Wait(rec), 0) << Slurp(rec.output);
    const std::string text = Slurp(file);
    // Searching backwards from position 0 can match only at the very start, so this tests the
    // prefix.
    ASSERT_EQ(text.rfind("hexhorde-replay 1\n", 0), 0u);
    EXPECT_LT(text.size(), 20000u) << "a one-level bot run stays a few kilobytes";

    const Child play = Start({"replay", file, "--headless"}, dir.file("play.txt"));
    ASSERT_EQ(Wait(play), 0) << Slurp(play.output);
    EXPECT_NE(Slurp(play.output).find("the store at the end matches the recording"), std::string::npos);
    // The bot's lines repeat, wall-clock figure aside.
    const auto botLines = [](const std::vector<std::string>& lines) {
        std::vector<std::string> out;
        for (const std::string& l : lines)
            if (l.find("level   0") != std::string::npos || l.rfind("campaign", 0) == 0) out.push_back(l);
        return out;
    };
    EXPECT_EQ(botLines(ConsoleLines(play.output)), botLines(ConsoleLines(rec.output)));

    // Copies that do not fit: each refused (or found out) with one line saying why.
    const auto edited = [&](const std::string& name, const std::string& from, const std::string& to) {
        // Works on a copy, so every edit starts from the untouched recording and each file carries
        // a single change.
        std::string t = text;
        const std::size_t at = t.find(from);
        // If the text to replace is absent, the check fails by name, instead of an unchanged
        // replay quietly being played.
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) t.replace(at, from.size(), to);
        // The temporary stream closes at the end of this statement, so the file is complete before
        // a child opens it.
        std::ofstream(dir.file(name), std::ios::binary) << t;
        return dir.file(name);
    };
    std::filesystem::copy(HEXHORDE_CONTENT_DIR, dir.file("content"), std::filesystem::copy_options::recursive);
    // One added file is enough to make this copy count as other content.
    std::ofstream(dir.file("content/extra.json")) << "{}";
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string line;
    };
    // Status 1 is a replay refused before play, 2 a command line that cannot be carried out, and 4
    // a replay that ran but ended differently. The edit behind 4 only adds a space inside a
    // recorded final value, so the file still reads well and the mismatch shows only at the end.
    const Case cases[] = {
        {{"replay", edited("old.replay", "version ", "version 0.0-"), "--headless"}, 1, "was recorded by version 0.0-"},
        {{"replay", file, "--headless", "--content", dir.file("content")}, 1, "was recorded with other content"},
        {{"replay", edited("bad.replay", "\nend ", "\nfinish "), "--headless"}, 1, "unknown line \"finish\""},
        {{"replay", edited("final.replay", "final s gamedata {", "final s gamedata { "), "--headless"},
         4,
         "played differently: the store at the end: key gamedata holds another value"},
        {{"replay", "--headless"}, 2, "which replay? give the FILE"},
        // The playback replaces a folder's store: a folder that holds a save is never used.
        {{"replay", file, "--headless", "--data-dir", dir.file("data")}, 1, "already holds a store"},
        {{"--headless", "--frames", "1", "--data-dir", dir.file("unused"), "--record",
          dir.file("no/such/folder/run.replay")},
         2,
         "--record: " + dir.file("no/such/folder/run.replay") + " cannot be written"},
    };
    int n = 0;
    for (const Case& c : cases) {
        // The running number gives each case its own output file.
        const Child child = Start(c.args, dir.file("case" + std::to_string(n++)));
        EXPECT_EQ(Wait(child), c.status) << c.line;
        const std::string out = Slurp(child.output);
        EXPECT_NE(out.find(c.line), std::string::npos) << out;
        // The C++ runtime prints this text when an exception goes uncaught; a refusal has to be an
        // orderly exit instead.
        EXPECT_EQ(out.find("terminate called"), std::string::npos) << out;
    }
}
