// Easing curves for tweens: each maps progress t in [0, 1] to eased progress, 0 → 0 and 1 → 1.
// Back curves overshoot outside [0, 1] on purpose; everything else stays inside.
#pragma once

namespace engine {

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
};

/// Used by every tween that was given no curve.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

/// Eased progress; t is clamped to [0, 1].
float evaluateEase(Ease ease, float t);

}  // namespace engine
