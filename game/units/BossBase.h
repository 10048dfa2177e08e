// What the three bosses share: they deal their damage from their attack animation's hit event
// (the attack state only faces the target and decides when to search again), their animation
// speed follows their attack speed, and each boss death advances the player's boss counter.
// A boss says how its blow lands through HitTarget and InReach.
#pragma once

#include "game/units/EnemySide.h"

class BossBase : public EnemySide {
  public:
    explicit BossBase(engine::GameObject& owner);

    void onEnable() override;
    void onStart() override;
    /// Faces the target and, at each swing, goes back to searching when the target is gone or dead.
    void Attack() override;
    void Die() override;
    using BaseActor::UpdateAttribute;
    /// Attributes from the unit table entry of its own id, facing the player; nothing in the game calls it.
    virtual void UpdateAttribute();
    /// The blow, from the attack animation's hit event: the current target, when it is there and in reach.
    virtual void HitTarget();

  protected:
    /// Whether a blow at a living target lands where the target stands now.
    virtual bool InReach(const BaseActor& target) const;
    /// The punch effect on `target` and its damage.
    void Strike(BaseActor& target);
};
