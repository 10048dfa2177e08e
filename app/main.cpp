// The hexhorde executable: the game in a window, or headless (`--headless`) with a fixed step,
// optionally bounded by frames or seconds; `--autoplay` lets the bot play a campaign; `--record`
// writes a replay of the run. As first argument, `balance` runs the balance report, `replay`
// plays a recorded run again, `bake-navmesh` bakes the ground's navmesh, `icon` writes the game's
// icon and `bake-sprites` the sprite atlas of the browser build. Exit codes: 0 done, 1 cannot
// run, 2 bad arguments, 3 the campaign stopped before its range was played.
#include <malloc.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "app/BakeNavMeshCommand.h"
#include "app/BalanceCommand.h"
#include "app/ContentLocation.h"
#include "app/RunRecording.h"
#include "app/ScratchDataDir.h"
#include "app/ValidateCommand.h"
#include "engine/app/CommandLine.h"
#include "engine/app/Runtime.h"
#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "game/Game.h"
#include "game/bot/Campaign.h"

#ifdef HEXHORDE_HAS_WINDOW
#include "app/WindowModule.h"
#endif
#ifdef HEXHORDE_HAS_SPRITE_RECIPES
#include "app/cairo/BakeSpritesCommand.h"
#include "app/cairo/IconCommand.h"
#endif

namespace {

// A campaign builds and drops a whole level at a time. By default glibc hands the freed heap back
// to the kernel and maps big blocks apart, so every level pays the page faults again; keeping the
// memory instead costs only the peak of the largest level, and the heap grows in big steps.
void TuneAllocator() {
    mallopt(M_TRIM_THRESHOLD, 1000 * 1000 * 1000);
    mallopt(M_TOP_PAD, 64 * 1024 * 1024);
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);  // glibc's largest
}

}  // namespace

