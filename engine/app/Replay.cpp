// The replay file (format and parser), the content hash, the world's recording and playback
// session and the playback backend.
#include "engine/app/Replay.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "engine/app/App.h"
#include "engine/core/NumberText.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/scene/World.h"
#include "engine/time/Clock.h"

namespace engine {

namespace {

// The first word of a replay file. formatReplay writes it before the format number, and
// parseReplay rejects a text whose first line starts otherwise.
constexpr const char* kMagic = "hexhorde-replay";

// --- text form -------------------------------------------------------------------------------

// Keys and texts stay on one line: backslash, line breaks (and in keys, spaces) are escaped.
std::string escape(const std::string& text, bool key) {
    std::string out;
    out.reserve(text.size());
    // The backslash is doubled so that a literal backslash followed by n comes back as two
    // characters and not as a line break. Spaces are escaped only in keys, because a text runs to
    // the end of its line.
    for (char c : text) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (key && c == ' ')
            out += "\\s";
        else
            out += c;
    }
    return out;
}

// Reverses escape() for keys and texts alike. The result is none for an unknown escape letter or a
// lone backslash at the end; parseReplay reports that as a problem of the line.
std::optional<std::string> unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        // Steps onto the letter after the backslash, which the switch then translates.
        if (++i == text.size()) return std::nullopt;
        switch (text[i]) {
            case '\\':
                out += '\\';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 's':
                out += ' ';
                break;
            default:
                return std::nullopt;
        }
    }
    return out;
}

// `digits` counts significant digits. Nine are enough for a float to come back exactly, which the
// frame times and the fixed step rely on; positions are doubles and get ten.
std::string number(double v, int digits) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.*g", digits, v);
    return buf;
}

// Lower-case codes are followed by a position, while the upper-case back-key codes stand alone.
// parseReplay holds the matching list, so a new kind has to be added in both.
const char* pointerCode(PointerEvent::Kind kind) {
    switch (kind) {
        case PointerEvent::Kind::Down:
            return "d";
        case PointerEvent::Kind::Move:
            return "m";
        case PointerEvent::Kind::Up:
            return "u";
        case PointerEvent::Kind::BackDown:
            return "D";
        case PointerEvent::Kind::BackUp:
            return "U";
    }
    return "?";
}

// These words must match the ones parseReplay compares against. Only "resize" is followed by
// further values.
const char* windowCode(BackendEvent::Kind kind) {
    switch (kind) {
        case BackendEvent::Kind::Pause:
            return "pause";
        case BackendEvent::Kind::Resume:
            return "resume";
        case BackendEvent::Kind::FocusGained:
            return "focus";
        case BackendEvent::Kind::FocusLost:
            return "blur";
        case BackendEvent::Kind::Quit:
            return "quit";
        case BackendEvent::Kind::Resize:
            return "resize";
    }
    return "?";
}

// Writes one line per entry under `tag`, "store" or "final". An entry with a number becomes type
// i, the others type s: key "best score" with 12 gives "store i best\sscore 12".
void writeStore(std::string& out, const char* tag, const std::vector<StoreEntry>& entries) {
    for (const StoreEntry& e : entries) {
        out += tag;
        if (e.number)
            out += " i " + escape(e.key, true) + " " + std::to_string(*e.number) + "\n";
        else
            out += " s " + escape(e.key, true) + " " + escape(e.text, false) + "\n";
    }
}

// Splits off the next space-separated word of `rest`.
std::string_view word(std::string_view& rest) {
    // Without a space left, `end` is npos: the whole remainder becomes the word and `rest` turns
    // empty. Two spaces in a row yield an empty word, so the callers' parsing fails on doubled
    // separators instead of skipping them.
    const std::size_t end = rest.find(' ');
    std::string_view w = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    return w;
}

template <class T>
bool parseNumber(std::string_view text, T& out) {
    return parseWholeNumber(text, out);
}

// NaN has to be refused here: it would pass the callers' range tests, since both `seconds < 0.0`
// and `step <= 0.0` are false for it.
bool parseReal(std::string_view text, double& out) { return parseNumber(text, out) && std::isfinite(out); }

