/*
 * Draws the sprite named app_icon from the window module's book at a square size and saves it with
 * the module's PNG writer. The arguments are settled before the module is loaded, so a bad SIZE
 * gives status 2 without loading it.
 */
#include "app/cairo/IconCommand.h"

#include <charconv>
#include <cstdio>

#include "app/WindowModule.h"

namespace {

constexpr const char* kUsage =
    "Usage: hexhorde icon FILE [SIZE] [--help]\n"
    "Writes the game's icon to FILE as a SIZE x SIZE pixel PNG (default 256, at most 4096).\n";

int badArguments(const std::string& problem) {
    std::fprintf(stderr, "hexhorde icon: %s\n%s", problem.c_str(), kUsage);
    return 2;
}

}  // namespace

int RunIconCommand(const std::vector<std::string>& args) {
    // Every word is searched before the count is checked, so "a b c --help" prints the usage and
    // not an error.
    for (const std::string& arg : args)
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
    if (args.empty()) return badArguments("missing FILE");
    if (args.size() > 2) return badArguments("too many arguments");
    int size = 256;
    if (args.size() == 2) {
        const std::string& text = args[1];
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), size);
        // The parse must use up the whole text: "64px" stops at the p and is refused, "-5" parses
        // but falls below 1, and an empty SIZE sets ec.
        if (ec != std::errc() || end != text.data() + text.size() || size < 1 || size > engine::art::kMaxSide)
            return badArguments("SIZE \"" + text + "\" is not a whole number of pixels from 1 to " +
                                std::to_string(engine::art::kMaxSide));
    }
    std::string error;
    const SpriteArt* art = LoadSpriteArt(error);
    if (!art) {
        std::fprintf(stderr, "hexhorde icon: %s\n", error.c_str());
        return 1;
    }
    const engine::art::Image icon = art->book->render("app_icon", size, size);
    if (!icon.ok()) {
        std::fprintf(stderr, "hexhorde icon: %s\n", icon.error.c_str());
        return 1;
    }
    if (!art->writePng(icon, args[0], error)) {
        std::fprintf(stderr, "hexhorde icon: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
