// Parsing of the executable's options; numbers are checked whole, so "--frames 10x" is refused.
#include "engine/app/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace engine {

namespace {

// Turns argument strings into a CommandLine, and supplies the usage text, the default data folder
// and the script that queues scheduled events. parseCommandLine walks the arguments from left to
// right and passes values to strict helpers: the two number readers, parseLevelRange and
// parseEventList. The first bad argument ends the parse with an empty optional and one message in
// error, which is left untouched on success. The number readers may write their output even when
// they return false, so a caller must test the result before using the number.
bool parseUnsigned(const std::string& text, std::uint64_t& out) {
    if (text.empty() || text[0] == '-' || text[0] == '+') return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// strtod stops at the first character it can't use, so "2.5s" fails the end test, while "1e3" is
// read as 1000. It also accepts "inf" and "nan" and turns "1e999" into infinity, which is why
// isfinite is needed. Zero and negative values are refused.
bool parseSeconds(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size() && std::isfinite(out) && out > 0.0;
}

}  // namespace

// Splits at the first dash only. "7" has no dash, so both ends become 7; "0-40" gives 0 and 40.
// "-5" leaves an empty first half and "1-2-3" leaves "2-3" as the second, and parseUnsigned
// refuses both.
std::optional<LevelRange> parseLevelRange(const std::string& text, std::string& error) {
    const auto dash = text.find('-');
    const std::string a = text.substr(0, dash);
    const std::string b = dash == std::string::npos ? a : text.substr(dash + 1);
    std::uint64_t first = 0, last = 0;
    // The cap also keeps both numbers within int, so the casts at the end can't overflow; 1000000
    // itself passes.
    constexpr std::uint64_t kMax = 1000000;  // far beyond any level a campaign reaches
    if (!parseUnsigned(a, first) || !parseUnsigned(b, last) || first > kMax || last > kMax) {
        error = "--levels: \"" + text + "\" is not a range of level numbers like 0-40";
        return std::nullopt;
    }
    if (first > last) {
        error = "--levels: \"" + text + "\" ends before it starts";
        return std::nullopt;
    }
    return LevelRange{static_cast<int>(first), static_cast<int>(last)};
}

// The list keeps the order in which it was typed: items are neither sorted nor checked for
// duplicates. One bad item discards the whole list.
std::optional<std::vector<ScheduledEvent>> parseEventList(const std::string& text, std::string& error) {
    static constexpr std::pair<const char*, BackendEvent::Kind> kNames[] = {
        {"pause", BackendEvent::Kind::Pause},
        {"resume", BackendEvent::Kind::Resume},
        {"focus-lost", BackendEvent::Kind::FocusLost},
        {"focus-gained", BackendEvent::Kind::FocusGained}};
    std::vector<ScheduledEvent> events;
    std::size_t start = 0;
    // With <= an empty text or a trailing comma yields one empty item, which is refused below
    // instead of being ignored. For "pause@5,resume@9" the items end at 7 and 16; start then
    // becomes 17, past the size of 16, and the loop stops.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(',', start), text.size());
        const std::string item = text.substr(start, end - start);
        const std::size_t at = item.find('@');
        ScheduledEvent event;
        bool known = false;
        // The whole part before the @ has to equal a name, case included, so "paus@3" and
        // "Pause@3" match nothing.
        for (const auto& [name, kind] : kNames)
            if (at != std::string::npos && item.compare(0, at, name) == 0 && at == std::string(name).size()) {
                event.kind = kind;
                known = true;
            }
        // known has to be tested first: it is true only when an @ was found, so at + 1 is then a
        // real position in the item.
        if (!known || !parseUnsigned(item.substr(at + 1), event.frame) || event.frame == 0) {
            error = "--events: \"" + item + "\" is not pause@N, resume@N, focus-lost@N or focus-gained@N (N >= 1)";
            return std::nullopt;
        }
        events.push_back(event);
        start = end + 1;
    }
    return events;
}

// The script owns the list and keeps no position in it; each call scans all events for an exact
// frame match. The list therefore needn't be sorted, and events sharing a frame are appended in
// list order. An event is missed if its frame number is never passed in, and queued again if that
// number is passed twice.
HeadlessBackend::Script scheduledEventScript(std::vector<ScheduledEvent> events) {
    return [events = std::move(events)](World&, std::uint64_t frame, std::vector<BackendEvent>& out) {
        for (const ScheduledEvent& e : events)
            if (e.frame == frame) out.push_back(BackendEvent{e.kind});
    };
}

