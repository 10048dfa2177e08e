// The browser build's entry point: the game on the content preloaded at /content, saved in the
// browser's storage, in the page's canvas. The page calls back once per display frame; the
// runtime runs one frame each time until the game quits. Console lines go to the page's console
// exactly as a headless run prints them.
#include <emscripten/emscripten.h>

#include <cstdio>
#include <memory>
#include <string>

#include "engine/app/Runtime.h"
#include "engine/app/web/WebWindow.h"
#include "engine/log/Log.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "game/Game.h"
#include "game/art/sprites/GameSprites.h"
#include "game/content/ContentValidator.h"

namespace {

constexpr const char* kContentDir = "/content";
// The browser's store keeps its entries in the page's storage; the folder only names the world
// as one that keeps its data.
constexpr const char* kDataDir = "/data";

// Everything the page's frames need, alive from main() until the game quits.
struct PageGame {
    explicit PageGame(const engine::WorldConfig& config) : world(config) {}
    engine::World world;
    std::unique_ptr<engine::WebWindowBackend> backend;
    std::unique_ptr<engine::Runtime> runtime;
};

void runFrame(void* data) {
    auto* game = static_cast<PageGame*>(data);
    if (game->runtime->frame()) return;
    game->runtime->finish();
    emscripten_cancel_main_loop();
    std::printf("hexhorde: the game has quit after %llu frames\n",
                static_cast<unsigned long long>(game->runtime->framesRun()));
    delete game;
}

}  // namespace

int main() {
    // Broken content would only fail later, mid-match: refuse to start instead.
    const ContentReport report = ValidateContent(kContentDir);
    if (!report.ok()) {
        std::fprintf(stderr, "hexhorde: the content in %s has problems; the game does not start:\n", kContentDir);
        for (const ContentProblem& p : report.problems) std::fprintf(stderr, "%s\n", p.line().c_str());
        return 1;
    }

    engine::WorldConfig config;
    config.contentDir = kContentDir;
    config.dataDir = kDataDir;
    config.headless = false;
    config.echoLog = true;
#ifndef NDEBUG
    config.developmentBuild = true;
#endif
    auto game = std::make_unique<PageGame>(config);
    engine::World& world = game->world;
    world.log().setConsole(
        [](const std::string& line) {
            std::fputs(line.c_str(), stdout);
            std::fputc('\n', stdout);
        },
        false);

    const std::string firstScene = RegisterGame(world);
    if (!world.scenes().loadScene(firstScene)) return 1;

    engine::WebWindowOptions window;
    window.sprites = &gameSprites();
    std::string error;
    game->backend = engine::createWebWindowBackend(world, window, error);
    if (!game->backend) {
        std::fprintf(stderr, "hexhorde: cannot open the page's window: %s\n", error.c_str());
        return 1;
    }
    game->runtime = std::make_unique<engine::Runtime>(world, *game->backend);
    // A hidden page runs no frames: its pause (and so the save) must not wait for one.
    game->backend->setImmediateEvents(
        [runtime = game->runtime.get()](const engine::BackendEvent& event) { runtime->deliverNow(event); });
    game->runtime->start();
    // The loop outlives main(): the page keeps the runtime, and the game ends with its quit.
    emscripten_set_main_loop_arg(runFrame, game.release(), 0, 0);
    return 0;
}
