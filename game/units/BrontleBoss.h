// The boss that strikes every living player unit inside its reach zone at each hit event.
#pragma once

#include <vector>

#include "game/units/EnemySide.h"

class BrontleBoss : public EnemySide {
  public:
    explicit BrontleBoss(engine::GameObject& owner);

    void onEnable() override;
    void onStart() override;
    void Attack() override;
    void Die() override;
    using BaseActor::UpdateAttribute;
    /// Attributes from the unit table entry of its own id; nothing in the game calls it.
    void UpdateAttribute();
    void HitTarget();

    std::vector<engine::Handle<BaseActor>> targets;  ///< living player units in the zone
};