// "i KEY N" or "s KEY TEXT" (TEXT is the rest of the line and may be empty).
bool parseStoreEntry(std::string_view rest, StoreEntry& e, std::string& problem) {
    // Type and key are split off first, so `rest` is then the value alone, with any spaces a text
    // contains.
    const std::string_view type = word(rest);
    const std::optional<std::string> key = unescape(word(rest));
    if (!key || key->empty()) {
        problem = "a store entry needs a key";
        return false;
    }
    e.key = *key;
    if (type == "i") {
        std::int32_t n = 0;
        if (!parseNumber(rest, n)) {
            problem = "store entry " + e.key + ": \"" + std::string(rest) + "\" is not a 32-bit integer";
            return false;
        }
        e.number = n;
        return true;
    }
    if (type == "s") {
        const std::optional<std::string> text = unescape(rest);
        if (!text) {
            problem = "store entry " + e.key + ": a bad escape in the text";
            return false;
        }
        e.text = *text;
        return true;
    }
    problem = "a store entry is \"i KEY NUMBER\" or \"s KEY TEXT\"";
    return false;
}

// A start time fixed by the configuration wins over the system clock, which is read in whole
// seconds.
std::int64_t utcStartOf(const WorldConfig& config) {
    if (const std::optional<std::int64_t> fixed = fixedUtcStart(config)) return *fixed;
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

// Entries are written only when the time changes, so an entry holds until the next one. With
// entries at frames 1 and 5, frame 4 takes the first and frame 5 the second. The list must be
// sorted by frame; a frame before the first entry gives 0.
float Replay::frameTime(std::uint64_t frame) const {
    // The last entry at or before the frame.
    auto it = std::upper_bound(frameTimes.begin(), frameTimes.end(), frame,
                               [](std::uint64_t f, const FrameTime& t) { return f < t.frame; });
    return it == frameTimes.begin() ? 0.0f : std::prev(it)->seconds;
}

// The order of the sections matters to parseReplay: the start store must precede the frame items,
// and after the end line it accepts only "final" entries.
std::string formatReplay(const Replay& r) {
    std::string out;
    out += std::string(kMagic) + " " + std::to_string(Replay::kFormat) + "\n";
    out += "version " + r.version + "\n";
    out += "content " + r.contentHash + "\n";
    out += "seed " + std::to_string(r.seed) + "\n";
    out += "screen " + std::to_string(r.screenWidth) + " " + std::to_string(r.screenHeight) + "\n";
    out += "utc " + std::to_string(r.utcStart) + "\n";
    out += std::string("mode ") + (r.headless ? "headless" : "window") + "\n";
    out += "step " + number(r.fixedStep, 9) + "\n";
    out += "driver " + escape(r.driver, false) + "\n";
    writeStore(out, "store", r.store);
    // The frame-ordered items, merged so that the file reads as the run did.
    std::size_t t = 0, p = 0, w = 0, s = 0;
    // Merges four lists that are each in frame order. Every round finds the lowest frame not yet
    // written and then writes all items of that frame from each list, so the four indices only
    // move forward. `next` stays at UINT64_MAX once all lists are used up, which ends the loop.
    for (;;) {
        std::uint64_t next = UINT64_MAX;
        if (t < r.frameTimes.size()) next = std::min(next, r.frameTimes[t].frame);
        if (p < r.pointer.size()) next = std::min(next, r.pointer[p].frame);
        if (w < r.window.size()) next = std::min(next, r.window[w].frame);
        if (s < r.sdk.size()) next = std::min(next, r.sdk[s].frame);
        if (next == UINT64_MAX) break;
        const std::string f = std::to_string(next);
        // Within a frame, window and pointer events come first because they arrive before the
        // frame begins; its frame time and SDK results follow.
        for (; w < r.window.size() && r.window[w].frame == next; ++w) {
            const BackendEvent& e = r.window[w].event;
            out += "e " + f + " " + windowCode(e.kind);
            if (e.kind == BackendEvent::Kind::Resize)
                out += " " + std::to_string(e.width) + " " + std::to_string(e.height);
            out += "\n";
        }
        for (; p < r.pointer.size() && r.pointer[p].frame == next; ++p) {
            const Replay::Pointer& e = r.pointer[p];
            out += "p " + f + " " + pointerCode(e.kind);
            // Back-key events carry no position, and parseReplay refuses one that does.
            if (e.kind != PointerEvent::Kind::BackDown && e.kind != PointerEvent::Kind::BackUp)
                out += " " + number(e.x, 10) + " " + number(e.y, 10);
            out += "\n";
        }
        for (; t < r.frameTimes.size() && r.frameTimes[t].frame == next; ++t)
            out += "t " + f + " " + number(r.frameTimes[t].seconds, 9) + "\n";
        for (; s < r.sdk.size() && r.sdk[s].frame == next; ++s)
            out += "s " + f + " " + escape(r.sdk[s].channel, true) + " " + std::to_string(r.sdk[s].count) + "\n";
    }
    // For example "end 3600 quit" for a run of 3600 frames that heard a quit.
    out += "end " + std::to_string(r.frames) + (r.endedWithQuit ? " quit" : "") + "\n";
    writeStore(out, "final", r.finalStore);
    return out;
}

// Reads line by line and gives up at the first problem. Header lines other than the first may come
// in any order; those left out keep the defaults of Replay, except version, content and screen,
// which are checked at the end.
std::optional<Replay> parseReplay(const std::string& text, std::string& error) {
    Replay r;
    bool sawEnd = false;
    // 0 means that no frame item has been read yet, which works because valid frames start at 1.
    std::uint64_t lastFrame = 0;
    std::size_t lineNo = 0;
    std::size_t at = 0;
    // Captures lineNo by reference, so the message names the line being read when it is called.
    const auto fail = [&](const std::string& problem) -> std::optional<Replay> {
        error = "line " + std::to_string(lineNo) + ": " + problem;
        return std::nullopt;
    };
    while (at < text.size()) {
        // The last line may lack its line break; `at` then jumps to the end of the text and the
        // loop stops.
        const std::size_t eol = text.find('\n', at);
        std::string_view line(text.data() + at, (eol == std::string::npos ? text.size() : eol) - at);
        at = eol == std::string::npos ? text.size() : eol + 1;
        ++lineNo;
        // Accepts files whose line ends were converted to CR LF. No data is lost, as escape()
        // writes a carriage return inside a text as a backslash and r.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        std::string_view rest = line;
        const std::string_view tag = word(rest);
        // Checked before blank lines are skipped, so the format line has to be the very first one.
        if (lineNo == 1) {
            int format = 0;
            if (tag != kMagic) return fail("not a hexhorde replay (it starts with \"" + std::string(line) + "\")");
            if (!parseNumber(rest, format) || format != Replay::kFormat)
                return fail("replay format " + std::string(rest) + " is not " + std::to_string(Replay::kFormat));
            continue;
        }
        if (line.empty()) continue;
        // A second end line is refused here as well.
        if (sawEnd && tag != "final") return fail("\"" + std::string(tag) + "\" after the end line");
        // Frame-ordered items: "<tag> FRAME ...".
        if (tag == "t" || tag == "p" || tag == "e" || tag == "s") {
            std::uint64_t frame = 0;
            if (!parseNumber(word(rest), frame) || frame == 0) return fail("a frame number of 1 or more is missing");
            // Equal frames are fine, since one frame can hold many items. Going backwards is not:
            // Replay::frameTime searches the list as sorted, and the playback cursors only move
            // forward.
            if (frame < lastFrame)
                return fail("frame " + std::to_string(frame) + " comes after frame " + std::to_string(lastFrame));
            lastFrame = frame;
            if (tag == "t") {
                double seconds = 0.0;
                if (!parseReal(rest, seconds) || seconds < 0.0)
                    return fail("frame time \"" + std::string(rest) + "\" is not a number of seconds >= 0");
                r.frameTimes.push_back({frame, static_cast<float>(seconds)});
            } else if (tag == "p") {
                const std::string_view code = word(rest);
                Replay::Pointer e{frame, PointerEvent::Kind::Move, 0.0, 0.0};
                bool positioned = true;
                if (code == "d")
                    e.kind = PointerEvent::Kind::Down;
                else if (code == "m")
                    e.kind = PointerEvent::Kind::Move;
                else if (code == "u")
                    e.kind = PointerEvent::Kind::Up;
                else if (code == "D")
                    e.kind = PointerEvent::Kind::BackDown, positioned = false;
                else if (code == "U")
                    e.kind = PointerEvent::Kind::BackUp, positioned = false;
                else
                    return fail("pointer event \"" + std::string(code) + "\" is not one of d m u D U");
                // The conditions run left to right: x is taken off `rest`, then y, and only then
                // must nothing be left over.
                if (positioned && (!parseReal(word(rest), e.x) || !parseReal(word(rest), e.y) || !rest.empty()))
                    return fail("a pointer event needs x and y in viewport units");
                if (!positioned && !rest.empty()) return fail("a back-key event takes no position");
                r.pointer.push_back(e);
            } else if (tag == "e") {
                const std::string_view code = word(rest);
                BackendEvent e{BackendEvent::Kind::Quit};
                if (code == "pause")
                    e.kind = BackendEvent::Kind::Pause;
                else if (code == "resume")
                    e.kind = BackendEvent::Kind::Resume;
                else if (code == "focus")
                    e.kind = BackendEvent::Kind::FocusGained;
                else if (code == "blur")
                    e.kind = BackendEvent::Kind::FocusLost;
                else if (code == "quit")
                    e.kind = BackendEvent::Kind::Quit;
                else if (code == "resize")
                    e.kind = BackendEvent::Kind::Resize;
                else
                    return fail("window event \"" + std::string(code) + "\" is unknown");
                // Only a resize consumes two more words, so for the other kinds the check below
                // finds any surplus text.
                if (e.kind == BackendEvent::Kind::Resize &&
                    (!parseNumber(word(rest), e.width) || !parseNumber(word(rest), e.height) || e.width < 1 ||
                     e.height < 1))
                    return fail("a resize needs a width and a height of 1 pixel or more");
                if (!rest.empty()) return fail("unexpected \"" + std::string(rest) + "\" after the window event");
                r.window.push_back({frame, e});
            } else {
                const std::optional<std::string> channel = unescape(word(rest));
                // Several lines for the same frame and channel are accepted; ReplaySession::play
                // adds their counts up.
                std::size_t count = 0;
                if (!channel || channel->empty() || !parseNumber(rest, count))
                    return fail("an SDK line is \"s FRAME CHANNEL COUNT\"");
                r.sdk.push_back({frame, *channel, count});
            }
            continue;
        }
        if (tag == "version") {
            r.version = std::string(rest);
        } else if (tag == "content") {
            r.contentHash = std::string(rest);
        } else if (tag == "seed") {
            if (!parseNumber(rest, r.seed)) return fail("seed \"" + std::string(rest) + "\" is not a whole number");
        } else if (tag == "screen") {
            if (!parseNumber(word(rest), r.screenWidth) || !parseNumber(rest, r.screenHeight) || r.screenWidth < 1 ||
                r.screenHeight < 1)
                return fail("the screen needs a width and a height of 1 pixel or more");
        } else if (tag == "utc") {
            if (!parseNumber(rest, r.utcStart)) return fail("utc \"" + std::string(rest) + "\" is not whole seconds");
        } else if (tag == "mode") {
            if (rest != "headless" && rest != "window") return fail("mode is \"headless\" or \"window\"");
            r.headless = rest == "headless";
        } else if (tag == "step") {
            double step = 0.0;
            // Zero is refused as well, unlike for frame times, where a frame may last 0 seconds.
            if (!parseReal(rest, step) || step <= 0.0) return fail("the fixed step needs a number of seconds > 0");
            r.fixedStep = static_cast<float>(step);
        } else if (tag == "driver") {
            const std::optional<std::string> driver = unescape(rest);
            if (!driver || driver->empty()) return fail("the driver is missing");
            r.driver = *driver;
        } else if (tag == "store" || tag == "final") {
            // A start store entry describes the state before frame 1, so it may not follow a frame
            // item or the end line.
            if (tag == "store" && (lastFrame > 0 || sawEnd)) return fail("a start store entry after the frames");
            StoreEntry e;
            std::string problem;
            if (!parseStoreEntry(rest, e, problem)) return fail(problem);
            (tag == "store" ? r.store : r.finalStore).push_back(std::move(e));
        } else if (tag == "end") {
            const std::string_view n = word(rest);
            if (!parseNumber(n, r.frames)) return fail("the end needs the number of frames run");
            if (rest == "quit")
                r.endedWithQuit = true;
            else if (!rest.empty())
                return fail("unexpected \"" + std::string(rest) + "\" after the end");
            // Window and pointer events are stamped with the frame about to run, so a run that
            // stopped before that frame began can hold items one past its count. With "end 600" an
            // item at frame 601 is accepted and one at 602 is not.
            if (lastFrame > r.frames + 1)
                return fail("frame " + std::to_string(lastFrame) + " lies past the end at frame " +
                            std::to_string(r.frames));
            sawEnd = true;
        } else {
            return fail("unknown line \"" + std::string(tag) + "\"");
        }
    }
    if (lineNo == 0) {
        error = "the file is empty";
        return std::nullopt;
    }
    // A screen line that was read has a width of at least 1, so 0 means there was none.
    if (r.version.empty() || r.contentHash.empty() || r.screenWidth == 0) {
        error = "the header lacks its version, content or screen line";
        return std::nullopt;
    }
    // formatReplay writes the end line after all frame items, so a file cut off among them is
    // noticed here.
    if (!sawEnd) {
        error = "the recording has no end line (cut short?)";
        return std::nullopt;
    }
    // Without an entry at frame 1, Replay::frameTime would return 0 for the first frames. A run of
    // zero frames needs no entry.
    if (r.frames > 0 && (r.frameTimes.empty() || r.frameTimes.front().frame != 1)) {
        error = "the recording lacks the frame time of frame 1";
        return std::nullopt;
    }
    return r;
}

std::optional<Replay> readReplay(const std::string& path, std::string& error) {
    // Binary mode hands the bytes to the parser unchanged on every platform.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::optional<Replay> r = parseReplay(text.str(), error);
    // parseReplay knows only line numbers, so the path is put in front here.
    if (!r) error = path + ": " + error;
    return r;
}

bool writeReplay(const std::string& path, const Replay& replay, std::string& error) {
    // An existing file at `path` is emptied at once, before the new text is written.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    const std::string text = formatReplay(replay);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closing flushes what is still buffered, so the stream is tested only afterwards; a failed
    // open or write shows up in the same test.
    out.close();
    if (!out) {
        error = path + ": cannot be written";
        return false;
    }
    return true;
}

std::string hashContentFolder(const std::string& folder) {
    namespace fs = std::filesystem;
    std::vector<std::pair<std::string, fs::path>> files;
    std::error_code ec;
    // Directories are passed over, so an empty folder does not affect the hash. A folder that
    // cannot be opened leaves the list empty, and the result is then the start value of `h`.
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec))
            files.emplace_back(fs::relative(it->path(), folder, ec).generic_string(), it->path());
    // Directory iteration has no fixed order, so sorting by relative path makes the hash
    // repeatable. generic_string() uses forward slashes on every platform, which keeps the names
    // equal too.
    std::sort(files.begin(), files.end());
    std::uint64_t h = 1469598103934665603ull;
    // Each byte is XORed in before the multiplication, which wraps modulo 2^64. The cast to
    // unsigned char keeps bytes above 127 from being sign-extended over the upper bits.
    const auto mix = [&h](const char* data, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) {
            h ^= static_cast<unsigned char>(data[i]);
            h *= 1099511628211ull;
        }
    };
    for (const auto& [name, path] : files) {
        mix(name.data(), name.size() + 1);  // with its terminator: "a" + "bc" differs from "ab" + "c"
        std::ifstream in(path, std::ios::binary);
        // The last block of a file is usually short: read() then fails, but gcount() still tells
        // how many bytes arrived. These are mixed in too, and the loop ends when a read brings
        // nothing.
        char buf[8192];
        while (in.read(buf, sizeof buf) || in.gcount() > 0) mix(buf, static_cast<std::size_t>(in.gcount()));
        // Mixes in one zero byte, the terminator of the empty literal, to mark where the contents
        // end and the next name begins.
        mix("", 1);
    }
    // 16 hex digits and the terminator.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
    return std::string("fnv1a64:") + hex;
}

