/*
 * Gives enemies their target search, death payout and generated form. Both army managers are
 * reached through the spawner and may be missing: then no target is found, or the removal is
 * skipped while the gold is still paid. Bosses reuse EnemyDie and add their own step after it.
 */
#include "game/units/EnemySide.h"

#include "game/units/EnemySideManager.h"
#include "game/units/PlayerSide.h"
#include "game/units/PlayerSideManager.h"
#include "game/units/UnitServices.h"

using engine::Vector3;
using namespace units;

EnemySide::EnemySide(engine::GameObject& owner) : BaseActor(owner) { sideId = EnumPrefab::Prefab_EnemySideActor; }

EnemySideManager* EnemySide::Manager() { return spawner().enemySideManager; }

void EnemySide::onStart() {
    BaseActor::onStart();
    // Starts with a full countdown, so the first swing comes one attack interval after the start,
    // not at once.
    speedAttack = attackSpeed;
    if (engine::Transform* model = modelTrans.get()) model->setLocalEulerAngles(Vector3(0.0f, 180.0f, 0.0f));
}

void EnemySide::Attack() { MeleeAttackStep(speedAttack); }

void EnemySide::RangerAttack() {}

BaseActor* EnemySide::FindEnemy() {
    PlayerSideManager* players = spawner().playerSideManager;
    return players ? NearestLivingActor(trans->position(), players->playerSides, world()) : nullptr;
}

void EnemySide::Die() { EnemyDie(); }

void EnemySide::EnemyDie() {
    engine::World& w = world();
    if (GamePlayCanvas* hud = Hud(w)) hud->Vibrate_LightImpact();
    SoundManager& sound = Sound(w);
    sound.PlaySound(sound.CoinSFX);
    DataManager& data = Data(w);
    const int gold =
        SaturatingAdd(Constant::KILL_ENEMY_GOLD, SaturatingMul(Constant::COIN_UPGRADE, data.playerData.incomeLevel));
    // Read before the removal below, which can advance the stage, so the coins appear where the
    // unit stood when it died.
    const Vector3 at = trans->position() + Vector3(0.0f, 1.0f, 0.0f);
    if (EnemySideManager* m = Manager()) m->RemoveFromEnemyList(this);
    data.ChangeGold(gold);
    Pool(w).ShowCoinEffect(gold, at, 1.25f);
}

void EnemySide::CustomTransformation(int health_, int damage_) {
    // Without the new model nothing else changes: id, attributes and scale stay as they were.
    if (!WearModel(EnumPrefab::Prefab_Enemy_Type_19, false)) return;
    if (engine::Transform* model = modelTrans.get()) model->setLocalEulerAngles(Vector3(0.0f, 180.0f, 0.0f));
    // Set before the lookup, which searches by this id. Health and damage then come from the
    // arguments, the remaining attributes from the table.
    id = EnumPrefab::Prefab_Enemy_Type_19;
    if (const ActorData* entry = Data(world()).FindActor(id))
        SetupAttribute(entry->type, health_, entry->size, entry->attackRange, entry->id, entry->level,
                       entry->attackSpeed, damage_);
    ShowOutliner(false);
    trans->setLocalScale(engine::kVectorOne);
}
