// Recording a run and playing it back. A world's run depends on its seed, its starting store and
// what reaches it from outside, frame by frame: the frame times, the pointer, the window events
// and the results of SDK threads. A recording keeps exactly those (pointer positions in viewport
// units, so they do not depend on pixel rounding of another screen), plus the end store to check
// a playback against; a playback feeds them back in the same frames.
//
// The file is plain text, one item per line, written only where something happens: a fight of a
// minute at 60 Hz with a constant step is a few kilobytes. The hooks are called by World::tick,
// Input, Runtime and the SDK pumps; with no recording or playback they do nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/Runtime.h"
#include "engine/input/Input.h"
#include "engine/store/Store.h"

namespace engine {

class World;

struct Replay {
    static constexpr int kFormat = 1;

    // --- what the run started from ---------------------------------------------------------
    std::string version;      ///< of the executable that recorded it
    std::string contentHash;  ///< hashContentFolder() of the content it ran on
    std::uint64_t seed = 0;
    int screenWidth = 0;  ///< pixels at the start
    int screenHeight = 0;
    std::int64_t utcStart = 0;  ///< seconds since 1970 when the run began
    /// The run followed headless rules (a fixed step, the scripted ad viewer, rest poses); a
    /// playback keeps them whichever backend shows it.
    bool headless = true;
    float fixedStep = 1.0f / 60.0f;  ///< s of one fixed step
    /// Who played: "pointer" (the pointer events are the input) or a bot's own description,
    /// which the bot reads back to play again (its pointer events then only check the playback).
    std::string driver = "pointer";
    std::vector<StoreEntry> store;

    // --- what reached it, by frame (the first frame is 1) ------------------------------------
    struct FrameTime {
        std::uint64_t frame;
        float seconds;  ///< unscaled; holds for the following frames up to the next entry
    };
    struct Pointer {
        std::uint64_t frame;
        PointerEvent::Kind kind;
        double x;  ///< viewport units: 0 left .. 1 right
        double y;  ///< 0 bottom .. 1 top
    };
    struct Window {
        std::uint64_t frame;
        BackendEvent event;
    };
    struct SdkResults {
        std::uint64_t frame;
        std::string channel;  ///< the SDK whose thread delivered them
        std::size_t count;
    };
    std::vector<FrameTime> frameTimes;
    std::vector<Pointer> pointer;
    std::vector<Window> window;
    std::vector<SdkResults> sdk;

    // --- how it ended ----------------------------------------------------------------------
    std::uint64_t frames = 0;
    bool endedWithQuit = false;  ///< the quit was heard before the end store was taken
    std::vector<StoreEntry> finalStore;

    /// The frame time of `frame`. [Limit: frame >= 1]
    float frameTime(std::uint64_t frame) const;
};

/// The compact text form.
std::string formatReplay(const Replay& replay);
/// Reads the text form; none and one line in `error` ("line N: problem") when it is not one.
std::optional<Replay> parseReplay(const std::string& text, std::string& error);
/// Reads a file; `error` names the file.
std::optional<Replay> readReplay(const std::string& path, std::string& error);
bool writeReplay(const std::string& path, const Replay& replay, std::string& error);

/// "fnv1a64:<hex>" over every file's relative path and bytes, in path order.
std::string hashContentFolder(const std::string& folder);

/// A world's recording and playback (World::state); the hooks are cheap when neither runs.
class ReplaySession {
  public:
    // --- recording -------------------------------------------------------------------------
    /// Starts recording `world`: its seed (an unseeded world is seeded here, so the run can be
    /// played again), screen, clock start and store as they are now. Call it before the first
    /// scene loads.
    void startRecording(World& world, std::string version, std::string contentHash, std::string driver);
    bool recording() const { return recording_; }
    /// The recording so far, with its end taken now: frames run and the store.
    Replay finishRecording(World& world) const;
    /// finishRecording() written to `path`.
    bool saveRecording(World& world, const std::string& path, std::string& error) const;

    // --- playback --------------------------------------------------------------------------
    /// From now on the world hears `replay`. With `feedPointer` its pointer events are the
    /// pointer; without, live events (a bot's) are checked against them.
    void play(std::shared_ptr<const Replay> replay, bool feedPointer);
    bool playing() const { return static_cast<bool>(playback_); }
    const Replay* playback() const { return playback_.get(); }
    /// The first place the playback left its recording; empty while it follows it.
    const std::string& divergence() const { return divergence_; }

    // --- hooks -----------------------------------------------------------------------------
    /// World::tick, once the clock shows the new frame.
    void frameBegan(World& world, float seconds);
    /// Input, with the frame's events (screen pixels) about to be applied.
    void pointerFrame(World& world, std::vector<PointerEvent>& events);
    /// Runtime, for each window event of the frame about to run.
    void windowEvent(World& world, const BackendEvent& event);
    /// World::notifyQuit.
    void quitHeard() { quitHeard_ = true; }
    /// An SDK pump: of `pending` results waiting on `channel`, `due` would be delivered now.
    /// Returns how many to deliver: `due` (recorded) live, the recorded count in a playback.
    std::size_t sdkResults(World& world, const std::string& channel, std::size_t due, std::size_t pending);
    /// Playback: the recorded window events of the frame about to run.
    void recordedWindowEvents(std::uint64_t frame, std::vector<BackendEvent>& out);

  private:
    void diverged(World& world, std::uint64_t frame, const std::string& what);

    bool recording_ = false;
    Replay rec_;
    bool quitHeard_ = false;

    std::shared_ptr<const Replay> playback_;
    bool feedPointer_ = true;
    std::size_t pointerAt_ = 0;
    std::size_t windowAt_ = 0;
    std::map<std::pair<std::uint64_t, std::string>, std::size_t> sdkByFrame_;
    std::string divergence_;
};

ReplaySession& replayOf(World& world);

/// Plays a replay through another backend: that backend still paces, draws and may end the run
/// (a window closed), but its input and events are ignored; the frame times and window events
/// come from the replay. `onEnd` runs once after the last recorded frame has been presented.
class ReplayBackend : public RuntimeBackend {
  public:
    ReplayBackend(RuntimeBackend& inner, std::shared_ptr<const Replay> replay, std::function<void(World&)> onEnd = {});
    void start(World& world) override;
    void pollEvents(World& world, std::vector<BackendEvent>& events) override;
    float frameTime(World& world) override;
    void present(World& world) override;
    void stop(World& world) override;

  private:
    RuntimeBackend& inner_;
    std::shared_ptr<const Replay> replay_;
    std::function<void(World&)> onEnd_;
    std::vector<BackendEvent> live_;
};

}  // namespace engine
