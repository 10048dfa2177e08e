/*
 * Runs one unit of the player's army: it joins the manager's list when enabled, looks for targets
 * among the current stage's enemies, and leaves the list when it dies, which may end the match.
 * Moves are tweens whose completion action starts the next step; the castle run chains gate, inner
 * point and dance this way.
 */
#include "game/units/PlayerSide.h"

#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Tweens.h"
#include "game/levels/CastleDestroy.h"
#include "game/units/EnemySide.h"
#include "game/units/EnemySideManager.h"
#include "game/units/PlayerSideManager.h"
#include "game/units/UnitServices.h"

using engine::Vector3;
using namespace units;

PlayerSide::PlayerSide(engine::GameObject& owner) : BaseActor(owner) { sideId = EnumPrefab::Prefab_PlayerSideActor; }

PlayerSideManager* PlayerSide::Manager() { return spawner().playerSideManager; }

void PlayerSide::onEnable() {
    BaseActor::onEnable();
    if (PlayerSideManager* m = Manager()) m->AddToPlayerList(this);
    if (col) col->setEnabled(true);
}

// Registers again in case the manager was not there yet at onEnable; the list ignores duplicates.
// The melee speed is copied from `attackSpeed` here, not at each attack.
void PlayerSide::onStart() {
    BaseActor::onStart();
    if (PlayerSideManager* m = Manager()) m->AddToPlayerList(this);
    speedAttack = attackSpeed;
}

void PlayerSide::Attack() { MeleeAttackStep(speedAttack); }

// Turns to the target and checks it; the projectile itself comes from the model's animation event.
// `attackRange` is compared with a squared distance, so a value of 9 reaches 3 units. The
// gone-or-dead test must stay first, since the distance reads through the target.
void PlayerSide::RangerAttack() {
    BaseActor* target = currentTarget.get();
    if (target) LookAtTarget(target->trans->position());
    if (IsGoneOrDead(target) || engine::sqrDistance(trans->position(), target->trans->position()) > attackRange)
        UpdateState(Constant::FIND_ENEMY_STATE);
}

// Leaving the list may start the loss of the match. The collider stays off until onEnable turns it
// on again.
void PlayerSide::Die() {
    if (GamePlayCanvas* hud = Hud(world())) hud->Vibrate_LightImpact();
    if (PlayerSideManager* m = Manager()) m->RemoveFromPlayerList(this);
    if (col) col->setEnabled(false);
}

void PlayerSide::Dance() {
    if (!match().CheckLastStage()) return;
    SetAgentEnabled(false);
    UpdateState(Constant::DANCE_STATE);
    UpdateAction(Constant::DANCE_ANIM);
}

BaseActor* PlayerSide::FindEnemy() {
    EnemySideManager* enemies = spawner().enemySideManager;
    if (!enemies) return nullptr;
    const int stage = match().currentStage;
    if (stage < 0 || stage >= static_cast<int>(enemies->enemyByState.size())) return nullptr;
    return NearestLivingActor(trans->position(), enemies->enemyByState[static_cast<std::size_t>(stage)], world());
}

void PlayerSide::MoveToLocalPos(Vector3 targetPos, std::function<void()> action, float time) {
    const engine::Quaternion identity(1.0f, 0.0f, 0.0f, 0.0f);
    if (engine::Transform* model = modelTrans.get()) model->setLocalRotation(identity);
    trans->setLocalRotation(identity);
    UpdateAction(Constant::RUN_ANIM);
    engine::Tween t = tweens().localMove(*trans, targetPos, time).setEase(engine::Ease::Linear);
    if (action) t.onComplete(std::move(action));
}

void PlayerSide::onTriggerEnter(engine::Collider& other) {
    if (other.gameObject().compareTag(Constant::CASTLE_DESTROY_TAG)) CastleRun();
}

void PlayerSide::CastleRun() {
    CastleDestroy* castle = CastleDestroy::Instance(world());
    if (!castle || !castle->gatePoint || !castle->targetPoint) return;
    engine::Random& rnd = random();
    UpdateState(Constant::RUN_STATE);
    // Drawn into locals because C++ leaves the evaluation order of arguments open; this fixes
    // which draw becomes x and which z.
    const float dx = rnd.range(-1.0f, 1.0f);
    const float dz = rnd.range(-1.0f, 1.0f);
    const float duration = rnd.range(2.5f, 3.5f);
    engine::Handle<PlayerSide> self(this);
    engine::Handle<engine::Transform> targetPoint(castle->targetPoint);
    MoveToPos(
        castle->gatePoint->position() + Vector3(dx, 0.0f, dz), duration,
        [self, targetPoint] {
            // The unit or the castle point may be gone when the first leg ends, so both are looked
            // up again through handles.
            PlayerSide* me = self.get();
            engine::Transform* inside = targetPoint.get();
            if (!me || !inside) return;
            me->UpdateState(Constant::RUN_STATE);
            engine::Random& r = me->random();
            const float x = r.range(-1.0f, 1.0f);
            const float z = r.range(-1.0f, 1.0f);
            me->MoveToPos(
                inside->position() + Vector3(x, 0.0f, z), 2.0f,
                [self] {
                    if (PlayerSide* p = self.get()) p->Dance();
                },
                false);
        },
        true);
}