// --- session ---------------------------------------------------------------------------------

ReplaySession& replayOf(World& world) { return world.state<ReplaySession>(); }

void ReplaySession::startRecording(World& world, std::string version, std::string contentHash, std::string driver) {
    // Starting again drops whatever an earlier recording held.
    rec_ = Replay{};
    rec_.version = std::move(version);
    rec_.contentHash = std::move(contentHash);
    rec_.driver = std::move(driver);
    const WorldConfig& config = world.config();
    // A configured seed is only noted. Otherwise one is drawn from two 32-bit device values, and
    // the world's generator is reseeded with it, so that the run really uses the seed that is
    // written down.
    if (config.seed) {
        rec_.seed = *config.seed;
    } else {
        std::random_device device;
        rec_.seed = (static_cast<std::uint64_t>(device()) << 32) ^ device();
        world.random().reseed(rec_.seed);
    }
    // Provisional: frameBegan takes the size again at the first frame.
    rec_.screenWidth = world.app().screenWidth();
    rec_.screenHeight = world.app().screenHeight();
    rec_.utcStart = utcStartOf(config);
    rec_.headless = config.headless;
    rec_.fixedStep = world.clock().fixedDeltaTime();
    rec_.store = world.store().entries();
    recording_ = true;
    // A quit heard before this recording must not mark it as ended by one.
    quitHeard_ = false;
}

