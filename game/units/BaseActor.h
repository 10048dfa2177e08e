// The abstract unit: a shell object (navigation agent, collider, health bar, this component)
// wearing a pooled model (animation controller, renderers, outline drawers, ModelSetup).
// Owns the attributes, the six-state machine, movement, facing, damage and death; the sides
// decide whom a unit fights (FindEnemy), how it hits (Attack, RangerAttack) and what its
// death means (Die).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/core/MatchManager.h"
#include "game/units/ActorData.h"
#include "game/units/ActorList.h"
#include "game/units/ActorSpawner.h"
#include "game/units/FsmSystem.h"
#include "game/units/IHealth.h"
#include "game/units/ITransform.h"
#include "game/units/IUpgrade.h"

namespace engine {
class Collider;
class NavMeshAgent;
class Animator;
class Text;
class Image;
}  // namespace engine

class ModelLook;
class OutlineDrawer;

class BaseActor : public engine::Component, public IHealth<int>, public ITransform, public IUpgrade<int> {
  public:
    explicit BaseActor(engine::GameObject& owner);
    ~BaseActor() override;

    // --- interface operations --------------------------------------------------------------
    void TakeDamage(int dmg) override;
    void Transformation(EnumPrefab prefab, BaseActor* copyActor) override;
    /// Adds to health (full health becomes the new health) and to damage.
    void Upgrade(int attribute, int dmg) override;

    // --- lifecycle -------------------------------------------------------------------------
    void onEnable() override;
    void onDisable() override;
    void onStart() override;
    void onUpdate() override;

    // --- what the sides decide -------------------------------------------------------------
    virtual void Attack() = 0;
    virtual void RangerAttack() = 0;
    /// The nearest living opponent, or null.
    virtual BaseActor* FindEnemy() = 0;
    virtual void Die() = 0;
    virtual void Dance();
    virtual void SpawnWeapon();

    // --- operations ------------------------------------------------------------------------
    /// Requests the state; CURRENT_STATE follows even when the machine has no table yet.
    void UpdateState(const std::string& state);
    /// Writes the animation parameter "Action" only when it changes.
    void UpdateAction(int action);
    void SetupAttribute(ActorType type, int health, float size, float attackRange, EnumPrefab id, EvolutionLevel level,
                        float attackSpeed, int damage);
    void UpdateAttribute(int health, float attackSpeed, float attackRange, int damage);
    void LevelUp(bool isLevelUp, ActorType upperType);
    void MaxEvolutionUpgrade();
    void MoveToTarget(BaseActor* target);
    /// Tweens the shell's world position over `time` s, linear; `endAction` sets idle animation.
    void MoveToPos(engine::Vector3 targetPos, float time, std::function<void()> action, bool endAction);
    /// Closes a quarter of the remaining yaw towards `target` (a world point).
    void LookAtTarget(engine::Vector3 target);
    /// Every part of the model is drawn with `mat` (a material name) from now on.
    void ChangeMaterial(const std::string& mat);
    void ChangeSize(bool zoom);
    void ShowOutliner(bool isShow);
    void ActiveHealthBar(bool active);
    void UpdateHealthText();

    /// Dead as soon as the last requested state is the die state.
    bool IsDead() const { return dead_; }
    /// No unit, a unit put away in the pool, or a dead one.
    static bool IsGoneOrDead(const BaseActor* actor);
    /// Centre of the collider's world bounds (the shell's position without a collider).
    engine::Vector3 BodyCenter() const;
    void SetAgentEnabled(bool on);
    void SetAgentDestination(engine::Vector3 destination);
    /// The attack animation's speed parameter "AtkSpd" = 1 / attackSpeed.
    void UpdateAttackSpeedParam();

    // --- fields ----------------------------------------------------------------------------
    EnumPrefab sideId = EnumPrefab::Prefab_PlayerSideActor;  ///< authored in the shell template
    EnumPrefab id = EnumPrefab::Prefab_BlueMonster_1;        ///< current model; unit-table key
    ActorType type = ActorType::Blue;
    engine::Transform* trans = nullptr;     ///< the shell's own transform
    engine::NavMeshAgent* agent = nullptr;  ///< on the shell; speed etc. authored
    engine::Collider* col = nullptr;        ///< on the shell
    EvolutionLevel level = EvolutionLevel::LEVEL_1;
    int health = 10;
    float size = 1.0f;         ///< stored and copied, never applied
    float attackSpeed = 1.0f;  ///< seconds between melee hits
    float attackRange = 0.0f;  ///< compared with the SQUARED distance between the two shells
    int damage = 5;
    bool isRanger = false;
    engine::Handle<engine::Transform> handPos;  ///< where projectiles start (ranged models)
    EnumPrefab rangerWeapon = EnumPrefab::Prefab_TestTube;
    bool isAnimal = false;
    engine::Handle<engine::Transform> modelTrans;  ///< the model worn now, a child of the shell
    engine::Handle<engine::Animator> anim;
    std::vector<engine::Handle<ModelLook>> meshRenderer;         ///< the model's static parts
    std::vector<engine::Handle<ModelLook>> skinnedMeshRenderer;  ///< the model's animated parts
    std::vector<engine::Handle<OutlineDrawer>> outlineDrawer;
    engine::Handle<BaseActor> currentTarget;
    int initHealth = 20;
    engine::GameObject* healthBar = nullptr;  ///< child of the shell: a world-space canvas
    engine::Text* healthText = nullptr;       ///< on healthBar's subtree
    engine::Image* healthImg = nullptr;       ///< filled to health / initHealth
    FsmSystem fsm;
    std::string CURRENT_STATE;  ///< written only by UpdateState
    int CURRENT_ACTION = 0;

