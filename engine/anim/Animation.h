// The animation system: advances every Animator and LegacyAnimation once per frame (after the
// tweens), in creation order, and only those that are active and enabled: it lists them as they
// are enabled and disabled, so inactive (pooled) ones cost nothing. Clip events run there.
//
// An Animator whose clip has no events changes nothing outside itself while it plays, so it
// is not visited at all: it rests, and the frames' steps it is owed are kept here and played
// back (the same steps, in the same order) when anything reads or changes it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/scene/OrderedList.h"

namespace engine {

class World;
class AnimatedComponent;
class Animator;

class Animation {
  public:
    explicit Animation(World& world) : world_(world) {}
    ~Animation();
    Animation(const Animation&) = delete;
    Animation& operator=(const Animation&) = delete;

    /// Advances every animation controller and player; clip events run here.
    void update(float dt);
    /// Enabled players, resting animators included.
    std::size_t playerCount() const;

    // Used by AnimatedComponent's enable and disable steps.
    void add(AnimatedComponent& player);
    void remove(AnimatedComponent& player);

    // Used by Animator.
    void rest(Animator& animator);
    void stopResting(Animator& animator);
    /// The frame steps kept since the oldest one a resting animator may still owe.
    const std::vector<float>& steps() const { return steps_; }
    /// How many of steps() a player of creation rank `order` has had by now: during a frame's
    /// pass, the players after the one being visited have not had that frame yet.
    std::size_t stepsDue(std::uint64_t order) const {
        return inPass_ && order > passAt_ && order <= passLast_ ? steps_.size() - 1 : steps_.size();
    }

  private:
    /// Brings every resting animator up to date, so the kept steps can be dropped.
    void settleResting();

    World& world_;
    OrderedList<AnimatedComponent> players_;  ///< the enabled ones that are stepped each frame
    std::vector<Animator*> resting_;          ///< enabled animators that owe steps instead
    std::vector<float> steps_;
    bool inPass_ = false;
    std::uint64_t passAt_ = 0;    ///< creation rank of the player being visited
    std::uint64_t passLast_ = 0;  ///< players newer than this start next frame
};

}  // namespace engine