int main(int argc, char** argv) {
    TuneAllocator();
    const std::string program = "hexhorde";
    // Subcommands (tools) come first and take their own arguments.
    if (argc > 1 && std::string(argv[1]) == "validate-content")
        return RunValidateContent(std::vector<std::string>(argv + 2, argv + argc));
    if (argc > 1 && std::string(argv[1]) == "balance")
        return RunBalanceCommand(program, std::vector<std::string>(argv + 2, argv + argc));
    if (argc > 1 && std::string(argv[1]) == "bake-navmesh")
        return RunBakeNavMeshCommand(std::vector<std::string>(argv + 2, argv + argc));
    if (argc > 1 && std::string(argv[1]) == "replay")
        return RunReplayCommand(program, std::vector<std::string>(argv + 2, argv + argc));
#ifdef HEXHORDE_HAS_SPRITE_RECIPES
    if (argc > 1 && std::string(argv[1]) == "icon")
        return RunIconCommand(std::vector<std::string>(argv + 2, argv + argc));
    if (argc > 1 && std::string(argv[1]) == "bake-sprites")
        return RunBakeSpritesCommand(std::vector<std::string>(argv + 2, argv + argc));
#endif
    std::string error;
    const std::optional<engine::CommandLine> line =
        engine::parseCommandLine(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!line) {
        std::fprintf(stderr, "%s: %s\nTry '%s --help' for the options.\n", program.c_str(), error.c_str(),
                     program.c_str());
        return 2;
    }
    if (line->help) {
        std::fputs(engine::usageText(program).c_str(), stdout);
        return 0;
    }
    if (line->version) {
        std::printf("%s %s\n", program.c_str(), HEXHORDE_VERSION);
        return 0;
    }
    if (!line->events.empty() && !line->headless) {
        std::fprintf(stderr, "%s: --events is for --headless runs (a window gets its own events).\n", program.c_str());
        return 2;
    }
#ifndef HEXHORDE_HAS_WINDOW
    if (!line->headless) {
        std::fprintf(stderr, "%s: this build has no window backend; run it with --headless (or build with SDL2).\n",
                     program.c_str());
        return 1;
    }
#endif

    // The data folder: saves and local databases. The bot never plays on the player's own save:
    // without --data-dir its campaign gets a fresh folder, removed when the run ends.
    std::error_code ec;
    std::optional<ScratchDataDir> botFolder;
    if (line->autoplay && line->dataDir.empty()) {
        botFolder.emplace();
        if (botFolder->path().empty()) {
            std::fprintf(stderr,
                         "%s: the bot's scratch data folder cannot be made in the temp folder ($TMPDIR): "
                         "pass --data-dir DIR.\n",
                         program.c_str());
            return 1;
        }
    }
    std::string dataDir =
        botFolder ? botFolder->path() : (line->dataDir.empty() ? engine::defaultDataDir() : line->dataDir);
    if (dataDir.empty()) {
        std::fprintf(stderr, "%s: no data folder: set HOME or XDG_DATA_HOME, or pass --data-dir DIR.\n",
                     program.c_str());
        return 1;
    }
    std::filesystem::create_directories(dataDir, ec);
    if (ec || !std::filesystem::is_directory(dataDir, ec)) {
        std::fprintf(stderr, "%s: data folder %s cannot be created (%s).\n", program.c_str(), dataDir.c_str(),
                     ec.message().c_str());
        return 1;
    }

    if (!line->contentDir.empty() && !std::filesystem::is_directory(line->contentDir, ec)) {
        std::fprintf(stderr, "%s: --content: %s is not a folder\nTry '%s --help' for the options.\n", program.c_str(),
                     line->contentDir.c_str(), program.c_str());
        return 2;
    }

    // A long run must not find out at its end that its replay has nowhere to go.
    if (!line->recordPath.empty() && !std::ofstream(line->recordPath, std::ios::app)) {
        std::fprintf(stderr, "%s: --record: %s cannot be written\n", program.c_str(), line->recordPath.c_str());
        return 2;
    }

    const std::string contentDir = ContentDirFor(line->contentDir);
    // The check below and the loaders after it parse each content file once. Kept to the end of
    // the process, whose exit need not spend time freeing it.
    [[maybe_unused]] static const engine::JsonFileMemo* const contentFiles = new engine::JsonFileMemo(contentDir);
    // Broken content would only fail later, mid-match: refuse to start instead.
    if (!ContentIsValid(contentDir, stderr)) return 1;

    engine::WorldConfig config;
    config.dataDir = dataDir;
    config.contentDir = contentDir;
    config.seed = line->seed;
    config.headless = line->headless;
    config.echoLog = true;
#ifndef NDEBUG
    config.developmentBuild = true;
#endif
    engine::World world(config);
    AutoplayOptions options;
    if (line->levels) {
        options.firstLevel = line->levels->first;
        options.lastLevel = line->levels->last;
    }
    // Before the first scene: the recording starts from the store as the run found it.
    if (!line->recordPath.empty()) StartRunRecording(world, line->autoplay ? &options : nullptr);

    const std::string firstScene = RegisterGame(world);
    if (!world.scenes().loadScene(firstScene)) return 1;
    std::unique_ptr<Campaign> campaign;
    if (line->autoplay) {
        campaign = std::make_unique<Campaign>(world, options, [](const std::string& text) {
            std::printf("%s\n", text.c_str());
            std::fflush(stdout);
        });
    }

    std::unique_ptr<engine::RuntimeBackend> backend;
    if (line->headless) {
        auto headless = std::make_unique<engine::HeadlessBackend>(config.fixedDeltaTime);
        if (!line->events.empty()) headless->setScript(engine::scheduledEventScript(line->events));
        backend = std::move(headless);
    } else {
#ifdef HEXHORDE_HAS_WINDOW
        engine::WindowOptions window;
        window.screenshotPath = line->screenshotPath;
        window.screenshotAfterSeconds = line->screenshotAfterSeconds;
        if (line->multisampling) window.multisampling = *line->multisampling;
        backend = OpenWindow(world, window, error);
        if (!backend) {
            std::fprintf(stderr, "%s: cannot open the window: %s\nWithout a display: xvfb-run -a %s\n", program.c_str(),
                         error.c_str(), program.c_str());
            return 1;
        }
#endif
    }

    engine::Runtime runtime(world, *backend, engine::RunLimits{line->frames, line->seconds});
    const std::uint64_t frames = runtime.run();
    if (line->headless) world.log().info("hexhorde: ran " + std::to_string(frames) + " frames headless");
    if (!line->recordPath.empty()) {
        if (!SaveRunRecording(world, line->recordPath, error)) {
            std::fprintf(stderr, "%s: --record: %s\n", program.c_str(), error.c_str());
            return 1;
        }
        world.log().info("hexhorde: recorded the run in " + line->recordPath);
    }
    if (campaign && !campaign->summary().finished) return 3;  // stopped before the range was played
    return 0;
}
