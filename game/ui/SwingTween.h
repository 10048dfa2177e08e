// A recorded back-and-forth turn of an object about z (the win screen's arrow): it swings
// between two angles for ever once played, and can be paused where it is and played on from
// there, like an authored tween on the object.
#pragma once

#include "engine/scene/Component.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tweens.h"

class SwingTween : public engine::Component {
  public:
    /// Swings between `fromZ` and `toZ` (degrees, any sign), `halfPeriod` seconds each way.
    SwingTween(engine::GameObject& owner, float fromZ, float toZ, float halfPeriod);

    /// Starts the swing at `fromZ`, or goes on from where a pause left it.
    void Play();
    void Pause();
    /// Back to `fromZ`, swinging.
    void Restart();
    bool IsPlaying() const { return tween_.isPlaying(); }

    float fromZ;
    float toZ;
    float halfPeriod;  ///< seconds. [Limit: > 0]
    engine::Ease ease = engine::Ease::InOutSine;

    void onEnable() override;

  private:
    void Apply(float z);
    void CatchUp();
    float angle_ = 0.0f;   ///< the swing's own reading: it may be negative, the transform's is not
    bool behind_ = false;  ///< the transform has not taken `angle_` yet (it swung while hidden)
    engine::Tween tween_;
};
