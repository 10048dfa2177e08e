// Recording runs of the executable and playing them back (`hexhorde replay`).
#include "app/RunRecording.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

#include "app/ContentLocation.h"
#include "app/ScratchDataDir.h"
#include "app/ValidateCommand.h"
#include "engine/app/Replay.h"
#include "engine/app/Runtime.h"
#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/store/Store.h"
#include "engine/time/Clock.h"
#include "game/Game.h"
#include "game/bot/Campaign.h"
#include "game/bot/ReplayDriver.h"

#ifdef HEXHORDE_HAS_WINDOW
#include "app/WindowModule.h"
#endif

namespace {

// Kept apart from status 1, so a script can tell a replay that ran and ended differently from one
// that could not be played.
constexpr int kPlayedDifferently = 4;

struct ReplayArgs {
    std::string file;
    bool headless = false;
    bool help = false;
    std::string dataDir;
    std::string contentDir;
};

std::string Usage(const std::string& program) {
    return "usage: " + program +
           " replay FILE [--headless] [--data-dir DIR] [--content DIR]\n"
           "  plays a run recorded with --record again, frame by frame, and checks that it ends with the\n"
           "  store the recording ended with\n"
           "  --headless      without a window, as fast as the CPU allows\n"
           "  --data-dir DIR  play in this new or empty data folder (default: a fresh temporary one,\n"
           "                  removed after); one that holds a store is refused\n"
           "  --content DIR   the content folder (it must be the one the run was recorded with)\n";
}

std::optional<ReplayArgs> Parse(const std::vector<std::string>& args, std::string& error) {
    ReplayArgs a;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            a.help = true;
        } else if (arg == "--headless") {
            a.headless = true;
        } else if (arg == "--data-dir" || arg == "--content") {
            // An empty folder name is refused like a missing one. The code further down relies on
            // this, as it reads an empty dataDir or contentDir as "option not given".
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                error = arg + ": missing folder";
                return std::nullopt;
            }
            (arg == "--data-dir" ? a.dataDir : a.contentDir) = args[++i];
        } else if (arg.rfind("--", 0) == 0 || !a.file.empty()) {
            error = "unexpected \"" + arg + "\"";
            return std::nullopt;
        } else {
            a.file = arg;
        }
    }
    // Checked only after the loop, because the file may stand anywhere among the options and
    // --help needs none.
    if (a.file.empty() && !a.help) {
        error = "which replay? give the FILE";
        return std::nullopt;
    }
    return a;
}

// The first key where two stores differ, for the line that says so.
std::string FirstDifference(const std::vector<engine::StoreEntry>& recorded,
                            const std::vector<engine::StoreEntry>& played) {
    // The stores are compared position by position, so both lists must be in the same key order.
    // The length checks come before any access: with a, b recorded and a, b, c played, position 2
    // reports that c is not in the recording. With a, c against a, b, c, position 1 reports c
    // against b.
    for (std::size_t i = 0; i < recorded.size() || i < played.size(); ++i) {
        if (i >= recorded.size()) return "key " + played[i].key + " is not in the recording";
        if (i >= played.size()) return "key " + recorded[i].key + " is missing";
        if (recorded[i].key != played[i].key) return "key " + recorded[i].key + " against " + played[i].key;
        if (!(recorded[i] == played[i])) return "key " + recorded[i].key + " holds another value";
    }
    // An empty text means the stores are equal; the caller tests for exactly that.
    return {};
}

}  // namespace

void StartRunRecording(engine::World& world, const AutoplayOptions* bot, const std::string& contentHash) {
    // Version, content hash and driver are what RunReplayCommand checks before it plays a file.
    // The driver is either the bot's options as text, which ParseAutoplayDriver turns back into
    // options, or the word "pointer", which has to match the comparison there.
    engine::replayOf(world).startRecording(
        world, HEXHORDE_VERSION,
        contentHash.empty() ? engine::hashContentFolder(ContentDirFor(world.config().contentDir)) : contentHash,
        bot ? AutoplayDriver(*bot) : std::string("pointer"));
}

bool SaveRunRecording(engine::World& world, const std::string& path, std::string& error) {
    return engine::replayOf(world).saveRecording(world, path, error);
}

