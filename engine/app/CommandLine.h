// The executable's command line, parsed apart from main so tests can read it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/Runtime.h"

namespace engine {

/// A window event a headless run receives at a given frame, as a phone's would (--events).
struct ScheduledEvent {
    std::uint64_t frame = 1;  ///< [Limit: >= 1]
    BackendEvent::Kind kind = BackendEvent::Kind::Pause;
};

/// Reads "pause@600,resume@660,focus-lost@900,focus-gained@950" (frames counted from 1);
/// none and `error` set otherwise.
std::optional<std::vector<ScheduledEvent>> parseEventList(const std::string& text, std::string& error);
/// The headless script that queues `events` at their frames.
HeadlessBackend::Script scheduledEventScript(std::vector<ScheduledEvent> events);

struct LevelRange {
    int first = 0;  ///< [Limit: >= 0]
    int last = 0;   ///< [Limit: >= first]
};

/// Reads "A-B" or a single "A" (whole numbers, A <= B); none and `error` set otherwise.
std::optional<LevelRange> parseLevelRange(const std::string& text, std::string& error);

struct CommandLine {
    bool headless = false;
    bool help = false;
    bool version = false;
    std::optional<std::uint64_t> frames;
    std::optional<double> seconds;
    std::optional<std::uint64_t> seed;
    std::string dataDir;  ///< empty = the default data folder
    std::string contentDir;
    std::string screenshotPath;  ///< window only: write a PNG here, then quit
    std::string recordPath;      ///< write a replay of the run here when it ends; empty = none
    double screenshotAfterSeconds = 1.0;
    /// Window only: samples per pixel of the 3D picture (0 = off, 2 or 4); none = the window's default.
    std::optional<int> multisampling;
    bool autoplay = false;  ///< the bot plays a campaign
    /// Stored level numbers A-B (inclusive) for --autoplay; none = from the record through 40.
    std::optional<LevelRange> levels;
    std::vector<ScheduledEvent> events;  ///< headless only: pause/resume/focus at frames
};

/// Parses the arguments after the program name. On a bad argument returns none and `error`
/// holds one line naming it.
std::optional<CommandLine> parseCommandLine(const std::vector<std::string>& args, std::string& error);
/// The usage text printed by --help and after a bad argument.
std::string usageText(const std::string& program);
/// `$XDG_DATA_HOME/hexhorde`, else `$HOME/.local/share/hexhorde`; empty when neither is set.
std::string defaultDataDir();

}  // namespace engine