// Completes a copy and leaves rec_ alone, so the recording can go on and be finished again later.
Replay ReplaySession::finishRecording(World& world) const {
    Replay r = rec_;
    r.frames = world.clock().frameCount();
    r.endedWithQuit = quitHeard_;
    r.finalStore = world.store().entries();
    return r;
}

// `error` is set here only for a world without a recording; writeReplay sets it for file trouble.
bool ReplaySession::saveRecording(World& world, const std::string& path, std::string& error) const {
    if (!recording_) {
        error = "the run was not recorded";
        return false;
    }
    return writeReplay(path, finishRecording(world), error);
}

// Rewinds both cursors and forgets an earlier divergence. A null replay ends the playback, and the
// hooks then act as they do live.
void ReplaySession::play(std::shared_ptr<const Replay> replay, bool feedPointer) {
    playback_ = std::move(replay);
    feedPointer_ = feedPointer;
    pointerAt_ = windowAt_ = 0;
    sdkByFrame_.clear();
    divergence_.clear();
    if (!playback_) return;
    // Adds up entries of the same frame and channel, so two lines with counts 1 and 2 become 3 and
    // sdkResults needs a single lookup.
    for (const Replay::SdkResults& s : playback_->sdk) sdkByFrame_[{s.frame, s.channel}] += s.count;
}

