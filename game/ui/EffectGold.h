// The floating gold label over a killed enemy: "+" amount "$" in world space, rising and fading
// each time it is shown (the pool reuses one label many times).
#pragma once

#include "engine/scene/Component.h"

namespace engine {
class LegacyAnimation;
class TextRenderer;
class Transform;
}  // namespace engine

class EffectGold : public engine::Component {
  public:
    explicit EffectGold(engine::GameObject& owner);

    /// Back to its start, fully opaque, then the rise plays.
    void onEnable() override;
    void Init(int gold);

    /// Name of the rise clip on `anim`.
    static constexpr const char* kRiseClip = "rise";

    engine::Transform* txtTrans = nullptr;    ///< the label, a child of this object
    engine::TextRenderer* goldTxt = nullptr;  ///< on txtTrans
    engine::LegacyAnimation* anim = nullptr;
};