  protected:
    /// The world's spawner and match manager, as their Instance() gives them. Units ask every
    /// frame, so the answer is kept while its object lives. Exact: Instance() hands out what the
    /// world's slot for the type holds, and a slot is written only while it is empty; so while
    /// the object first handed out lives, the slot still holds it. Once it goes, the handle reads
    /// as none in the same frame as the slot does, and we ask again.
    ActorSpawner& spawner() {
        if (ActorSpawner* s = spawner_.get()) return *s;
        return AskSpawner();
    }
    MatchManager& match() {
        if (MatchManager* m = match_.get()) return *m;
        return AskMatch();
    }

    /// Attack state's step that both sides share: face, count down, hit or lose the target.
    void MeleeAttackStep(float& speedAttack);
    /// Swaps in a pooled model of `prefab` and takes what its ModelSetup describes (the ranged
    /// set-up only when asked). False when the pool has no such template.
    bool WearModel(EnumPrefab prefab, bool takeRangedSetup);

  private:
    ActorSpawner& AskSpawner();
    MatchManager& AskMatch();
    void OnInitState(FsmSystem& fsm);
    void OnRunState(FsmSystem& fsm);
    FsmSystem::ACTION OnFindEnemyState(FsmSystem& fsm);
    FsmSystem::ACTION OnAttackState(FsmSystem& fsm);
    void OnDieState(FsmSystem& fsm);
    void OnDanceState(FsmSystem& fsm);

    const std::string ACTION_PARAM = "Action";
    /// CURRENT_STATE is the die state; kept by UpdateState, so the many IsDead scans a frame
    /// compare no strings.
    bool dead_ = false;
    engine::Handle<ActorSpawner> spawner_;
    engine::Handle<MatchManager> match_;
    /// What LookAtTarget worked out for the last two questions: the local turn is a function
    /// of the parents' turn, the model's turn and the direction alone, so the same bits in give
    /// the same bits out. Two, because a turn that has nearly closed on a target standing still
    /// often swings between two neighbouring values instead of settling on one.
    struct LookAnswer {
        engine::Quaternion above{1.0f, 0.0f, 0.0f, 0.0f};
        engine::Quaternion local{1.0f, 0.0f, 0.0f, 0.0f};
        engine::Vector3 dir{0.0f};
        engine::Quaternion turned{1.0f, 0.0f, 0.0f, 0.0f};
        /// The model's local turn after being given `turned` (the transform keeps it normalised):
        /// when the model already holds it, giving it again changes nothing.
        engine::Quaternion placed{1.0f, 0.0f, 0.0f, 0.0f};
    };
    struct LookMemo {
        /// The last answer and the one before. Both start with no direction, which is never
        /// asked about (a unit standing on the point does not turn).
        LookAnswer last;
        LookAnswer before;
        /// The facing for `facedDir` (a pure function of the direction): while a unit turns
        /// towards a target that stands, only its own turn changes from frame to frame.
        bool hasFacing = false;
        engine::Vector3 facedDir{0.0f};
        engine::Quaternion facing{1.0f, 0.0f, 0.0f, 0.0f};
    };
    LookMemo lookMemo_;
};

/// The nearest living unit of `candidates` (handles) to `from` by squared distance; of equal
/// distances the earlier candidate wins; gone and dead candidates are skipped.
template <class List>
BaseActor* NearestLivingActor(const engine::Vector3& from, const List& candidates) {
    // The first living candidate is the best so far, whatever its distance; after it only a
    // strictly nearer one takes over, so the loop after it need not ask whether there is one.
    auto it = candidates.begin();
    const auto end = candidates.end();
    BaseActor* best = nullptr;
    float bestSqr = 0.0f;
    for (; it != end; ++it) {
        BaseActor* actor = it->get();
        if (!actor || actor->IsDead()) continue;
        best = actor;
        bestSqr = engine::sqrDistance(from, actor->transform().position());
        ++it;
        break;
    }
    for (; it != end; ++it) {
        BaseActor* actor = it->get();
        if (!actor || actor->IsDead()) continue;
        const float d = engine::sqrDistance(from, actor->transform().position());
        if (d < bestSqr) {
            best = actor;
            bestSqr = d;
        }
    }
    return best;
}

/// The same answer from a side's list, reading the positions through what the list keeps
/// resolved; `world` is the scanning unit's.
template <class T>
BaseActor* NearestLivingActor(const engine::Vector3& from, const ActorList<T>& candidates, const engine::World& world) {
    const auto* known = candidates.resolved(world);
    if (!known) return NearestLivingActor(from, candidates);
    auto it = known->begin();
    const auto end = known->end();
    BaseActor* best = nullptr;
    float bestSqr = 0.0f;
    for (; it != end; ++it) {
        BaseActor* actor = it->actor;
        if (actor->IsDead()) continue;
        best = actor;
        bestSqr = engine::sqrDistance(from, it->at->position());
        ++it;
        break;
    }
    for (; it != end; ++it) {
        BaseActor* actor = it->actor;
        if (actor->IsDead()) continue;
        const float d = engine::sqrDistance(from, it->at->position());
        if (d < bestSqr) {
            best = actor;
            bestSqr = d;
        }
    }
    return best;
}
