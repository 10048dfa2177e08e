/*
 * Keeps a world's clips and passes what its sources ask for to whichever backend is installed.
 * AudioSource calls go to the current backend under an id drawn from the Audio's one counter, so
 * ids stay valid when the backend changes. Clips arrive through addClip, from a whole folder of
 * recipes, or one by one on first lookup, and share one library keyed by name. Until another
 * backend is set, the null one logs the calls and uses the clock to tell when a clip would have
 * ended.
 */
#include "engine/audio/Audio.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/audio/Synth.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/time/Clock.h"

namespace engine {

// --- clips ---------------------------------------------------------------------------------------

std::vector<std::int16_t> AudioClip::toInt16() const {
    std::vector<std::int16_t> out(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const float s = std::clamp(samples[i], -1.0f, 1.0f);
        // Scaling by 32767 keeps full scale in range: 1.0 gives 32767 and -1.0 gives -32767, so
        // -32768 does not occur.
        out[i] = static_cast<std::int16_t>(std::lround(s * 32767.0f));
    }
    return out;
}

AudioClip AudioClip::fromInt16(std::string name, const std::vector<std::int16_t>& pcm, int channels, int sampleRate) {
    AudioClip clip;
    clip.name = std::move(name);
    clip.channels = channels;
    clip.sampleRate = sampleRate;
    clip.samples.resize(pcm.size());
    // Dividing by 32768 maps -32768 to exactly -1. A round trip through toInt16 is therefore not
    // exact: 32767 comes back as 32766.
    for (std::size_t i = 0; i < pcm.size(); ++i) clip.samples[i] = static_cast<float>(pcm[i]) / 32768.0f;
    return clip;
}

// --- null backend --------------------------------------------------------------------------------

void NullAudioBackend::play(SourceId source, const ClipRef& clip, bool loop) {
    SourceState& s = sources_[source];
    s.clip = clip;
    s.loop = loop;
    // A null clip still replaces the old one: the source then counts as silent, and the call is
    // logged with an empty name.
    s.playing = clip != nullptr;
    s.startedAt = now_ ? now_() : 0.0;
    calls_.push_back({Call::Kind::Play, source, clip ? clip->name : std::string(), s.volume, 1.0f, loop});
}

void NullAudioBackend::playOneShot(SourceId source, const ClipRef& clip, float volumeScale) {
    const SourceState& s = sources_[source];
    calls_.push_back({Call::Kind::OneShot, source, clip ? clip->name : std::string(), s.volume, volumeScale, false});
}

void NullAudioBackend::stop(SourceId source) {
    SourceState& s = sources_[source];
    s.playing = false;
    calls_.push_back({Call::Kind::Stop, source, {}, s.volume, 1.0f, false});
}

void NullAudioBackend::setVolume(SourceId source, float volume) {
    SourceState& s = sources_[source];
    s.volume = volume;
    calls_.push_back({Call::Kind::Volume, source, {}, volume, 1.0f, false});
}

bool NullAudioBackend::isPlaying(SourceId source) const {
    const auto it = sources_.find(source);
    if (it == sources_.end() || !it->second.playing || !it->second.clip) return false;
    const SourceState& s = it->second;
    if (s.loop || !now_) return true;
    // The end is worked out when asked, and nothing clears `playing`: a 2 s clip started at 10.0
    // is playing at 11.9 and over at 12.0.
    return now_() - s.startedAt < s.clip->seconds();
}

std::vector<std::string> NullAudioBackend::clipsPlayedBy(SourceId source) const {
    std::vector<std::string> out;
    for (const Call& c : calls_)
        if (c.source == source && (c.kind == Call::Kind::Play || c.kind == Call::Kind::OneShot)) out.push_back(c.clip);
    return out;
}

float NullAudioBackend::volumeOf(SourceId source) const {
    const auto it = sources_.find(source);
    return it == sources_.end() ? 1.0f : it->second.volume;
}

// --- the world's audio ---------------------------------------------------------------------------

Audio::Audio(std::function<double()> now) : now_(std::move(now)) {
    auto null = std::make_unique<NullAudioBackend>(now_);
    // Points into the object that backend_ owns, so it is taken before the move and must be
    // refreshed whenever backend_ changes.
    nullBackend_ = null.get();
    backend_ = std::move(null);
}

Audio::~Audio() = default;

void Audio::setBackend(std::unique_ptr<AudioBackend> backend) {
    // backend_ is never left null, which backend() relies on when it dereferences it.
    if (!backend) backend = std::make_unique<NullAudioBackend>(now_);
    nullBackend_ = dynamic_cast<NullAudioBackend*>(backend.get());
    backend_ = std::move(backend);
    if (backend_->hearsSamples()) {
        // Dropping these entries makes the next clip() call render them with samples. A ClipRef
        // handed out earlier keeps its clip without samples.
        for (const std::string& name : silent_) clips_.erase(name);
        silent_.clear();
    }
}

SourceId Audio::createSource() { return nextSource_++; }

void Audio::releaseSource(SourceId source) { backend_->release(source); }

void Audio::addClip(AudioClip clip) {
    // The key is copied out first because the clip, its name included, is moved into the shared
    // object.
    std::string name = clip.name;
    clips_[std::move(name)] = std::make_shared<const AudioClip>(std::move(clip));
}

ClipRef Audio::clip(std::string_view name) {
    const auto it = clips_.find(name);
    if (it != clips_.end()) return it->second;
    // A name refused once returns null without touching the disk or the log again, so asking every
    // frame stays cheap.
    if (recipeFolder_.empty() || name.empty() || refused_.find(name) != refused_.end()) return nullptr;
    // Clip names come from content: keep them to plain file names inside the recipe folder.
    const bool plain = name.find_first_of("/\\") == std::string_view::npos && name != "." && name != "..";
    const std::string file = recipeFolder_ + "/" + std::string(name) + ".json";
    std::string error;
    // `plain` is tested first, so a name with a path separator never reaches the file system.
    if (!plain || !std::filesystem::is_regular_file(file)) {
        error = file + ": (file): no recipe for the clip \"" + std::string(name) + "\"";
    } else {
        const bool heard = backend_->hearsSamples();
        synth::RenderedRecipe r = synth::renderRecipeFile(file, heard);
        if (r.error.empty()) {
            if (!heard) silent_.emplace_back(name);
            addClip(std::move(r.clip));
            // The renderer names the clip after the file's stem, which is `name` itself, so this
            // lookup finds it.
            return clips_.find(name)->second;
        }
        error = r.error;
    }
    refused_.emplace(std::string(name), true);
    if (recipeLog_) recipeLog_->error(error);
    return nullptr;
}

void Audio::useRecipes(std::string folder, Log& log) {
    recipeFolder_ = std::move(folder);
    // Kept as a pointer: the log must outlive this object or be replaced by a later call.
    recipeLog_ = &log;
    refused_.clear();
}

std::vector<std::string> Audio::clipNames() const {
    std::vector<std::string> out;
    out.reserve(clips_.size());
    for (const auto& [name, clip] : clips_) out.push_back(name);
    return out;
}

int Audio::loadRecipes(const std::string& folder, Log& log) {
    int added = 0;
    for (synth::RenderedRecipe& r : synth::renderRecipeFolder(folder)) {
        if (!r.error.empty()) {
            log.error(r.error);
            continue;
        }
        addClip(std::move(r.clip));
        ++added;
    }
    return added;
}

namespace {
struct AudioSlot {
    std::unique_ptr<Audio> audio;
};
}  // namespace

Audio& audioOf(World& world) {
    AudioSlot& slot = world.state<AudioSlot>();
    if (!slot.audio) {
        World* w = &world;
        // The clock is read through a plain World pointer, so this Audio must not be asked for
        // time after the world is gone.
        slot.audio = std::make_unique<Audio>([w] { return w->clock().timePrecise(); });
    }
    return *slot.audio;
}

// --- sources on scene objects --------------------------------------------------------------------

AudioSource::AudioSource(GameObject& owner)
    : Component(owner), audio_(audioOf(owner.world())), source_(audio_.createSource()) {}

AudioSource::~AudioSource() { audio_.releaseSource(source_); }

void AudioSource::setVolume(float volume) {
    // NaN would pass through clamp unchanged, so it becomes silence first; infinity is turned into
    // 0 as well, not into 1.
    volume_ = std::clamp(std::isfinite(volume) ? volume : 0.0f, 0.0f, 1.0f);
    audio_.backend().setVolume(source_, volume_);
}

void AudioSource::play() {
    if (!clip) return;
    audio_.backend().play(source_, clip, loop);
}

void AudioSource::stop() { audio_.backend().stop(source_); }

void AudioSource::playOneShot(const ClipRef& oneShot, float volumeScale) {
    if (!oneShot) return;
    audio_.backend().playOneShot(source_, oneShot, std::clamp(volumeScale, 0.0f, 1.0f));
}

bool AudioSource::isPlaying() const { return audio_.backend().isPlaying(source_); }

void AudioSource::onDisable() { stop(); }

}  // namespace engine
