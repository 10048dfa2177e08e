// The animation system: advances every Animator and LegacyAnimation once per frame (after the
// tweens), in creation order, and only those that are active and enabled: it lists them as they
// are enabled and disabled, so inactive (pooled) ones cost nothing. Clip events run there.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/scene/OrderedList.h"

namespace engine {

class World;
class AnimatedComponent;

class Animation {
  public:
    explicit Animation(World& world) : world_(world) {}
    ~Animation();
    Animation(const Animation&) = delete;
    Animation& operator=(const Animation&) = delete;

    /// Advances every animation controller and player; clip events run here.
    void update(float dt);
    std::size_t playerCount() const;

    // Used by AnimatedComponent's enable and disable steps.
    void add(AnimatedComponent& player);
    void remove(AnimatedComponent& player);

  private:
    World& world_;
    OrderedList<AnimatedComponent> players_;  ///< the enabled ones
};

}  // namespace engine
