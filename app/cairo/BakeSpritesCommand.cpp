/*
 * Turns the game's sprites into atlas pages and a manifest. The content is checked first, then the
 * window module is loaded for its sprite book, and a bot plays a few levels to learn which sprites
 * are asked for. Those uses become the bake requests, which are drawn from the same book and
 * written to the output folder. A stage that fails ends the run with status 1 before the later
 * ones start.
 */
#include "app/cairo/BakeSpritesCommand.h"

#include <cstdio>
#include <filesystem>

#include "app/ContentLocation.h"
#include "app/ValidateCommand.h"
#include "app/WindowModule.h"
#include "engine/ui/art/BakedSprites.h"
#include "game/art/sprites/SpriteBakePlan.h"

namespace {

constexpr const char* kUsage =
    "Usage: hexhorde bake-sprites OUT_DIR [--content DIR] [--help]\n"
    "Plays stored levels 0-1 headless on a 1170 x 2532 screen to see which sprites the game asks\n"
    "for and at what sizes, then writes OUT_DIR/sprites.png (more pages as sprites-1.png, ...)\n"
    "and OUT_DIR/sprites.json for the browser build.\n";

int badArguments(const std::string& problem) {
    std::fprintf(stderr, "hexhorde bake-sprites: %s\n%s", problem.c_str(), kUsage);
    return 2;
}

}  // namespace

int RunBakeSpritesCommand(const std::vector<std::string>& args) {
    std::string outDir, content;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--help" || args[i] == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        // A repeated --content replaces the earlier folder, while a second bare word is refused
        // below.
        if (args[i] == "--content") {
            if (i + 1 >= args.size()) return badArguments("--content needs a folder");
            content = args[++i];
        } else if (!args[i].empty() && args[i][0] == '-') {
            return badArguments("unknown option " + args[i]);
        } else if (outDir.empty()) {
            outDir = args[i];
        } else {
            return badArguments("too many arguments");
        }
    }
    if (outDir.empty()) return badArguments("missing OUT_DIR");
    const std::string contentDir = ContentDirFor(content);
    // Comes before the module is loaded and the levels are played, so bad content is reported
    // without that work.
    if (!ContentIsValid(contentDir, stderr)) return 1;
    std::string error;
    const SpriteArt* art = LoadSpriteArt(error);
    if (!art) {
        std::fprintf(stderr, "hexhorde bake-sprites: %s\n", error.c_str());
        return 1;
    }

    std::printf("bake-sprites: the bot plays levels %d-%d on %dx%d to see what is asked...\n", kBakeFirstLevel,
                kBakeLastLevel, kBakeScreenWidth, kBakeScreenHeight);
    // Shows the line before the levels are played, even when stdout is buffered.
    std::fflush(stdout);
    const PlayedSpriteUses played =
        playSpriteUses(contentDir, kBakeFirstLevel, kBakeLastLevel, kBakeScreenWidth, kBakeScreenHeight, kBakeSeed);
    // An empty fault means that play stopped short without one, which is reported as running out
    // of time.
    if (!played.finished) {
        std::fprintf(stderr, "hexhorde bake-sprites: the bot did not get through levels %d-%d (%d results): %s\n",
                     kBakeFirstLevel, kBakeLastLevel, played.levelsPlayed,
                     played.fault.empty() ? "out of time" : played.fault.c_str());
        return 1;
    }
    const auto requests = planSpriteBake(*art->book, played.uses);
    const engine::art::SpriteBake bake = engine::art::bakeSprites(*art->book, requests);
    // cairo's PNG writer: a smaller file than stb's, and exact for what cairo drew.
    if (!engine::art::writeSpriteBake(bake, outDir, error, art->writePng)) {
        std::fprintf(stderr, "hexhorde bake-sprites: %s\n", error.c_str());
        return 1;
    }
    std::uintmax_t bytes = 0;
    long long pixels = 0;
    for (std::size_t i = 0; i < bake.pages.size(); ++i) {
        // Taking an error code keeps file_size from throwing: the pages are already written and
        // this is only the summary.
        std::error_code ec;
        bytes += std::filesystem::file_size(std::filesystem::path(outDir) / bake.pageFiles[i], ec);
        // Widened before the multiplication, so the product is computed in long long: a 2048 x
        // 1024 page adds 2,097,152.
        pixels += static_cast<long long>(bake.pages[i].width) * bake.pages[i].height;
        std::printf("bake-sprites: %s %dx%d\n", bake.pageFiles[i].c_str(), bake.pages[i].width, bake.pages[i].height);
    }
    std::printf("bake-sprites: %zu pictures of %zu sprites (%zu uses seen), %lld pixels, %ju bytes of PNG in %s\n",
                bake.pictures.size(), bake.sprites.size(), played.uses.size(), pixels, bytes, outDir.c_str());
    return 0;
}
