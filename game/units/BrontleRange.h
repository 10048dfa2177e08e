// The reach zone of a BrontleBoss: a trigger volume that keeps the boss's list of player units.
#pragma once

#include "engine/scene/Component.h"

class BrontleBoss;

class BrontleRange : public engine::Component {
  public:
    explicit BrontleRange(engine::GameObject& owner);

    void onTriggerStay(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;

    BrontleBoss* boss = nullptr;  ///< authored: the boss this zone belongs to
};
