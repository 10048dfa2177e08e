/*
 * Plays keyframed clips that write interpolated values through setter callbacks and call named
 * operations at set times. The track builders widen their keys to Vector4, so addTrack() and
 * sample() deal with one kind of key. play() looks a clip up by name and writes its first values
 * at once; advance() then moves the time, samples the clip and fires its events, in that order. An
 * event may play, stop or add clips, and plays_ tells the running pass to give up when that
 * happens.
 */
#include "engine/anim/LegacyAnimation.h"

#include <algorithm>
#include <cmath>

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {

constexpr int kMaxWrapsPerStep = 64;

// Callers name T themselves, because a lambda converts to the function pointer but T cannot be
// deduced from it.
template <class T>
std::vector<Keyframe<Vector4>> widen(std::vector<Keyframe<T>> keys, Vector4 (*to4)(const T&)) {
    std::vector<Keyframe<Vector4>> out;
    out.reserve(keys.size());
    for (const auto& k : keys) out.push_back({k.time, to4(k.value)});
    return out;
}

}  // namespace

// A negative length becomes 0, which keeps the clamp range in event() valid.
AnimationClip::AnimationClip(std::string name, float duration, bool loop)
    : name_(std::move(name)), duration_(duration > 0.0f ? duration : 0.0f), loop_(loop) {}

void AnimationClip::addTrack(std::function<void(const Vector4&)> write, std::vector<Keyframe<Vector4>> keys) {
    // sample() reads the first and last key without a check, so a track without keys is dropped
    // here.
    if (!write || keys.empty()) return;
    // Keys at the same time keep their given order, which makes a jump possible: values 2 and 5
    // both at 1 s lead up to 2 and then switch to 5 at 1 s.
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
    tracks_.push_back({std::move(write), std::move(keys)});
}

AnimationClip& AnimationClip::floatTrack(std::function<void(float)> setter, std::vector<Keyframe<float>> keys) {
    addTrack(
        [setter = std::move(setter)](const Vector4& v) {
            if (setter) setter(v.x);
        },
        widen<float>(std::move(keys), [](const float& f) { return Vector4(f, 0.0f, 0.0f, 0.0f); }));
    return *this;
}

AnimationClip& AnimationClip::vector2Track(std::function<void(const Vector2&)> setter,
                                           std::vector<Keyframe<Vector2>> keys) {
    addTrack(
        [setter = std::move(setter)](const Vector4& v) {
            if (setter) setter(Vector2(v.x, v.y));
        },
        widen<Vector2>(std::move(keys), [](const Vector2& p) { return Vector4(p, 0.0f, 0.0f); }));
    return *this;
}

AnimationClip& AnimationClip::vector3Track(std::function<void(const Vector3&)> setter,
                                           std::vector<Keyframe<Vector3>> keys) {
    addTrack(
        [setter = std::move(setter)](const Vector4& v) {
            if (setter) setter(Vector3(v));
        },
        widen<Vector3>(std::move(keys), [](const Vector3& p) { return Vector4(p, 0.0f); }));
    return *this;
}

AnimationClip& AnimationClip::colourTrack(std::function<void(const Vector4&)> setter,
                                          std::vector<Keyframe<Vector4>> keys) {
    addTrack(std::move(setter), std::move(keys));
    return *this;
}

AnimationClip& AnimationClip::event(float time, std::string operation) {
    AnimationEvent e{std::clamp(time, 0.0f, duration_), std::move(operation)};
    // Keeps the list sorted by time, with events at the same time in the order they were added;
    // advance() fires them in list order.
    const auto at = std::upper_bound(events_.begin(), events_.end(), e.time,
                                     [](float t, const AnimationEvent& x) { return t < x.time; });
    events_.insert(at, std::move(e));
    return *this;
}

void AnimationClip::sample(float time) const {
    for (const Track& track : tracks_) {
        const auto& keys = track.keys;
        // Finds the first key after `time`; outside the keys the nearest end value holds. With 10
        // at 0 s and 20 at 2 s, time 0.5 gives f = 0.25 and writes 12.5.
        const auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                           [](float t, const Keyframe<Vector4>& k) { return t < k.time; });
        if (next == keys.begin()) {
            track.write(keys.front().value);
        } else if (next == keys.end()) {
            track.write(keys.back().value);
        } else {
            const auto& a = *(next - 1);
            const auto& b = *next;
            const float f = b.time > a.time ? (time - a.time) / (b.time - a.time) : 1.0f;
            track.write(a.value + (b.value - a.value) * f);
        }
    }
}

