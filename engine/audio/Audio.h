// Audio of a world: clips, sources that play them, and the backend that makes them heard.
// Headless runs and tests keep the null backend, which opens no device and records every call;
// the window runtime installs the mixer backend (engine/audio/sdl). Clips are synthesized from
// recipes at start-up (engine/audio/Synth.h) and kept by name in the world's clip library.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"

namespace engine {

class World;
class Log;

/// PCM samples, interleaved when stereo, in [-1, 1].
struct AudioClip {
    std::string name;
    int sampleRate = 44100;  ///< Hz
    int channels = 1;        ///< 1 or 2
    bool loopable = false;   ///< rendered so that its end runs into its start without a click
    std::vector<float> samples;
    /// The length of a clip kept without its samples (made while nothing could hear it).
    std::size_t silentFrames = 0;

    std::size_t frames() const {
        if (samples.empty()) return silentFrames;
        return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0;
    }
    double seconds() const { return sampleRate > 0 ? static_cast<double>(frames()) / sampleRate : 0.0; }
    /// Samples as 16-bit integers (rounded, saturated).
    std::vector<std::int16_t> toInt16() const;
    static AudioClip fromInt16(std::string name, const std::vector<std::int16_t>& pcm, int channels,
                               int sampleRate = 44100);
};

using ClipRef = std::shared_ptr<const AudioClip>;
using SourceId = std::uint32_t;

/// What a platform must supply to make sources heard. A source plays one clip at a time
/// (`play` replaces it) plus any number of overlapping one-shots; its volume applies to both.
class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    /// The clip from its start, replacing the source's clip (its one-shots go on).
    virtual void play(SourceId source, const ClipRef& clip, bool loop) = 0;
    /// Once, over whatever the source plays. [volumeScale 0..1, times the source's volume]
    virtual void playOneShot(SourceId source, const ClipRef& clip, float volumeScale) = 0;
    /// Stops the source's clip and its one-shots.
    virtual void stop(SourceId source) = 0;
    /// The source's volume, for what plays now and what plays later. [0..1]
    virtual void setVolume(SourceId source, float volume) = 0;
    /// The source's clip (not its one-shots) is playing.
    virtual bool isPlaying(SourceId source) const = 0;
    /// The source is gone; its sounds stop.
    virtual void release(SourceId source) { stop(source); }
    /// Whether samples handed to it reach a listener; clips rendered while it is installed
    /// keep only their length when it says no.
    virtual bool hearsSamples() const { return true; }
};

/// Opens no device: records every call so tests can read what would have been heard. With a
/// clock a non-looping clip stops playing after its length; without one it plays until stopped.
class NullAudioBackend : public AudioBackend {
  public:
    struct Call {
        enum class Kind { Play, OneShot, Stop, Volume };
        Kind kind;
        SourceId source;
        std::string clip;     ///< Play and OneShot
        float volume = 1.0f;  ///< the source's volume at the call (Volume: the new one)
        float scale = 1.0f;   ///< OneShot
        bool loop = false;    ///< Play
    };

    explicit NullAudioBackend(std::function<double()> now = {}) : now_(std::move(now)) {}

    void play(SourceId source, const ClipRef& clip, bool loop) override;
    void playOneShot(SourceId source, const ClipRef& clip, float volumeScale) override;
    void stop(SourceId source) override;
    void setVolume(SourceId source, float volume) override;
    bool isPlaying(SourceId source) const override;
    bool hearsSamples() const override { return false; }

    const std::vector<Call>& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }
    /// Clips handed to one source in order (Play and OneShot).
    std::vector<std::string> clipsPlayedBy(SourceId source) const;
    float volumeOf(SourceId source) const;

  private:
    struct SourceState {
        ClipRef clip;
        bool loop = false;
        bool playing = false;
        double startedAt = 0.0;
        float volume = 1.0f;
    };
    std::function<double()> now_;
    std::map<SourceId, SourceState> sources_;
    std::vector<Call> calls_;
};

/// The world's audio: its backend, its sources and its clip library.
class Audio {
  public:
    /// Starts with the null backend; `now` (seconds) lets it end non-looping clips.
    explicit Audio(std::function<double()> now = {});
    ~Audio();

    /// Installs a backend (the window runtime's mixer); sources keep their ids and volumes.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& backend() { return *backend_; }
    /// The recording backend while it is installed, else null.
    NullAudioBackend* nullBackend() { return nullBackend_; }

    SourceId createSource();
    void releaseSource(SourceId source);

    /// Adds or replaces a clip of the same name.
    void addClip(AudioClip clip);
    /// The clip of that name; null when there is none. With a recipe folder set, a clip not yet
    /// in the library is rendered from `<folder>/<name>.json` on first use; while the backend
    /// hears no samples only its length is worked out (see AudioClip::silentFrames), and
    /// installing a backend that hears them renders such clips in full on their next use.
    ClipRef clip(std::string_view name);
    /// Clips in the library (rendered or added) by name.
    std::vector<std::string> clipNames() const;

    /// Renders every recipe `*.json` of `folder` into the library now (the window runtime's
    /// start-up). A bad recipe gives one error line (file, field, problem) and no clip.
    /// Returns how many clips were added.
    int loadRecipes(const std::string& folder, Log& log);
    /// Renders recipes of `folder` only when a clip is first asked for, so headless runs pay
    /// only for the sounds they play. Errors (a bad or missing recipe) go to `log`, once per name.
    void useRecipes(std::string folder, Log& log);

  private:
    std::unique_ptr<AudioBackend> backend_;
    NullAudioBackend* nullBackend_ = nullptr;
    std::function<double()> now_;
    SourceId nextSource_ = 1;
    std::map<std::string, ClipRef, std::less<>> clips_;
    std::string recipeFolder_;
    Log* recipeLog_ = nullptr;
    std::map<std::string, bool, std::less<>> refused_;  ///< names whose recipe failed: not retried
    std::vector<std::string> silent_;                   ///< recipe clips kept with their length only
};

/// The world's audio, made on first use with the null backend and the world's game clock.
Audio& audioOf(World& world);

/// A source on a scene object: one clip (looping or not) plus overlapping one-shots.
/// Deactivating the object stops it; destroying it releases the source.
class AudioSource : public Component {
  public:
    explicit AudioSource(GameObject& owner);
    ~AudioSource() override;

    ClipRef clip;       ///< what play() plays; null = nothing
    bool loop = false;  ///< play() repeats the clip until stopped

    float volume() const { return volume_; }
    /// Clamped to [0, 1]; applies to what plays now too.
    void setVolume(float volume);
    /// `clip` from its start; nothing when it is null.
    void play();
    void stop();
    /// Once, overlapping earlier one-shots and the clip. [volumeScale 0..1]
    void playOneShot(const ClipRef& oneShot, float volumeScale = 1.0f);
    bool isPlaying() const;
    SourceId sourceId() const { return source_; }

    void onDisable() override;

  private:
    Audio& audio_;
    SourceId source_;
    float volume_ = 1.0f;
};

}  // namespace engine
