/*
 * Runs a unit's life as a loop of states. Looking for an enemy picks a target and either walks
 * towards it or, within range, switches to attacking; a melee attack that loses its target goes
 * back to looking, and a unit with nobody left to fight dances. Damage that uses up the health
 * requests the die state and queues the shell's return to the pool, and onEnable makes the shell
 * fit for its next use. Model and numbers arrive together through Transformation, which drops the
 * handles to the old model before it gathers those of the new one. State, action and health each
 * have a method that keeps the stored value and what is shown in step.
 */
#include "game/units/BaseActor.h"

#include <memory>

#include "engine/anim/Animator.h"
#include "engine/log/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/time/Clock.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Widgets.h"
#include "game/units/BaseWeapon.h"
#include "game/units/FsmState.h"
#include "game/units/ModelLook.h"
#include "game/units/ModelSetup.h"
#include "game/units/OutlineDrawer.h"
#include "game/units/UnitServices.h"

using engine::Vector3;
using namespace units;

using engine::sameBits;

namespace {
/// The local turn of a model under `above` that closes a quarter of the way from `local` to
/// `facing` (a world turn). Out of line, so that the look-up in front of it stays short.
[[gnu::noinline]] engine::Quaternion QuarterTurn(const engine::Quaternion& above, const engine::Quaternion& local,
                                                 const engine::Quaternion& facing) {
    // Parent turn times local turn gives the world turn. The blend is done in world space and the
    // inverse of the parent turn brings it back to local. Facing 90 degrees away, the model turns
    // 22.5 degrees at first, then a quarter of the remaining 67.5.
    const engine::Quaternion now = glm::normalize(above * local);
    return glm::inverse(above) * engine::slerp(now, facing, 0.25f);
}
}  // namespace

BaseActor::BaseActor(engine::GameObject& owner) : engine::Component(owner), trans(&owner.transform()) {}

BaseActor::~BaseActor() = default;

bool BaseActor::IsGoneOrDead(const BaseActor* actor) {
    return !actor || !actor->gameObject().activeInHierarchy() || actor->IsDead();
}

// --- lifecycle -----------------------------------------------------------------------------------

void BaseActor::onEnable() {
    ShowOutliner(false);
    trans->setLocalScale(engine::kVectorOne);
    // A shell that died comes back from the pool with zero health, so it is refilled to the last
    // full value.
    health = initHealth;
    isAnimal = false;
    UpdateHealthText();
    ActiveHealthBar(true);
    // Also clears the dead flag left from the shell's previous life; without it scans for living
    // units would go on skipping this one.
    UpdateState(Constant::IDLE_STATE);
}

void BaseActor::onDisable() {
    // A unit returned to the pool mid-move must not keep sliding while it waits for reuse.
    tweens().kill(gameObject());
}

void BaseActor::onStart() {
    ShowOutliner(false);
    Pool(world()).AddToDict(col, this);
    // The count matches the six states added below. Idle, run, die and dance use the first
    // callback, which returns nothing; find-enemy and attack use the second, which answers with an
    // ACTION.
    fsm.init(6);
    fsm.add(std::make_shared<FsmState>(
        Constant::IDLE_STATE, [this](FsmSystem& f) { OnInitState(f); }, nullptr, nullptr));
    fsm.add(std::make_shared<FsmState>(
        Constant::RUN_STATE, [this](FsmSystem& f) { OnRunState(f); }, nullptr, nullptr));
    fsm.add(std::make_shared<FsmState>(
        Constant::FIND_ENEMY_STATE, nullptr, [this](FsmSystem& f) { return OnFindEnemyState(f); }, nullptr));
    fsm.add(std::make_shared<FsmState>(
        Constant::ATTACK_STATE, nullptr, [this](FsmSystem& f) { return OnAttackState(f); }, nullptr));
    fsm.add(std::make_shared<FsmState>(
        Constant::DIE_STATE, [this](FsmSystem& f) { OnDieState(f); }, nullptr, nullptr));
    fsm.add(std::make_shared<FsmState>(
        Constant::DANCE_STATE, [this](FsmSystem& f) { OnDanceState(f); }, nullptr, nullptr));
    // Requested again now that the machine holds its states; an earlier request from onEnable
    // could find none.
    UpdateState(Constant::IDLE_STATE);
}

void BaseActor::onUpdate() { fsm.execute(); }

// --- states --------------------------------------------------------------------------------------

