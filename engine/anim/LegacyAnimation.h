// LegacyAnimation: a player of named clips authored in code, each a set of keyframe tracks that
// drive properties through setters (anchored position, alpha, scale...) plus events that call
// named operations on the object's components. Play restarts a clip from its start.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/AnimatedComponent.h"
#include "engine/core/Math.h"

namespace engine {

template <class T>
struct Keyframe {
    float time = 0.0f;  ///< seconds into the clip; keys of a track are in increasing time
    T value{};
};

/// Keys are interpolated linearly; before the first key a track holds the first value, after
/// the last key the last value.
class AnimationClip {
  public:
    AnimationClip() = default;
    AnimationClip(std::string name, float duration, bool loop = false);

    AnimationClip& floatTrack(std::function<void(float)> setter, std::vector<Keyframe<float>> keys);
    AnimationClip& vector2Track(std::function<void(const Vector2&)> setter, std::vector<Keyframe<Vector2>> keys);
    AnimationClip& vector3Track(std::function<void(const Vector3&)> setter, std::vector<Keyframe<Vector3>> keys);
    /// Colour as (r, g, b, a), each 0..1.
    AnimationClip& colourTrack(std::function<void(const Vector4&)> setter, std::vector<Keyframe<Vector4>> keys);
    AnimationClip& event(float time, std::string operation);

    const std::string& name() const { return name_; }
    float duration() const { return duration_; }
    bool loop() const { return loop_; }
    const std::vector<AnimationEvent>& events() const { return events_; }
    /// Writes every track's value at `time` seconds.
    void sample(float time) const;

  private:
    struct Track {
        std::function<void(const Vector4&)> write;  ///< value widened to four components
        std::vector<Keyframe<Vector4>> keys;
    };
    void addTrack(std::function<void(const Vector4&)> write, std::vector<Keyframe<Vector4>> keys);

    std::string name_;
    float duration_ = 0.0f;
    bool loop_ = false;
    std::vector<Track> tracks_;
    std::vector<AnimationEvent> events_;  ///< kept in time order
};

class LegacyAnimation final : public AnimatedComponent {
  public:
    explicit LegacyAnimation(GameObject& owner);
    ~LegacyAnimation() override;

    /// The first clip added becomes the default clip.
    void addClip(AnimationClip clip);
    void setDefaultClip(const std::string& name);
    const std::string& defaultClip() const { return defaultClip_; }
    bool hasClip(const std::string& name) const;
    /// Plays the default clip from the start each time the object is enabled.
    void setPlayAutomatically(bool on) { playAutomatically_ = on; }

    /// Plays the default clip from its start; false when there is none.
    bool play();
    /// Plays the named clip from its start (its first values are written at once); an unknown
    /// name writes one error line and returns false.
    bool play(const std::string& name);
    /// Stops playback where it is; the properties keep their values.
    void stop();
    bool isPlaying() const { return playing_ != nullptr; }
    bool isPlaying(const std::string& name) const;
    /// Seconds into the playing clip.
    float time() const { return time_; }

    void onEnable() override;
    void advance(float dt) override;

  private:
    const AnimationClip* findClip(const std::string& name) const;

    std::vector<AnimationClip> clips_;
    std::string defaultClip_;
    bool playAutomatically_ = false;
    const AnimationClip* playing_ = nullptr;
    float time_ = 0.0f;
    bool fresh_ = true;
    std::uint64_t plays_ = 0;  ///< bumps on every play, so events can see a restart
};

}  // namespace engine