void ReplaySession::diverged(World& world, std::uint64_t frame, const std::string& what) {
    // Only the first divergence is kept and logged, since later ones may merely follow from it.
    // pointerFrame also reads the non-empty text as the sign to leave a bot its own events.
    if (!divergence_.empty()) return;
    divergence_ = "frame " + std::to_string(frame) + ": " + what;
    world.log().error("replay: the run left its recording at " + divergence_);
}

void ReplaySession::frameBegan(World& world, float seconds) {
    if (!recording_) return;
    if (rec_.frameTimes.empty()) {
        // A window sizes the screen when its backend starts, after the recording began: the run
        // is played at the size its first frame has.
        rec_.screenWidth = world.app().screenWidth();
        rec_.screenHeight = world.app().screenHeight();
    }
    // Stores a time only when it differs from the last one: 99 frames of one length followed by a
    // longer one make two entries, at frames 1 and 100. The comparison is exact on purpose of
    // replay, as even a tiny difference has to be fed back.
    if (rec_.frameTimes.empty() || rec_.frameTimes.back().seconds != seconds)
        rec_.frameTimes.push_back({world.clock().frameCount(), seconds});
}

// Playback comes before recording: a run that is played and recorded at once records the events
// the world really receives, after any replacement.
void ReplaySession::pointerFrame(World& world, std::vector<PointerEvent>& events) {
    if (!recording_ && !playback_) return;
    const std::uint64_t frame = world.clock().frameCount() + 1;  // polled before the frame begins
    const double w = world.app().screenWidth(), h = world.app().screenHeight();
    // Divides by the current screen size: x = 540 on a 1080 wide screen is stored as 0.5 and
    // played back as 360 on a 720 wide one. Back-key events get 0.
    const auto viewport = [&](const PointerEvent& e) {
        const bool back = e.kind == PointerEvent::Kind::BackDown || e.kind == PointerEvent::Kind::BackUp;
        return Replay::Pointer{frame, e.kind, back ? 0.0 : e.position.x / w, back ? 0.0 : e.position.y / h};
    };
    if (playback_) {
        // This frame's recorded events, back in pixels of the current screen.
        std::vector<PointerEvent> recorded;
        // pointerAt_ carries over from call to call and skips events of frames already past, so
        // each recorded event is handed out at most once.
        const std::vector<Replay::Pointer>& all = playback_->pointer;
        while (pointerAt_ < all.size() && all[pointerAt_].frame < frame) ++pointerAt_;
        for (; pointerAt_ < all.size() && all[pointerAt_].frame == frame; ++pointerAt_) {
            const Replay::Pointer& p = all[pointerAt_];
            recorded.push_back(PointerEvent{p.kind, Vector2(static_cast<float>(p.x * w), static_cast<float>(p.y * h))});
        }
        if (!feedPointer_) {
            // The bot plays again and must send what it sent then. A window's recording may also
            // hold live events of that run (the mouse entering the window), so the bot's events
            // must appear among the recorded ones in order, and the frame gets the recorded ones.
            std::size_t next = 0;
            const auto same = [](const PointerEvent& a, const PointerEvent& b) {
                return a.kind == b.kind && a.position.x == b.position.x && a.position.y == b.position.y;
            };
            // Looks for the bot's events as an ordered subsequence of the recorded ones. Down, up
            // is found in move, down, up, but not in up, down. A frame in which the bot sends
            // nothing passes.
            bool found = true;
            for (const PointerEvent& e : events) {
                while (next < recorded.size() && !same(e, recorded[next])) ++next;
                if (next == recorded.size()) {
                    found = false;
                    break;
                }
                ++next;
            }
            if (!found)
                diverged(world, frame,
                         "the bot sent " + std::to_string(events.size()) + " pointer events the recording (" +
                             std::to_string(recorded.size()) + " events) does not hold in order");
        }
        // Once a bot's run has left the recording, its own events drive it.
        if (feedPointer_ || divergence_.empty()) events = std::move(recorded);
    }
    if (recording_)
        for (const PointerEvent& e : events) rec_.pointer.push_back(viewport(e));
}

