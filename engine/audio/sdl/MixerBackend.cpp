/*
 * Plays game clips through SDL_mixer, with each source holding at most one reserved channel for
 * its clip while one-shots share the remaining channels. Both kinds of playback first get the clip
 * converted to the device's format from a cache, then start it on a channel at the source's
 * volume. The tables of sources and channel owners let later stop and volume calls find what a
 * source has sounding. The device must be open before the backend is built, since the backend's
 * destructor closes it.
 */
#include "engine/audio/sdl/MixerBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "engine/log/Log.h"
#include "engine/scene/WorldSystems.h"

namespace engine {

namespace {

constexpr int kClipChannels = 8;     ///< reserved: one per source that plays a clip
constexpr int kEffectChannels = 24;  ///< shared by every source's one-shots

// Maps 0..1 onto the mixer's 0..128 integer scale, clamping first: 0.3 gives 38.4, rounded to 38,
// and 1.5 gives 128.
int mixVolume(float volume) { return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

class MixerBackend final : public AudioBackend {
  public:
    MixerBackend(int rate, Uint16 format, int channels) : rate_(rate), format_(format), channels_(channels) {
        Mix_AllocateChannels(kClipChannels + kEffectChannels);
        // Reserved channels are skipped when a sound asks for any free channel (-1), so one-shots
        // cannot take a clip's channel.
        Mix_ReserveChannels(kClipChannels);
        owner_.assign(kClipChannels + kEffectChannels, Owner{});
    }

    ~MixerBackend() override {
        // Playback has to end before the chunks are freed, and the chunks go before the device
        // closes.
        Mix_HaltChannel(-1);
        for (auto& [clip, chunk] : chunks_) Mix_FreeChunk(chunk.chunk);
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    void play(SourceId source, const ClipRef& clip, bool loop) override {
        Mix_Chunk* chunk = chunkOf(clip);
        if (!chunk) return;
        Source& s = sources_[source];
        // The channel stays with the source after its clip ends or is stopped, and only release()
        // gives it up.
        if (s.channel < 0) s.channel = freeClipChannel();
        if (s.channel < 0) return;  // more sources than clip channels: the rest stay silent
        Mix_HaltChannel(s.channel);
        // A channel keeps its last volume, so one taken over from another source must be set
        // again.
        Mix_Volume(s.channel, mixVolume(s.volume));
        Mix_PlayChannel(s.channel, chunk, loop ? -1 : 0);
    }

    void playOneShot(SourceId source, const ClipRef& clip, float volumeScale) override {
        Mix_Chunk* chunk = chunkOf(clip);
        if (!chunk) return;
        Source& s = sources_[source];
        const int channel = Mix_PlayChannel(-1, chunk, 0);
        if (channel < 0) return;  // every effect channel busy: the newest sound is dropped
        Mix_Volume(channel, mixVolume(s.volume * volumeScale));
        // The scale is kept apart from the source's volume so that setVolume() can recompute the
        // product: volume 0.5 with scale 0.6 plays at 0.3.
        owner_[static_cast<std::size_t>(channel)] = {source, volumeScale};
    }

    void stop(SourceId source) override {
        auto it = sources_.find(source);
        if (it == sources_.end()) return;
        if (it->second.channel >= 0) Mix_HaltChannel(it->second.channel);
        forEachOneShot(source, [](int channel, Owner&) { Mix_HaltChannel(channel); });
    }

    void setVolume(SourceId source, float volume) override {
        // Creates the entry if needed, so a volume set before the first play() is remembered.
        Source& s = sources_[source];
        s.volume = volume;
        if (s.channel >= 0) Mix_Volume(s.channel, mixVolume(volume));
        forEachOneShot(source, [volume](int channel, Owner& o) { Mix_Volume(channel, mixVolume(volume * o.scale)); });
    }

    // Looks at the source's clip channel only; one-shots still sounding do not count.
    bool isPlaying(SourceId source) const override {
        const auto it = sources_.find(source);
        return it != sources_.end() && it->second.channel >= 0 && Mix_Playing(it->second.channel) != 0;
    }

    void release(SourceId source) override {
        // Must come before the erase, because stop() finds the clip's channel through the entry.
        stop(source);
        sources_.erase(source);
    }

  private:
    struct Source {
        int channel = -1;
        float volume = 1.0f;
    };
    struct Owner {
        SourceId source = 0;
        float scale = 1.0f;
    };
    struct Chunk {
        ClipRef clip;  ///< keeps the samples' owner alive while the mixer may read them
        std::vector<Uint8> bytes;
        Mix_Chunk* chunk = nullptr;
    };

    // Judges by ownership in sources_, not by whether the channel is sounding; -1 means all are
    // held.
    int freeClipChannel() const {
        for (int c = 0; c < kClipChannels; ++c) {
            const bool taken = std::any_of(sources_.begin(), sources_.end(),
                                           [c](const auto& entry) { return entry.second.channel == c; });
            if (!taken) return c;
        }
        return -1;
    }

    template <class F>
    void forEachOneShot(SourceId source, F&& f) {
        for (int c = kClipChannels; c < kClipChannels + kEffectChannels; ++c) {
            Owner& o = owner_[static_cast<std::size_t>(c)];
            // Owner entries outlive their sounds, so the playing check skips those left by
            // finished one-shots.
            if (o.source == source && Mix_Playing(c)) f(c, o);
        }
    }

    // Clips are converted once to the device's format and kept for the backend's life.
    Mix_Chunk* chunkOf(const ClipRef& clip) {
        if (!clip || clip->samples.empty()) return nullptr;
        auto it = chunks_.find(clip.get());
        if (it != chunks_.end()) return it->second.chunk;
        SDL_AudioCVT cvt;
        if (SDL_BuildAudioCVT(&cvt, AUDIO_F32SYS, static_cast<Uint8>(clip->channels), clip->sampleRate, format_,
                              static_cast<Uint8>(channels_), rate_) < 0)
            return nullptr;
        Chunk c;
        // Holding the clip also keeps its address, the cache key, from being reused by another
        // clip.
        c.clip = clip;
        const std::size_t inBytes = clip->samples.size() * sizeof(float);
        // SDL converts in place, so the buffer needs room for the largest intermediate stage, not
        // just the input.
        c.bytes.resize(inBytes * static_cast<std::size_t>(std::max(1, cvt.len_mult)));
        std::memcpy(c.bytes.data(), clip->samples.data(), inBytes);
        cvt.buf = c.bytes.data();
        cvt.len = static_cast<int>(inBytes);
        if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) return nullptr;
        // Trims to the converted size. One second of mono 44.1 kHz float is 176400 bytes, and as
        // 16-bit stereo at the same rate it is again 176400.
        c.bytes.resize(static_cast<std::size_t>(cvt.needed ? cvt.len_cvt : cvt.len));
        // The mixer chunk points into these bytes without copying them; moving the vector into the
        // map below keeps the same buffer, so the pointer stays valid.
        c.chunk = Mix_QuickLoad_RAW(c.bytes.data(), static_cast<Uint32>(c.bytes.size()));
        if (!c.chunk) return nullptr;
        Mix_Chunk* chunk = c.chunk;
        chunks_.emplace(clip.get(), std::move(c));
        return chunk;
    }

    int rate_;
    Uint16 format_;
    int channels_;
    std::unordered_map<SourceId, Source> sources_;
    std::vector<Owner> owner_;  ///< by channel: whose one-shot plays there
    std::unordered_map<const AudioClip*, Chunk> chunks_;
};

}  // namespace

std::unique_ptr<AudioBackend> createMixerBackend(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("audio: cannot start SDL audio (") + SDL_GetError() + ")";
        return nullptr;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        error = std::string("audio: cannot open the audio device (") + Mix_GetError() + ")";
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    int rate = 0;
    Uint16 format = 0;
    int channels = 0;
    // The device may open with another rate or channel count than requested, so clips are
    // converted to what it reports.
    Mix_QuerySpec(&rate, &format, &channels);
    return std::make_unique<MixerBackend>(rate, format, channels);
}

// On failure the error is logged, the world's audio backend is left as it was, and the game can
// carry on.
bool installMixerBackend(World& world) {
    std::string error;
    std::unique_ptr<AudioBackend> backend = createMixerBackend(error);
    if (!backend) {
        logOf(world).error(error + "; playing without sound");
        return false;
    }
    audioOf(world).setBackend(std::move(backend));
    return true;
}

}  // namespace engine
