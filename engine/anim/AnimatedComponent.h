// Common base of the components that the animation system advances each frame, and the one way
// clip events reach the named operations of the components on the same object.
#pragma once

#include <string>
#include <unordered_set>

#include "engine/scene/Component.h"

namespace engine {

/// An event at a clip time that calls a named operation on the object's components.
struct AnimationEvent {
    float time = 0.0f;  ///< seconds into the clip. [Limit: 0 <= time <= clip duration]
    std::string operation;
};

class AnimatedComponent : public Component {
  public:
    explicit AnimatedComponent(GameObject& owner);
    ~AnimatedComponent() override;

    /// The animation system lists a player while it is enabled; an override must call these
    /// (Animator lists itself its own way).
    void onEnable() override;
    void onDisable() override;

    /// Called by the animation system with the frame's scaled time, when active and enabled.
    virtual void advance(float dt) = 0;
    /// True for an Animator: the animation system steps those without the virtual call.
    bool isAnimator() const { return isAnimator_; }

  protected:
    /// Calls `operation` on every component of this object that has it. When none has it,
    /// writes one error line the first time for that name. `clip` names the source in that line.
    void fireEvent(const std::string& operation, const std::string& clip);
    bool isAnimator_ = false;

  private:
    std::unordered_set<std::string> reportedMissing_;
};

}  // namespace engine
