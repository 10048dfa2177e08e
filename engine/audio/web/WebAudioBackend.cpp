/*
 * Forwards audio calls for each source to the page's script functions, which do the actual
 * playing. A play or one-shot first turns its clip into a small integer id, uploading the samples
 * the first time that clip is seen, and then names source and clip by number only. Sources that
 * have played or had a volume set are remembered, so that stop, isPlaying and release reach the
 * page only for those. Installing opens the page's audio first and leaves the world's backend
 * alone if that fails.
 */
#include "engine/audio/web/WebAudioBackend.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "engine/log/Log.h"
#include "engine/scene/WorldSystems.h"

// The page side: engine/audio/web/audio.lib.js.
extern "C" {
int hexhorde_audio_open();
void hexhorde_audio_clip(int clip, const float* samples, int frames, int channels, int rate);
void hexhorde_audio_play(int source, int clip, int loop);
void hexhorde_audio_one_shot(int source, int clip, float scale, int maxPlaying);
void hexhorde_audio_stop(int source);
void hexhorde_audio_volume(int source, float volume);
int hexhorde_audio_playing(int source);
void hexhorde_audio_release(int source);
}

namespace engine {

namespace {

constexpr int kEffectVoices = 24;  ///< one-shots at once, as the desktop's effect channels

class WebAudioBackend final : public AudioBackend {
  public:
    void play(SourceId source, const ClipRef& clip, bool loop) override {
        const int id = clipId(clip);
        // Id 0 stands for a clip with nothing to play; returning before touch() keeps such a call
        // from registering the source.
        if (id == 0) return;
        touch(source);
        hexhorde_audio_play(static_cast<int>(source), id, loop ? 1 : 0);
    }

    void playOneShot(SourceId source, const ClipRef& clip, float volumeScale) override {
        const int id = clipId(clip);
        if (id == 0) return;
        touch(source);
        hexhorde_audio_one_shot(static_cast<int>(source), id, std::clamp(volumeScale, 0.0f, 1.0f), kEffectVoices);
    }

    void stop(SourceId source) override {
        if (known_.count(source)) hexhorde_audio_stop(static_cast<int>(source));
    }

    void setVolume(SourceId source, float volume) override {
        // A volume may be set before anything plays, so this too makes the source known; otherwise
        // release() would skip it.
        touch(source);
        hexhorde_audio_volume(static_cast<int>(source), std::clamp(volume, 0.0f, 1.0f));
    }

    bool isPlaying(SourceId source) const override {
        return known_.count(source) && hexhorde_audio_playing(static_cast<int>(source)) != 0;
    }

    void release(SourceId source) override {
        // erase() returns how many entries it removed, so a second release of the same source, or
        // one never used, stops here.
        if (!known_.erase(source)) return;
        hexhorde_audio_release(static_cast<int>(source));
    }

  private:
    void touch(SourceId source) { known_.insert(source); }

    // A clip's samples go to the page once and stay there for the backend's life.
    int clipId(const ClipRef& clip) {
        if (!clip || clip->samples.empty() || clip->channels < 1) return 0;
        auto it = clips_.find(clip.get());
        if (it != clips_.end()) return it->second.id;
        // Entries are never removed from clips_, so size + 1 is always a fresh id, and starting at
        // 1 leaves 0 free for "no clip".
        const int id = static_cast<int>(clips_.size()) + 1;
        // One frame holds a sample for each channel: 88200 samples in 2 channels make 44100
        // frames.
        const int frames = static_cast<int>(clip->samples.size() / static_cast<std::size_t>(clip->channels));
        hexhorde_audio_clip(id, clip->samples.data(), frames, clip->channels, clip->sampleRate);
        clips_.emplace(clip.get(), Clip{clip, id});
        return id;
    }

    struct Clip {
        ClipRef clip;  ///< kept so that its address names only this clip
        int id = 0;
    };
    std::unordered_map<const AudioClip*, Clip> clips_;
    std::unordered_set<SourceId> known_;
};

}  // namespace

std::unique_ptr<AudioBackend> createWebAudioBackend(std::string& error) {
    if (!hexhorde_audio_open()) {
        error = "audio: this browser has no Web Audio";
        return nullptr;
    }
    return std::make_unique<WebAudioBackend>();
}

bool installWebAudioBackend(World& world) {
    std::string error;
    std::unique_ptr<AudioBackend> backend = createWebAudioBackend(error);
    if (!backend) {
        logOf(world).error(error + "; playing without sound");
        return false;
    }
    audioOf(world).setBackend(std::move(backend));
    return true;
}

}  // namespace engine