void ReplaySession::windowEvent(World& world, const BackendEvent& event) {
    // The event arrives before its frame begins, hence the + 1; recordedWindowEvents is asked with
    // the same numbering.
    if (recording_) rec_.window.push_back({world.clock().frameCount() + 1, event});
}

std::size_t ReplaySession::sdkResults(World& world, const std::string& channel, std::size_t due, std::size_t pending) {
    // No + 1 here, unlike for pointer and window events: results are stamped with the frame the
    // clock already shows.
    const std::uint64_t frame = world.clock().frameCount();
    std::size_t count = due;
    if (playback_) {
        auto it = sdkByFrame_.find({frame, channel});
        // No entry means that the recording delivered nothing in this frame, so results that are
        // due now are held back.
        count = it == sdkByFrame_.end() ? 0 : it->second;
        if (count > pending) {
            diverged(world, frame,
                     channel + " had " + std::to_string(pending) + " results waiting, the recording " +
                         std::to_string(count));
            // No more can be delivered than are waiting. With 3 recorded and 1 pending, the run is
            // marked as diverged and gets 1.
            count = pending;
        }
    }
    // Frames without results are left out, which a playback reads back as 0.
    if (recording_ && count > 0) rec_.sdk.push_back({frame, channel, count});
    return count;
}