// Options may come in any order, and a repeated one replaces the earlier value: "--seed 1 --seed
// 2" leaves 2, and a second --events discards the first list. Combinations aren't checked here, so
// --levels without --autoplay parses. --help doesn't end the parse either; a bad argument after it
// still fails.
std::optional<CommandLine> parseCommandLine(const std::vector<std::string>& args, std::string& error) {
    CommandLine line;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        std::string option = arg;
        std::optional<std::string> inlineValue;
        // Only the first = splits, so "--data-dir=a=b" gives the value "a=b".
        if (const auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            option = arg.substr(0, eq);
            inlineValue = arg.substr(eq + 1);
        }
        // Call this at most once per option: without an inline value it moves i onto the next
        // argument, and the loop then steps past it. That argument is taken whatever it looks
        // like, so "--frames --headless" fails because "--headless" is not a number. An empty
        // inline value still counts as given, so "--record=" reaches the empty-name test instead
        // of taking the next argument.
        const auto value = [&]() -> std::optional<std::string> {
            if (inlineValue) return inlineValue;
            if (i + 1 >= args.size()) {
                error = option + ": missing value";
                return std::nullopt;
            }
            return args[++i];
        };
        // Switches that test !inlineValue take no value; "--headless=1" falls through to the
        // unknown-option error.
        if (option == "--help" || option == "-h") {
            line.help = true;
        } else if (option == "--version" && !inlineValue) {
            line.version = true;
        } else if (option == "--headless" && !inlineValue) {
            line.headless = true;
        } else if (option == "--autoplay" && !inlineValue) {
            line.autoplay = true;
        } else if (option == "--levels") {
            const auto v = value();
            if (!v) return std::nullopt;
            line.levels = parseLevelRange(*v, error);
            // parseLevelRange has already written the message, so error is passed on as it is;
            // --events works the same way.
            if (!line.levels) return std::nullopt;
        } else if (option == "--events") {
            const auto v = value();
            if (!v) return std::nullopt;
            auto events = parseEventList(*v, error);
            if (!events) return std::nullopt;
            line.events = std::move(*events);
        } else if (option == "--frames") {
            const auto v = value();
            if (!v) return std::nullopt;
            std::uint64_t n = 0;
            if (!parseUnsigned(*v, n) || n == 0) {
                error = "--frames: \"" + *v + "\" is not a positive whole number";
                return std::nullopt;
            }
            line.frames = n;
        } else if (option == "--seconds") {
            const auto v = value();
            if (!v) return std::nullopt;
            double s = 0.0;
            if (!parseSeconds(*v, s)) {
                error = "--seconds: \"" + *v + "\" is not a positive number of seconds";
                return std::nullopt;
            }
            line.seconds = s;
        } else if (option == "--seed") {
            const auto v = value();
            if (!v) return std::nullopt;
            std::uint64_t n = 0;
            // Zero is a valid seed, unlike a frame count of zero. It differs from leaving the
            // option out, which keeps line.seed empty.
            if (!parseUnsigned(*v, n)) {
                error = "--seed: \"" + *v + "\" is not a whole number";
                return std::nullopt;
            }
            line.seed = n;
        } else if (option == "--screenshot") {
            const auto v = value();
            if (!v) return std::nullopt;
            if (v->empty()) {
                error = "--screenshot: empty file name";
                return std::nullopt;
            }
            line.screenshotPath = *v;
        } else if (option == "--record") {
            const auto v = value();
            if (!v) return std::nullopt;
            if (v->empty()) {
                error = "--record: empty file name";
                return std::nullopt;
            }
            line.recordPath = *v;
        } else if (option == "--after-seconds") {
            const auto v = value();
            if (!v) return std::nullopt;
            double s = 0.0;
            if (!parseSeconds(*v, s)) {
                error = "--after-seconds: \"" + *v + "\" is not a positive number of seconds";
                return std::nullopt;
            }
            line.screenshotAfterSeconds = s;
        } else if (option == "--msaa") {
            const auto v = value();
            if (!v) return std::nullopt;
            std::uint64_t n = 0;
            // Testing the 64-bit number before the cast means that only 0, 2 or 4 can reach the
            // int.
            if (!parseUnsigned(*v, n) || (n != 0 && n != 2 && n != 4)) {
                error = "--msaa: \"" + *v + "\" is not 0, 2 or 4 samples";
                return std::nullopt;
            }
            line.multisampling = static_cast<int>(n);
        } else if (option == "--data-dir" || option == "--content") {
            const auto v = value();
            if (!v) return std::nullopt;
            if (v->empty()) {
                error = option + ": empty folder name";
                return std::nullopt;
            }
            (option == "--data-dir" ? line.dataDir : line.contentDir) = *v;
        } else {
            // Quotes arg rather than option, so an inline value is shown as typed. Bare words such
            // as "replay" end up here too, so the subcommands listed in usageText have to be
            // handled before this parser sees them.
            error = "unknown option \"" + arg + "\"";
            return std::nullopt;
        }
    }
    return line;
}

