// A thrown projectile: homes in on its target at a fixed speed, passes through everybody else,
// damages the target on contact and goes back to the pool (at the latest 1 s after launch).
#pragma once

#include <cstdint>

#include "engine/core/Object.h"
#include "engine/scene/Component.h"

class BaseActor;

class BaseWeapon : public engine::Component {
  public:
    explicit BaseWeapon(engine::GameObject& owner);

    void onUpdate() override;
    void onTriggerEnter(engine::Collider& other) override;

    void SetupWeapon(int damage, BaseActor* target);
    /// A single 0.5 s jump onto the target; nothing in the game uses it.
    void MoveToTarget();

    engine::Transform* trans = nullptr;
    engine::GameObject* potion_obj = nullptr;  ///< child: the visible potion
    int damage = 0;
    engine::Handle<BaseActor> target;  ///< none after impact

  private:
    float flySpeed = 20.0f;  ///< world units per second
    bool inFlight_ = false;  ///< launched and not yet spent (the 1 s return checks it)
    std::uint64_t launch_ = 0;
};