// Everything that can refuse the replay comes first, from the arguments through version, content
// and driver to the data folder. Only then is a world built, given the recorded store and run for
// the recorded number of frames. The end is judged by two things: a divergence noted during play
// and a comparison of the stores.
int RunReplayCommand(const std::string& program, const std::vector<std::string>& args) {
    const std::string me = program + " replay";
    std::string error;
    const std::optional<ReplayArgs> a = Parse(args, error);
    if (!a) {
        std::fprintf(stderr, "%s: %s\nTry '%s --help' for the options.\n", me.c_str(), error.c_str(), me.c_str());
        return 2;
    }
    if (a->help) {
        std::fputs(Usage(program).c_str(), stdout);
        return 0;
    }
#ifndef HEXHORDE_HAS_WINDOW
    if (!a->headless) {
        std::fprintf(stderr, "%s: this build has no window backend; play it with --headless.\n", me.c_str());
        return 1;
    }
#endif

    // --- the file, and whether this executable may play it ----------------------------------
    std::optional<engine::Replay> loaded = engine::readReplay(a->file, error);
    if (!loaded) {
        std::fprintf(stderr, "%s: %s\n", me.c_str(), error.c_str());
        return 1;
    }
    // Shared and constant because both the world's replay object and the backend are handed the
    // same recording below.
    auto replay = std::make_shared<const engine::Replay>(std::move(*loaded));
    // The version has to be equal, not merely close: a change in the game's code could make the
    // same input lead to another result.
    if (replay->version != HEXHORDE_VERSION) {
        std::fprintf(stderr, "%s: %s was recorded by version %s; this is version %s\n", me.c_str(), a->file.c_str(),
                     replay->version.c_str(), HEXHORDE_VERSION);
        return 1;
    }
    std::error_code ec;
    if (!a->contentDir.empty() && !std::filesystem::is_directory(a->contentDir, ec)) {
        std::fprintf(stderr, "%s: --content: %s is not a folder\n", me.c_str(), a->contentDir.c_str());
        return 2;
    }
    const std::string contentDir = ContentDirFor(a->contentDir);
    const std::string hash = engine::hashContentFolder(contentDir);
    // Different content could change the outcome just as different code could, so the folder's
    // hash must equal the one stored when recording started.
    if (replay->contentHash != hash) {
        std::fprintf(stderr, "%s: %s was recorded with other content (%s; %s is %s)\n", me.c_str(), a->file.c_str(),
                     replay->contentHash.c_str(), contentDir.c_str(), hash.c_str());
        return 1;
    }
    const engine::JsonFileMemo contentFiles(contentDir);  // the check and the loaders parse each file once
    if (!ContentIsValid(contentDir, stderr)) return 1;
    // Stays empty for a pointer recording. Below, this decides both how the replay is started and
    // whether a Campaign is created.
    std::optional<AutoplayOptions> bot;
    if (IsAutoplayDriver(replay->driver)) {
        bot = ParseAutoplayDriver(replay->driver, error);
        if (!bot) {
            std::fprintf(stderr, "%s: %s: %s\n", me.c_str(), a->file.c_str(), error.c_str());
            return 1;
        }
    } else if (replay->driver != "pointer") {
        std::fprintf(stderr, "%s: %s: driver \"%s\" is neither the pointer nor the bot\n", me.c_str(), a->file.c_str(),
                     replay->driver.c_str());
        return 1;
    }

    // --- a world set up as the recorded one was ----------------------------------------------
    ScratchDataDir temp("hexhorde-replay");
    // The scratch folder is declared outside the world's block, so it is removed only after the
    // world that keeps its store there has been destroyed. With --data-dir it goes unused, and the
    // user's folder is left in place.
    const std::string dataDir = a->dataDir.empty() ? temp.path() : a->dataDir;
    // The playback replaces the folder's store with the recorded one: never a save that is there.
    if (!a->dataDir.empty() && std::filesystem::exists(std::filesystem::path(a->dataDir) / "store.sqlite3", ec)) {
        std::fprintf(stderr, "%s: %s already holds a store; give an empty or new folder\n", me.c_str(),
                     a->dataDir.c_str());
        return 1;
    }
    std::filesystem::create_directories(dataDir, ec);
    // The name is empty when no scratch folder could be made. Because is_directory looks at the
    // result, a folder that already existed is accepted and a plain file is not.
    if (dataDir.empty() || !std::filesystem::is_directory(dataDir, ec)) {
        std::fprintf(stderr, "%s: no data folder to play in (%s)\n", me.c_str(), dataDir.c_str());
        return 1;
    }
    engine::WorldConfig config;
    config.dataDir = dataDir;
    config.contentDir = contentDir;
    // From here the settings come from the recording, not from this command line. In particular
    // headless is the recorded value; the --headless option only selects the backend that drives
    // the frames.
    config.seed = replay->seed;
    config.headless = replay->headless;
    config.screenWidth = replay->screenWidth;
    config.screenHeight = replay->screenHeight;
    config.utcStart = replay->utcStart;
    config.fixedDeltaTime = replay->fixedStep;
    config.echoLog = true;
#ifndef NDEBUG
    config.developmentBuild = true;
#endif
    int status = 0;
    {
        engine::World world(config);
        engine::Store& store = world.store();
        // Starts from nothing, so that no key outside the recording can remain and show up as a
        // difference at the end.
        store.deleteAll();
        for (const engine::StoreEntry& e : replay->store) {
            // A set number marks an integer entry, anything else is text. Each entry has to go
            // back in as its own kind for the comparison at the end to be fair.
            if (e.number)
                store.setInt(e.key, *e.number);
            else
                store.setString(e.key, e.text);
        }
        store.flush();
        // Comes after the store is filled and before the first scene loads, the same point at
        // which StartRunRecording is to be called. The second argument is true for a pointer
        // recording and false when the bot plays.
        engine::replayOf(world).play(replay, !bot);

        const std::string firstScene = RegisterGame(world);
        if (!world.scenes().loadScene(firstScene)) return 1;
        // Nothing below names this object again, but it has to live through runtime.run(). Being
        // declared after the world, it is also destroyed before it.
        std::unique_ptr<Campaign> campaign;
        if (bot)
            campaign = std::make_unique<Campaign>(world, *bot, [](const std::string& text) {
                std::printf("%s\n", text.c_str());
                std::fflush(stdout);
            });

        std::unique_ptr<engine::RuntimeBackend> inner;
        if (a->headless) {
            inner = std::make_unique<engine::HeadlessBackend>(config.fixedDeltaTime);
        } else {
#ifdef HEXHORDE_HAS_WINDOW
            engine::WindowOptions window;
            window.title = "Hexhorde replay";
            inner = OpenWindow(world, window, error);
            if (!inner) {
                std::fprintf(stderr, "%s: cannot open the window: %s\n", me.c_str(), error.c_str());
                return 1;
            }
#endif
        }
        // Set only by the callback below, so it stays false when the run stops before the
        // recording's end.
        bool reachedEnd = false;
        std::string difference;
        // The stores are compared inside the callback, while the world is at the end of the
        // recording, not after run() has returned. The lambda writes to locals by reference, which
        // works because they are declared before the backend and outlive it.
        engine::ReplayBackend backend(*inner, replay, [&](engine::World& w) {
            reachedEnd = true;
            difference = FirstDifference(replay->finalStore, w.store().entries());
        });
        engine::Runtime runtime(world, backend, engine::RunLimits{replay->frames, std::nullopt});
        const std::uint64_t frames = runtime.run();

        const std::string& divergence = engine::replayOf(world).divergence();
        // Tested first because without the callback no stores were compared, and an empty
        // difference would then look like a match.
        if (!reachedEnd) {
            std::printf("%s: stopped at frame %llu of %llu\n", me.c_str(), static_cast<unsigned long long>(frames),
                        static_cast<unsigned long long>(replay->frames));
        } else if (!divergence.empty() || !difference.empty()) {
            // A divergence noted during play takes precedence over the store difference, which
            // shows only at the end. The joined text is a temporary that lives until the end of
            // this statement, so its c_str() is valid for the call.
            std::fprintf(stderr, "%s: %s played differently: %s\n", me.c_str(), a->file.c_str(),
                         !divergence.empty() ? divergence.c_str() : ("the store at the end: " + difference).c_str());
            status = kPlayedDifferently;
        } else {
            std::printf("%s: %llu frames played; the store at the end matches the recording\n", me.c_str(),
                        static_cast<unsigned long long>(frames));
        }
    }
    return status;
}
