// The boss that strikes every living player unit inside its reach zone at each hit event.
#pragma once

#include <vector>

#include "game/units/BossBase.h"

class BrontleBoss : public BossBase {
  public:
    explicit BrontleBoss(engine::GameObject& owner);

    void onStart() override;
    void Attack() override;
    using BossBase::UpdateAttribute;
    void UpdateAttribute() override;
    void HitTarget() override;

    std::vector<engine::Handle<BaseActor>> targets;  ///< living player units in the zone
};