LegacyAnimation::LegacyAnimation(GameObject& owner) : AnimatedComponent(owner) {}

LegacyAnimation::~LegacyAnimation() = default;

void LegacyAnimation::addClip(AnimationClip clip) {
    // Clips live in a vector; the playing one is found again by name after the move.
    const std::string playingName = playing_ ? playing_->name() : std::string();
    if (clips_.empty() && defaultClip_.empty()) defaultClip_ = clip.name();
    auto same =
        std::find_if(clips_.begin(), clips_.end(), [&](const AnimationClip& c) { return c.name() == clip.name(); });
    if (same != clips_.end())
        *same = std::move(clip);
    else
        clips_.push_back(std::move(clip));
    // time_ is left alone, so a replacement for the playing clip carries on from the same second.
    if (!playingName.empty()) playing_ = findClip(playingName);
    ++plays_;  // ends a clip pass in progress, whose clip may have moved
}

void LegacyAnimation::setDefaultClip(const std::string& name) { defaultClip_ = name; }

bool LegacyAnimation::hasClip(const std::string& name) const { return findClip(name) != nullptr; }

const AnimationClip* LegacyAnimation::findClip(const std::string& name) const {
    for (const AnimationClip& c : clips_)
        if (c.name() == name) return &c;
    return nullptr;
}

bool LegacyAnimation::play() {
    if (defaultClip_.empty()) return false;
    return play(defaultClip_);
}

bool LegacyAnimation::play(const std::string& name) {
    const AnimationClip* clip = findClip(name);
    // An unknown name leaves whatever was playing untouched.
    if (!clip) {
        log().error("LegacyAnimation on '" + gameObject().name() + "': no clip named '" + name + "'");
        return false;
    }
    playing_ = clip;
    time_ = 0.0f;
    fresh_ = true;
    ++plays_;
    // Shows the first values without waiting for the next frame; events at time 0 wait for
    // advance().
    clip->sample(0.0f);
    return true;
}

void LegacyAnimation::stop() {
    playing_ = nullptr;
    ++plays_;
}

bool LegacyAnimation::isPlaying(const std::string& name) const { return playing_ && playing_->name() == name; }

void LegacyAnimation::onEnable() {
    AnimatedComponent::onEnable();
    if (playAutomatically_) play();
}

void LegacyAnimation::advance(float dt) {
    if (!playing_) return;
    const AnimationClip& clip = *playing_;
    const float d = clip.duration();
    // A counter rather than playing_, which is cleared below at the end of a one-shot clip and
    // would look unchanged if an event replayed the same clip.
    const std::uint64_t play = plays_;
    float from = fresh_ ? -1.0f : time_;  // events at time 0 fire on the first step
    fresh_ = false;
    float to = time_ + dt;
    for (int wraps = 0;;) {
        const bool reachesEnd = to >= d;
        const float end = reachesEnd ? d : to;
        // State first, events after: an event may hide the object or play another clip.
        time_ = end;
        // Cleared before the events run, so an event at the end sees the clip as finished and a
        // play() it makes is not overwritten.
        if (reachesEnd && (!clip.loop() || d <= 0.0f)) playing_ = nullptr;
        clip.sample(end);
        for (const AnimationEvent& e : clip.events()) {
            if (e.time <= from || e.time > end) continue;
            fireEvent(e.operation, clip.name());
            if (plays_ != play || !isActiveAndEnabled()) return;
        }
        if (!reachesEnd || !clip.loop() || d <= 0.0f) return;
        // Carries the rest past the boundary: a looping 1 s clip at 0.8 stepped by 0.5 samples its
        // end, then goes on to 0.3.
        to -= d;
        from = -1.0f;
        time_ = 0.0f;
        // Folds what is left of a huge step into one clip length, skipping the events of the loops
        // in between.
        if (++wraps >= kMaxWrapsPerStep) to = std::fmod(to, d);
    }
}

}  // namespace engine
