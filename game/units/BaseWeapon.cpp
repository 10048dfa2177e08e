#include "game/units/BaseWeapon.h"

#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/time/Clock.h"
#include "engine/tween/Tweens.h"
#include "game/units/BaseActor.h"
#include "game/units/UnitServices.h"

using engine::Vector3;
using namespace units;

namespace {

// One draw per statement: the order of arguments is unspecified, and a seeded run must draw the
// same numbers whichever compiler built it. z first keeps the runs recorded so far.
Vector3 aimJitter(engine::Random& rnd) {
    const float z = rnd.range(0.0f, 0.01f);
    const float y = rnd.range(0.0f, 0.01f);
    const float x = rnd.range(0.0f, 0.01f);
    return {x, y, z};
}

}  // namespace

BaseWeapon::BaseWeapon(engine::GameObject& owner) : engine::Component(owner), trans(&owner.transform()) {}

void BaseWeapon::SetupWeapon(int damage_, BaseActor* target_) {
    target = target_;
    damage = damage_;
    if (potion_obj) potion_obj->setActive(true);
    // A projectile is reused from the pool; only the launch that queued this return may end it.
    const std::uint64_t launch = ++launch_;
    inFlight_ = true;
    engine::Handle<BaseWeapon> self(this);
    engine::World& w = world();
    Counter(w).QueueAction(
        1.0f,
        [&w, self, launch] {
            BaseWeapon* me = self.get();
            if (!me || me->launch_ != launch || !me->inFlight_) return;
            me->inFlight_ = false;
            me->target.reset();
            Pool(w).RemoveObject(&me->gameObject());
        },
        1);
}

void BaseWeapon::onUpdate() {
    BaseActor* t = target.get();
    if (!t) return;
    const Vector3 jitter = aimJitter(random());
    const Vector3 aim = t->BodyCenter() + jitter;
    trans->setPosition(engine::moveTowards(trans->position(), aim, flySpeed * clock().deltaTime()));
}

void BaseWeapon::onTriggerEnter(engine::Collider& other) {
    BaseActor* hit = Pool(world()).GetActorFromDict(&other);
    BaseActor* t = target.get();
    if (!hit || hit != t) return;  // passes through everybody else
    if (potion_obj) potion_obj->setActive(false);
    t->TakeDamage(damage);
    target.reset();
    inFlight_ = false;
    Pool(world()).RemoveObject(&gameObject(), 0.2f, 0);
}

void BaseWeapon::MoveToTarget() {
    BaseActor* t = target.get();
    if (!t) return;
    const Vector3 jitter = aimJitter(random());
    tweens().jump(*trans, t->trans->position() + jitter, 0.5f, 1, 0.5f);
}