void BaseActor::OnInitState(FsmSystem&) {
    SetAgentEnabled(false);
    // Only the shell is straightened. The model is its child and keeps the local turn that
    // LookAtTarget gave it.
    trans->setLocalRotation(engine::Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
    UpdateAction(Constant::IDLE_ANIM);
}

void BaseActor::OnRunState(FsmSystem&) {
    SetAgentEnabled(false);
    UpdateAction(Constant::RUN_ANIM);
}

FsmSystem::ACTION BaseActor::OnFindEnemyState(FsmSystem&) {
    // FindEnemy answers with a live unit or none, which is what the handle reads back.
    BaseActor* target = FindEnemy();
    // Stored even when null, so no earlier target lingers in the handle.
    currentTarget = target;
    if (IsGoneOrDead(target)) {
        Dance();
    } else {
        // MoveToTarget replaces this with the attack action when the target is already within
        // range.
        UpdateAction(Constant::RUN_ANIM);
        MoveToTarget(target);
    }
    return FsmSystem::ACTION::END;
}

FsmSystem::ACTION BaseActor::OnAttackState(FsmSystem&) {
    // The flag comes from the worn model's ModelSetup, so a change of model can change the way a
    // unit fights.
    if (isRanger)
        RangerAttack();
    else
        Attack();
    return FsmSystem::ACTION::END;
}

void BaseActor::OnDieState(FsmSystem&) {
    ActiveHealthBar(false);
    SetAgentEnabled(false);
    Die();
}

void BaseActor::OnDanceState(FsmSystem&) { SetAgentEnabled(false); }

// --- attributes ----------------------------------------------------------------------------------

void BaseActor::UpdateState(const std::string& state) {
    fsm.setState(state);
    CURRENT_STATE = state;
    // Set from the request itself, so IsDead is true as soon as this returns. A request for
    // another state makes the unit count as living again.
    dead_ = state == Constant::DIE_STATE;
}

ActorSpawner& BaseActor::AskSpawner() {
    ActorSpawner& s = Spawner(world());
    spawner_ = &s;
    return s;
}

MatchManager& BaseActor::AskMatch() {
    MatchManager& m = Match(world());
    match_ = &m;
    return m;
}

void BaseActor::UpdateAction(int action) {
    if (action == CURRENT_ACTION) return;
    // Recorded even when there is no animator; WearModel hands the stored action to the next
    // model's animator.
    CURRENT_ACTION = action;
    if (engine::Animator* a = anim.get()) a->setInteger(ACTION_PARAM, action);
}

void BaseActor::UpdateAttackSpeedParam() {
    // attackSpeed is a time between hits, so the animation rate is its inverse: 0.5 s gives 2.0.
    // Zero gives 0 instead of a division by zero.
    if (engine::Animator* a = anim.get()) a->setFloat("AtkSpd", attackSpeed != 0.0f ? 1.0f / attackSpeed : 0.0f);
}

void BaseActor::SetupAttribute(ActorType type_, int health_, float size_, float attackRange_, EnumPrefab id_,
                               EvolutionLevel level_, float attackSpeed_, int damage_) {
    initHealth = health = health_;
    level = level_;
    id = id_;
    type = type_;
    damage = damage_;
    size = size_;
    attackSpeed = attackSpeed_;
    attackRange = attackRange_;
    trans = &transform();
    // Both calls read the fields just written, so they have to come last.
    UpdateAttackSpeedParam();
    UpdateHealthText();
}

// Replaces the fighting numbers only and fills the health up; kind, level, size and model stay as
// they are.
void BaseActor::UpdateAttribute(int health_, float attackSpeed_, float attackRange_, int damage_) {
    health = initHealth = health_;
    attackSpeed = attackSpeed_;
    attackRange = attackRange_;
    damage = damage_;
    UpdateHealthText();
}

void BaseActor::Upgrade(int attribute, int dmg) {
    // Adds to the current health, which then counts as full: 8 of 10 with 5 added becomes 13 of
    // 13.
    health = units::SaturatingAdd(health, attribute);
    initHealth = health;
    damage = units::SaturatingAdd(damage, dmg);
    UpdateHealthText();
}

// Two ways to evolve: one level up within the same type, or a change to `upperType` at the same
// level. At the top level the model stays and only the numbers grow.
void BaseActor::LevelUp(bool isLevelUp, ActorType upperType) {
    if (isLevelUp) {
        if (static_cast<int>(level) >= Constant::MAX_LEVEL - 1) {
            MaxEvolutionUpgrade();
            return;
        }
        level = static_cast<EvolutionLevel>(static_cast<int>(level) + 1);
        // Relies on EnumPrefab listing the levels of a type one after another; reordering the enum
        // would give the wrong model.
        id = static_cast<EnumPrefab>(static_cast<int>(id) + 1);
    } else {
        // Each type takes three consecutive ids, so a type two steps higher adds 6 to the id and
        // lands on the same level of that type.
        id = static_cast<EnumPrefab>(static_cast<int>(id) + 3 * (static_cast<int>(upperType) - static_cast<int>(type)));
        type = upperType;
    }
    // With no actor to copy, BaseActor's version reloads the numbers from the unit table, so gains
    // from earlier Upgrade calls are replaced, not carried over.
    Transformation(id, nullptr);
}

void BaseActor::MaxEvolutionUpgrade() {
    const MaxEvolutionData* entry = Data(world()).FindMaxEvolution(id);
    // A unit without an entry keeps its numbers unchanged.
    if (!entry) return;
    health = units::SaturatingAdd(health, entry->health);
    initHealth = health;
    damage = units::SaturatingAdd(damage, entry->damage);
    // The entry holds percentages of the current value: 10 turns a range of 4 into 4.4. Calling
    // this again compounds the change.
    attackSpeed += attackSpeed * entry->attackSpeed / 100.0f;
    attackRange += attackRange * entry->attackRange / 100.0f;
    UpdateHealthText();
}

// --- model ---------------------------------------------------------------------------------------

bool BaseActor::WearModel(EnumPrefab prefab, bool takeRangedSetup) {
    PoolingSystem& pool = Pool(world());
    if (engine::Transform* old = modelTrans.get()) pool.RemoveObject(&old->gameObject());
    // Cleared before the new model is fetched: if the pool has none, the unit is left without a
    // model and LookAtTarget does nothing.
    modelTrans.reset();
    engine::GameObject* model = pool.SpawnOnParent(prefab, trans);
    if (!model) return false;
    model->transform().setLocalPosition(engine::kVectorZero);
    model->transform().setLocalScale(engine::kVectorOne);  // a pooled model may have worn a strong enemy's size
    // Enemy models are turned half way round inside their shell, so at first they face the
    // opposite way to player models.
    model->transform().setLocalEulerAngles(sideId == EnumPrefab::Prefab_EnemySideActor ? Vector3(0.0f, 180.0f, 0.0f)
                                                                                       : engine::kVectorZero);
    modelTrans = &model->transform();
    // The old model lives on in the pool, so its handles could still resolve. Left in place, they
    // would let ChangeMaterial or ShowOutliner alter a model this unit no longer wears.
    anim.reset();
    meshRenderer.clear();
    skinnedMeshRenderer.clear();
    outlineDrawer.clear();
    if (ModelSetup* setup = model->getComponent<ModelSetup>()) {
        setup->owner = this;
        anim = setup->anim;
        for (auto* r : setup->meshList) meshRenderer.emplace_back(r);
        for (auto* r : setup->skinList) skinnedMeshRenderer.emplace_back(r);
        for (auto* o : setup->outliner) outlineDrawer.emplace_back(o);
        if (takeRangedSetup) {
            isRanger = setup->isRanger;
            // A melee model leaves handPos and rangerWeapon at their former values; isRanger
            // decides which attack is used.
            if (isRanger) {
                handPos = setup->handPos;
                rangerWeapon = setup->weaponType;
            }
        }
    }
    // A pooled model keeps the animation state it had when it was released (a dead pose, say);
    // it must show what this unit is doing now.
    if (engine::Animator* a = anim.get()) a->setInteger(ACTION_PARAM, CURRENT_ACTION);
    return true;
}

void BaseActor::Transformation(EnumPrefab prefab, BaseActor* copyActor) {
    // Without a model nothing else changes: id and numbers stay as they were.
    if (!WearModel(prefab, true)) return;
    id = prefab;
    if (copyActor) {
        // The id set above is overwritten by the copied actor's own id. Health comes from
        // initHealth, so damage the original has taken is not copied.
        SetupAttribute(copyActor->type, copyActor->initHealth, copyActor->size, copyActor->attackRange, copyActor->id,
                       copyActor->level, copyActor->attackSpeed, copyActor->damage);
    } else {
        DataManager& data = Data(world());
        const ActorData* entry = data.FindActor(id);
        // When the table has no entry, the new model and id stay but the previous numbers remain
        // in force.
        if (!entry) {
            log().error("content/units: no unit table entry for " + std::string(EnumPrefabName(id)));
            return;
        }
        int h = entry->health;
        // Player units other than the sheep gain ADDED_HEALTH per power level, so level 3 adds
        // three times that amount. Enemies take the table's health as it is.
        if (sideId == EnumPrefab::Prefab_PlayerSideActor && id != EnumPrefab::Prefab_Sheep)
            h = units::SaturatingAdd(h, units::SaturatingMul(data.playerData.powerLevel, Constant::ADDED_HEALTH));
        SetupAttribute(entry->type, h, entry->size, entry->attackRange, entry->id, entry->level, entry->attackSpeed,
                       entry->damage);
    }
    // The outline drawers now belong to the new model and may still be on from earlier use. The
    // shell's scale is reset as well, which undoes ChangeSize.
    ShowOutliner(false);
    trans->setLocalScale(engine::kVectorOne);
}

// --- combat --------------------------------------------------------------------------------------

void BaseActor::TakeDamage(int dmg) {
    // Hits on a unit already at zero are ignored, so dying and the queued return to the pool
    // happen once per life.
    if (health <= 0) return;
    health = units::SaturatingSub(health, dmg);
    if (health <= 0) {
        // A hit may overshoot: 3 health less 5 is -2, and without this the text would show a
        // negative number.
        health = 0;
        UpdateState(Constant::DIE_STATE);
        UpdateAction(Constant::DIE_ANIM);
        // The queued action runs later, when this unit may no longer exist, so it holds a handle
        // and not `this`.
        engine::Handle<engine::GameObject> shell(&gameObject());
        engine::World& w = world();
        Counter(w).QueueAction(
            2.0f,
            [&w, shell] {
                // The scene may have gone in the meantime; then there is nothing to return.
                if (engine::GameObject* obj = shell.get()) Pool(w).RemoveObject(obj);
            },
            1);
    }
    UpdateHealthText();
}

// The caller owns the countdown `speedAttack` and passes the same variable in each step.
void BaseActor::MeleeAttackStep(float& speedAttack) {
    BaseActor* target = currentTarget.get();
    if (target) LookAtTarget(target->trans->position());
    speedAttack -= clock().deltaTime();
    if (speedAttack >= 0.0f) return;
    // Checked only when the countdown runs out, so a unit whose target has died stays in the
    // attack state until its next hit would be due.
    if (IsGoneOrDead(target)) {
        currentTarget.reset();
        UpdateState(Constant::FIND_ENEMY_STATE);
    } else {
        SoundManager& sound = Sound(world());
        sound.PlaySound(sound.MeleeAtkSFX);
        target->TakeDamage(damage);
    }
    // Reloaded whether the hit landed or the target was lost. The overshoot is dropped: with 0.01
    // s left and a frame of 0.02 s, the next wait is the full attackSpeed.
    speedAttack = attackSpeed;
}

void BaseActor::MoveToTarget(BaseActor* target) {
    if (!target) return;
    const Vector3 to = target->trans->position();
    // The range is compared with a squared distance, which avoids a square root: a value of 9 lets
    // the unit hit from 3 units away.
    if (engine::sqrDistance(trans->position(), to) <= attackRange) {
        SetAgentEnabled(false);
        UpdateState(Constant::ATTACK_STATE);
        UpdateAction(Constant::ATTACK_ANIM);
    } else {
        // Find-enemy calls this with a freshly chosen target, so the destination follows a target
        // that moves.
        SetAgentEnabled(true);
        SetAgentDestination(to);
        LookAtTarget(to);
        UpdateAction(Constant::RUN_ANIM);
    }
}

void BaseActor::MoveToPos(Vector3 targetPos, float time, std::function<void()> action, bool endAction) {
    UpdateAction(Constant::RUN_ANIM);
    engine::Handle<BaseActor> self(this);
    tweens()
        .move(*trans, targetPos, time)
        .setEase(engine::Ease::Linear)
        .onComplete([self, action = std::move(action), endAction] {
            // If the unit is gone when the move ends, `action` is dropped along with it.
            BaseActor* me = self.get();
            if (!me) return;
            // Idle is set before `action` runs, so the callback can start another animation
            // without it being overwritten.
            if (endAction) me->UpdateAction(Constant::IDLE_ANIM);
            if (action) action();
        });
}

void BaseActor::LookAtTarget(Vector3 target) {
    engine::Transform* model = modelTrans.get();
    if (!model) return;
    Vector3 dir = target - trans->position();
    // Height is ignored, so the model turns about the vertical only and doesn't tilt towards a
    // higher or lower target.
    dir.y = 0.0f;
    if (engine::sqrMagnitude(dir) == 0.0f) return;  // standing on the point: no direction to face
    // rotation() and setRotation() each walk up the parents; the parents' turn is read once.
    engine::Transform* parent = model->parent();
    if (!parent) {
        // With no parent the local turn is the world turn, so neither the conversion nor the memo
        // is needed.
        model->setRotation(engine::slerp(model->rotation(), engine::lookRotation(dir), 0.25f));
        return;
    }
    const engine::Quaternion above = parent->rotation();
    const engine::Quaternion local = model->localRotation();
    // A unit that has turned to face a target standing still asks the same question frame after
    // frame (or one of two, turn and turn about): the answer is the one it got then.
    LookMemo& m = lookMemo_;
    // The model's own turn is what differs most often, so it is compared first.
    auto asked = [&](const LookAnswer& a) {
        // The comparison is exact, bit for bit, so a remembered answer is reused only where the
        // calculation would give the same result.
        return sameBits(a.local, local) && sameBits(a.above, above) && sameBits(a.dir, dir);
    };
    const LookAnswer* known = asked(m.last) ? &m.last : asked(m.before) ? &m.before : nullptr;
    if (known) {
        // Skips the write when the model already holds the resulting turn.
        if (!sameBits(known->placed, local)) model->setLocalRotation(known->turned);
        return;
    }
    if (!(m.hasFacing && sameBits(m.facedDir, dir))) {
        m.hasFacing = true;
        m.facedDir = dir;
        m.facing = engine::lookRotation(dir);
    }
    // Must happen before `a` is filled: `a` refers to m.last, so copying afterwards would lose the
    // older answer and store the new one twice.
    m.before = m.last;
    LookAnswer& a = m.last;
    a.above = above;
    a.local = local;
    a.dir = dir;
    a.turned = QuarterTurn(above, local, m.facing);
    model->setLocalRotation(a.turned);
    // Read back rather than copied from `turned`, because the transform may store a slightly
    // different, normalised value, and that is what the next call will see.
    a.placed = model->localRotation();
}

// The dance state has no callback that looks for enemies, so the unit stays in it until something
// requests another state.
void BaseActor::Dance() {
    SetAgentEnabled(false);
    UpdateState(Constant::DANCE_STATE);
    UpdateAction(Constant::DANCE_ANIM);
}

void BaseActor::SpawnWeapon() {
    engine::Transform* hand = handPos.get();
    // A model without a hand point launches from the shell's own position.
    const Vector3 from = hand ? hand->position() : trans->position();
    engine::GameObject* obj = Pool(world()).SpawnOnNewPooling(rangerWeapon, from);
    if (!obj) return;
    // The damage is handed over at launch. If the target has gone by now, the handle gives null
    // and the weapon is set up without one.
    if (BaseWeapon* weapon = obj->getComponent<BaseWeapon>()) weapon->SetupWeapon(damage, currentTarget.get());
}

// --- looks ---------------------------------------------------------------------------------------

void BaseActor::ChangeSize(bool zoom) { trans->setLocalScale(zoom ? Vector3(1.1f) : engine::kVectorOne); }

void BaseActor::ShowOutliner(bool isShow) {
    for (auto& h : outlineDrawer)
        if (OutlineDrawer* o = h.get()) o->setEnabled(isShow);
}

void BaseActor::ActiveHealthBar(bool active) {
    if (healthBar) healthBar->setActive(active);
}

Vector3 BaseActor::BodyCenter() const { return col ? col->boundsCenter() : trans->position(); }

// Reaches the model worn now. WearModel refills both lists, so a model put on later needs its own
// call.
void BaseActor::ChangeMaterial(const std::string& mat) {
    for (auto* list : {&meshRenderer, &skinnedMeshRenderer})
        for (auto& h : *list)
            if (ModelLook* part = h.get()) part->material = mat;
}

void BaseActor::SetAgentEnabled(bool on) {
    // A shell may have no agent; the request is then ignored.
    if (agent) agent->setEnabled(on);
}

void BaseActor::SetAgentDestination(Vector3 destination) {
    if (agent) agent->setDestination(destination);
}

// Has to be called after each direct write to health or initHealth, since nothing watches those
// fields.
void BaseActor::UpdateHealthText() {
    if (healthText) healthText->setText(std::to_string(health));
    if (healthImg)
        healthImg->setFillAmount(initHealth != 0 ? static_cast<float>(health) / static_cast<float>(initHealth) : 0.0f);
}