// Nothing ties this text to the parser: a new option or a changed default has to be edited here as
// well. The 1 second given for --screenshot, for example, repeats the initial value of
// CommandLine::screenshotAfterSeconds.
std::string usageText(const std::string& program) {
    return "usage: " + program +
           " [--headless] [--frames N] [--seconds S] [--seed N] [--data-dir DIR] [--content DIR]\n"
           "       [--screenshot PATH [--after-seconds S]] [--msaa N] [--autoplay [--levels A-B]]\n"
           "       [--events LIST] [--record FILE] [--version] [--help]\n"
           "       " +
           program +
           " replay FILE [--headless] [--data-dir DIR] [--content DIR]\n"
           "       " +
           program +
           " balance --help\n"
           "       " +
           program +
           " icon FILE [SIZE]\n"
           "       " +
           program +
           " bake-sprites OUT_DIR [--content DIR]\n"
           "       " +
           program +
           " bake-navmesh [--content DIR]\n"
           "  --headless      run without a window: fixed 1/60 s steps, as fast as the CPU allows\n"
           "  --frames N      stop after N frames (then quit as if the window closed)\n"
           "  --seconds S     stop after S seconds of game frames\n"
           "  --seed N        seed the random numbers so that a run repeats exactly\n"
           "  --data-dir DIR  folder of the save and local databases\n"
           "                  (default $XDG_DATA_HOME/hexhorde or ~/.local/share/hexhorde)\n"
           "  --content DIR   folder of the authored content (default: the installed one beside the\n"
           "                  executable, else the source tree's)\n"
           "  --screenshot PATH  (window) write a PNG of the screen after S seconds (default 1), then quit\n"
           "  --after-seconds S  when --screenshot shoots\n"
           "  --msaa N        (window) samples per pixel of the 3D picture: 0 (off, the default), 2 or 4\n"
           "  --autoplay      the bot plays a campaign from the stored record, one line per level;\n"
           "                  without --data-dir in a fresh scratch folder, never the player's save\n"
           "  --levels A-B    stored levels the campaign plays (\"Level 1\" is stored level 0; default\n"
           "                  from the record's level through 40)\n"
           "  --events LIST   (headless) window events at frames, e.g. pause@600,resume@660\n"
           "                  (pause, resume, focus-lost, focus-gained; frames from 1)\n"
           "  --record FILE   write a replay of the run to FILE when it ends (an unseeded run gets a seed)\n"
           "  F12 in the window writes screenshot-<time>.png into the data folder\n"
           "  --version       print the name and version, e.g. \"hexhorde 0.1\"\n"
           "  --help          show this text\n"
           "  replay FILE     play a recorded run again (in a window, or --headless) and check that it\n"
           "                  ends with the recorded store; it plays in a fresh data folder unless\n"
           "                  --data-dir is given; a replay made with other content or another\n"
           "                  version is refused\n"
           "  icon FILE [SIZE]  write the game's icon to FILE as a SIZE-pixel square PNG (default 256)\n"
           "  bake-sprites OUT_DIR  (desktop) draw the sprites the game asks for into OUT_DIR/sprites.png\n"
           "                  and OUT_DIR/sprites.json, the pictures of the browser build\n"
           "  bake-navmesh    build the gameplay ground's navmesh into the content's nav/ground.navmesh,\n"
           "                  which runs load instead of building it\n";
}

// A variable set to an empty string counts as unset; using it would give "/hexhorde" at the
// file-system root. With XDG_DATA_HOME=/data the result is "/data/hexhorde" and HOME is not read.
// The folder is neither created nor checked here.
std::string defaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/hexhorde";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/hexhorde";
    return {};
}

}  // namespace engine