void ReplaySession::recordedWindowEvents(std::uint64_t frame, std::vector<BackendEvent>& out) {
    if (!playback_) return;
    // windowAt_ works like the pointer cursor: events of earlier frames are skipped and those of
    // this frame are handed out once.
    const std::vector<Replay::Window>& all = playback_->window;
    while (windowAt_ < all.size() && all[windowAt_].frame < frame) ++windowAt_;
    for (; windowAt_ < all.size() && all[windowAt_].frame == frame; ++windowAt_) out.push_back(all[windowAt_].event);
}

// --- playback backend ------------------------------------------------------------------------

ReplayBackend::ReplayBackend(RuntimeBackend& inner, std::shared_ptr<const Replay> replay,
                             std::function<void(World&)> onEnd)
    : inner_(inner), replay_(std::move(replay)), onEnd_(std::move(onEnd)) {}

void ReplayBackend::start(World& world) {
    // Goes first because the inner backend may set the screen to its window's size, which the
    // recorded size then has to replace.
    inner_.start(world);
    // The recorded screen, whatever size the window came up with.
    world.app().screenResized(replay_->screenWidth, replay_->screenHeight);
}

void ReplayBackend::pollEvents(World& world, std::vector<BackendEvent>& events) {
    live_.clear();
    // The device's pointer has no say in a playback: drop what the inner backend pushes (the
    // game's own pushes, a bot's, came before).
    const std::size_t before = world.input().pendingEvents();
    // Collects into live_ rather than `events`, so that the inner backend's window events can be
    // filtered before the game sees them.
    inner_.pollEvents(world, live_);
    world.input().discardPendingFrom(before);
    // A closed window ends the playback; nothing else live reaches the game.
    for (const BackendEvent& e : live_)
        if (e.kind == BackendEvent::Kind::Quit) events.push_back(e);
    // The frame about to run is one past the clock's count, the numbering windowEvent recorded
    // with.
    replayOf(world).recordedWindowEvents(world.clock().frameCount() + 1, events);
}

float ReplayBackend::frameTime(World& world) {
    // The inner backend's own time is discarded; the call is kept for its pacing.
    inner_.frameTime(world);  // the window still paces itself
    return replay_->frameTime(world.clock().frameCount() + 1);
}

void ReplayBackend::present(World& world) {
    inner_.present(world);
    // For a run that did not end with a quit, the end is reached once the last recorded frame has
    // been shown. The frame count matches only then, so onEnd_ does not run again on later frames.
    if (!replay_->endedWithQuit && world.clock().frameCount() == replay_->frames && onEnd_) onEnd_(world);
}

void ReplayBackend::stop(World& world) {
    // When the recording ended with a quit, its end store was taken after the quit was heard.
    // onEnd_ therefore waits until the run stops, and runs before the inner backend shuts down. If
    // the playback stopped at another frame, it is not called.
    if (replay_->endedWithQuit && world.clock().frameCount() == replay_->frames && onEnd_) onEnd_(world);
    inner_.stop(world);
}

}  // namespace engine
