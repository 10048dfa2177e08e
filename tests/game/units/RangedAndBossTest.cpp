// Shots fired from animation events: the homing test tube, the purple unit's two beams, and the
// three bosses' blows.
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/log/Log.h"
#include "engine/render/Renderers.h"
#include "game/units/BossBase.h"
#include "game/units/BrontleBoss.h"
#include "game/units/Lazer.h"
#include "game/units/PellowBoss.h"
#include "game/units/PurpleMonsterAnimEvent.h"
#include "game/units/TubeWeap.h"
#include "game/units/VeskBoss.h"
#include "tests/game/units/UnitWorld.h"

using engine::Vector3;
using unit_test::UnitWorld;

namespace {

// All three units stand on the z axis, so the straight path from 0 to the target at 7 runs through
// the bystander at 3. The bystander must keep its full health, which ties the damage to the tube's
// own target and not to whatever it touches first.
TEST(TubeWeap, FliesThroughOtherUnitsAndHitsOnlyItsTarget) {
    UnitWorld u;
    PlayerSide* thrower = u.player(EnumPrefab::Prefab_RedMonster_1, Vector3(0.0f));
    EnemySide* inTheWay = u.enemy(EnumPrefab::Prefab_Enemy_Type_0, Vector3(0.0f, 0.0f, 3.0f));
    EnemySide* target = u.enemy(EnumPrefab::Prefab_Enemy_Type_0, Vector3(0.0f, 0.0f, 7.0f));
    u.run(0.05f);
    ASSERT_TRUE(thrower->isRanger);
    const int before = target->health;
    // The target is set by hand and the throw is called directly, so the result does not depend on
    // the search state or on animation timing.
    thrower->currentTarget = target;
    thrower->SpawnWeapon();
    TubeWeap* tube = u.world.findObjectOfType<TubeWeap>();
    ASSERT_NE(tube, nullptr);
    EXPECT_TRUE(tube->potion_obj->activeSelf());
    u.run(0.6f);
    EXPECT_EQ(inTheWay->health, inTheWay->initHealth);
    EXPECT_EQ(target->health, before - thrower->damage);
    EXPECT_EQ(tube->target.get(), nullptr) << "spent on impact";
    EXPECT_FALSE(tube->potion_obj->activeSelf());
    // This brings the time since launch to 0.9 s, still under the 1 s lifetime that an idle tube
    // gets, so the return seen here can come only from the hit.
    u.run(0.3f);
    EXPECT_FALSE(tube->gameObject().activeSelf()) << "back in the pool 0.2 s after the hit";
}

TEST(TubeWeap, WithoutATargetItWaitsAndGoesBackAfterOneSecond) {
    UnitWorld u;
    PlayerSide* thrower = u.player(EnumPrefab::Prefab_RedMonster_1, Vector3(0.0f));
    u.run(0.05f);
    // No target was assigned and the world holds no enemy, so the tube has nothing to fly to.
    thrower->SpawnWeapon();
    TubeWeap* tube = u.world.findObjectOfType<TubeWeap>();
    ASSERT_NE(tube, nullptr);
    const Vector3 start = tube->trans->position();
    u.run(0.9f);
    EXPECT_EQ(tube->trans->position(), start);
    EXPECT_TRUE(tube->gameObject().activeSelf());
    // The two runs bracket the lifetime: still active at 0.9 s, gone at 0.9 + 0.15 = 1.05 s.
    u.run(0.15f);
    EXPECT_FALSE(tube->gameObject().activeSelf());
}

// A reused tube must not be cut short by the lifetime timer of its previous flight.
TEST(TubeWeap, AReusedTubeKeepsItsOwnLifetime) {
    UnitWorld u;
    PlayerSide* thrower = u.player(EnumPrefab::Prefab_RedMonster_1, Vector3(0.0f));
    EnemySide* target = u.enemy(EnumPrefab::Prefab_Enemy_Type_0, Vector3(0.0f, 0.0f, 3.0f));
    u.run(0.05f);
    thrower->currentTarget = target;
    thrower->SpawnWeapon();
    TubeWeap* tube = u.world.findObjectOfType<TubeWeap>();
    u.run(0.5f);  // hit and returned
    ASSERT_FALSE(tube->gameObject().activeSelf());
    // With the old target still set, the second tube would fly, hit and return early, and its
    // lifetime could not be observed.
    thrower->currentTarget.reset();
    thrower->SpawnWeapon();  // the same tube again, with no target: it waits its full second
    ASSERT_TRUE(tube->gameObject().activeSelf());
    // The first launch is now 0.5 + 0.7 = 1.2 s old and the second 0.7 s. A timer left over from
    // the first would have fired 0.5 s into this wait and switched the tube off.
    u.run(0.7f);  // past the first launch's 1 s
    EXPECT_TRUE(tube->gameObject().activeSelf());
}

// One layout of enemies and what a single shot must do to it. The hit flags are about lost health,
// the shown flags about which beam objects are active right after the shot.
struct BeamCase {
    const char* what;
    float targetDistance;  ///< the unit's own target
    float secondDistance;  ///< another enemy; <= 0: none
    // The target is reduced to 1 health before the shot, so the shot kills it.
    bool targetDies;
    bool targetHit, secondHit, leftShown, rightShown;
};

class PurpleBeams : public testing::TestWithParam<BeamCase> {};

// Fires one shot by calling the event handler directly and checks damage and beams before another
// tick runs, then checks that both beams have gone out 0.25 s later.
TEST_P(PurpleBeams, HitWhatIsInReach) {
    const BeamCase& c = GetParam();
    UnitWorld u;
    PlayerSide* purple = u.player(EnumPrefab::Prefab_PurpleMonster_1, Vector3(0.0f));
    EnemySide* target = u.enemy(EnumPrefab::Prefab_Enemy_Type_0, Vector3(0.0f, 0.0f, c.targetDistance));
    // The second enemy stands 1 to the side, which adds 1 to its squared distance: at 2.0 it is 4
    // + 1 = 5, at 2.5 it is 6.25 + 1 = 7.25, both within 16. The target at 3 gives 9 and is in
    // reach; at 6 it gives 36 and is not.
    EnemySide* second = c.secondDistance > 0.0f
                            ? u.enemy(EnumPrefab::Prefab_Enemy_Type_0, Vector3(1.0f, 0.0f, c.secondDistance))
                            : nullptr;
    u.run(0.05f);
    purple->currentTarget = target;
    if (c.targetDies) target->health = 1;
    // Read after the health may have been set to 1, otherwise that assignment would itself count
    // as a hit.
    const int targetBefore = target->health;
    auto* beams = purple->modelTrans->gameObject().getComponent<PurpleMonsterAnimEvent>();
    ASSERT_NE(beams, nullptr);
    beams->EnableLazer();
    EXPECT_EQ(target->health != targetBefore, c.targetHit);
    if (second) {
        EXPECT_EQ(second->health != second->initHealth, c.secondHit);
    }
    EXPECT_EQ(beams->leftLazer->gameObject().activeSelf(), c.leftShown);
    EXPECT_EQ(beams->rightLazer->gameObject().activeSelf(), c.rightShown);
    // With one enemy the right beam doubles up on it. Exact equality works because no tick has
    // passed since the shot, so the target has not moved.
    if (c.rightShown && !second) {
        EXPECT_EQ(beams->rightLazer->lr->worldEnd(), target->BodyCenter()) << "both beams on the one enemy";
    }
    u.run(0.25f);
    EXPECT_FALSE(beams->leftLazer->gameObject().activeSelf());
    EXPECT_FALSE(beams->rightLazer->gameObject().activeSelf());
}

// Purple reach is 4 (squared 16).
INSTANTIATE_TEST_SUITE_P(Cases, PurpleBeams,
                         testing::Values(BeamCase{"one enemy in reach: hit once, both beams on it", 3.0f, 0.0f, false,
                                                  true, false, true, true},
                                         BeamCase{"target out of reach, second in reach: only the second is hit", 6.0f,
                                                  2.0f, false, false, true, false, true},
                                         BeamCase{"both in reach: each hit once", 3.0f, 2.5f, false, true, true, true,
                                                  true},
                                         BeamCase{"the shot kills the only enemy: no beam stays", 3.0f, 0.0f, true,
                                                  true, false, false, false}));

// A boss from its template at world `pos`, with explicit attributes, listed in stage 0.
template <class Boss>
Boss* SpawnBoss(UnitWorld& u, EnumPrefab id, Vector3 pos, float range) {
    // The component type asked for must be on the template of this id, or be a base of it such as
    // BossBase, because the pointer is used at once.
    engine::GameObject* go = u.pool->SpawnOnParent(id, u.enemies->enemyContainer);
    Boss* boss = go->getComponent<Boss>();
    boss->trans->setPosition(pos);
    // The arguments are health, seconds per swing, reach as a squared distance, and damage. A
    // range of 9 therefore means 3 units, and one blow takes 10 health.
    boss->UpdateAttribute(500, 1.5f, range, 10);
    // The spawn helper enters the boss in the stage list by hand; the death tests rely on this
    // entry when they expect the stage's enemy count to fall to 0.
    u.enemies->enemyByState[0].emplace_back(boss);
    return boss;
}

TEST(Bosses, BrontleHitsEveryLivingPlayerUnitInItsZoneOnly) {
    UnitWorld u;
    auto* boss = SpawnBoss<BrontleBoss>(u, EnumPrefab::Prefab_Boss_Brontle, Vector3(0.0f, 0.0f, 5.0f), 6.25f);
    std::vector<PlayerSide*> inside;
    for (Vector3 p :
         {Vector3(-1.0f, 0.0f, 4.0f), Vector3(1.0f, 0.0f, 4.0f), Vector3(-1.0f, 0.0f, 6.0f), Vector3(1.0f, 0.0f, 6.0f)})
        inside.push_back(u.player(EnumPrefab::Prefab_BlueMonster_1, p));
    PlayerSide* outside = u.player(EnumPrefab::Prefab_BlueMonster_1, Vector3(0.0f, 0.0f, -2.0f));
    // The target list is filled while the world ticks, so it has to run before the list is read or
    // a blow is struck.
    u.run(0.1f);
    EXPECT_EQ(boss->targets.size(), 4u);
    boss->HitTarget();
    for (PlayerSide* p : inside) EXPECT_EQ(p->health, p->initHealth - 10);
    EXPECT_EQ(outside->health, outside->initHealth);

    // No tick follows this death before the next blow, so the dead unit may still be listed. The
    // blow itself has to pass it over, or its health would drop from 0 to -10.
    inside[0]->TakeDamage(1000);
    boss->HitTarget();
    EXPECT_EQ(inside[0]->health, 0) << "a dead unit is never hit again";
    u.run(0.05f);
    EXPECT_EQ(boss->targets.size(), 3u) << "and leaves the list";
}

TEST(Bosses, VeskHitsItsTargetWhereverItStandsAndPellowOnlyStrictlyWithinReach) {
    struct Case {
        EnumPrefab boss;
        float range;
        float distance;
        bool hit;
    };
    // Vesk strikes at distance 6 although 36 is far beyond its range of 4. Pellow compares
    // strictly: 2.9 squared is 8.41, below 9, and hits, while 3.0 squared is exactly 9 and misses.
    const Case cases[] = {
        {EnumPrefab::Prefab_Boss_Vesk, 4.0f, 6.0f, true},
        {EnumPrefab::Prefab_Boss_Pellow, 9.0f, 2.9f, true},
        {EnumPrefab::Prefab_Boss_Pellow, 9.0f, 3.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << EnumPrefabName(c.boss) << " at " << c.distance);
        UnitWorld u;
        // The two branches yield unrelated pointer types, so one is cast to the shared base and
        // the other converts to it.
        EnemySide* boss =
            c.boss == EnumPrefab::Prefab_Boss_Vesk
                ? static_cast<EnemySide*>(SpawnBoss<VeskBoss>(u, c.boss, Vector3(0.0f, 0.0f, 10.0f), c.range))
                : SpawnBoss<PellowBoss>(u, c.boss, Vector3(0.0f, 0.0f, 10.0f), c.range);
        PlayerSide* p = u.player(EnumPrefab::Prefab_BlueMonster_1, Vector3(0.0f, 0.0f, 10.0f - c.distance));
        u.run(0.05f);
        // Set after the run, so it replaces whatever the boss may have picked by itself.
        boss->currentTarget = p;
        if (auto* v = dynamic_cast<VeskBoss*>(boss)) v->HitTarget();
        if (auto* q = dynamic_cast<PellowBoss*>(boss)) q->HitTarget();
        EXPECT_EQ(p->health != p->initHealth, c.hit);
    }
}

TEST(Bosses, ABossDeathPaysGoldAndWrapsTheBossCounter) {
    UnitWorld u;
    auto* boss = SpawnBoss<VeskBoss>(u, EnumPrefab::Prefab_Boss_Vesk, Vector3(0.0f, 0.0f, 10.0f), 4.0f);
    u.player(EnumPrefab::Prefab_BlueMonster_1, Vector3(0.0f));
    u.run(0.05f);
    // The counter starts at the last of the three bosses, so one more kill must give 0 and not 3.
    u.data->playerData.bossLevel = 2;
    const int gold = u.data->playerData.gold;
    boss->TakeDamage(100000);
    u.run(0.05f);
    EXPECT_EQ(u.data->playerData.bossLevel, 0);
    EXPECT_EQ(u.data->playerData.gold, gold + Constant::KILL_ENEMY_GOLD);
    EXPECT_EQ(u.enemies->CheckEnemyCount(0), 0);
}

TEST(Bosses, StrikeFromTheirAttackAnimation) {
    UnitWorld u;
    auto* boss = SpawnBoss<VeskBoss>(u, EnumPrefab::Prefab_Boss_Vesk, Vector3(0.0f, 0.0f, 2.0f), 4.0f);
    PlayerSide* p = u.player(EnumPrefab::Prefab_BlueMonster_1, Vector3(0.0f));
    u.run(0.05f);
    // Zero damage keeps the player from wearing the boss down, and 1000 health makes a single blow
    // of 10 show up as 990.
    p->UpdateAttribute(1000, 1.0f, 1.69f, 0);
    boss->UpdateState(Constant::FIND_ENEMY_STATE);
    // The next swing's hit would come at about 1.5 + 0.75 = 2.25 s, so 1.6 s leaves room for one
    // blow and no second.
    u.run(1.6f);  // one 1.5 s swing: the hit event at its middle
    EXPECT_EQ(boss->CURRENT_STATE, Constant::ATTACK_STATE);
    EXPECT_EQ(p->health, 990);
}

// What the three bosses share, each from its own template: the attributes level building gives
// them, one blow per swing from the attack animation, searching again once the target is dead,
// and a death that pays, leaves the group, advances the boss counter and returns to the pool.
TEST(Bosses, ShareTheirEnableAttackAndDeathSteps) {
    for (EnumPrefab id :
         {EnumPrefab::Prefab_Boss_Brontle, EnumPrefab::Prefab_Boss_Vesk, EnumPrefab::Prefab_Boss_Pellow}) {
        SCOPED_TRACE(EnumPrefabName(id));
        UnitWorld u;
        // Reach 6.25 takes in a target at distance 2 for every kind, and Brontle's zone does too.
        BossBase* boss = SpawnBoss<BossBase>(u, id, Vector3(0.0f, 0.0f, 2.0f), 6.25f);
        // The near unit is at squared distance 4, inside the reach of 6.25. The far one is 8 away,
        // squared 64, so it can be found as a target but not struck from here.
        PlayerSide* near = u.player(EnumPrefab::Prefab_BlueMonster_1, Vector3(0.0f));
        PlayerSide* far = u.player(EnumPrefab::Prefab_BlueMonster_1, Vector3(0.0f, 0.0f, -6.0f));
        u.run(0.05f);
        ASSERT_NE(boss, nullptr);
        EXPECT_EQ(boss->health, 500);
        EXPECT_EQ(boss->initHealth, 500);
        EXPECT_FLOAT_EQ(boss->speedAttack, 1.5f);
        // The animation speed is the reciprocal of the swing time, about 0.667 for a 1.5 s swing.
        EXPECT_FLOAT_EQ(boss->anim->getFloat("AtkSpd"), 1.0f / 1.5f) << "set before the first frame";
        EXPECT_NEAR(boss->modelTrans->localEulerAngles().y, 180.0f, 1e-3f) << "the model faces the player";

        near->UpdateAttribute(1000, 1.0f, 1.69f, 0);
        far->UpdateAttribute(1000, 1.0f, 1.69f, 0);
        boss->UpdateState(Constant::FIND_ENEMY_STATE);
        u.run(1.6f);  // one 1.5 s swing: the hit event at its middle
        EXPECT_EQ(boss->CURRENT_STATE, Constant::ATTACK_STATE);
        EXPECT_EQ(boss->currentTarget.get(), near);
        EXPECT_EQ(near->health, 990) << "one blow, from the animation only";
        EXPECT_EQ(far->health, 1000);

        near->TakeDamage(100000);
        // Long enough for the swing under way at the death to end and for the boss to choose
        // again.
        u.run(1.6f);
        EXPECT_EQ(boss->currentTarget.get(), far) << "the swing after the death goes back to searching";
        EXPECT_NE(boss->CURRENT_STATE, Constant::ATTACK_STATE);
        EXPECT_EQ(far->health, 1000);

        u.data->playerData.bossLevel = 2;
        const int gold = u.data->playerData.gold;
        boss->TakeDamage(100000);
        u.run(0.05f);
        EXPECT_EQ(u.data->playerData.bossLevel, 0);
        EXPECT_EQ(u.data->playerData.gold, gold + Constant::KILL_ENEMY_GOLD);
        EXPECT_EQ(u.enemies->CheckEnemyCount(0), 0);
        EXPECT_FALSE(boss->healthBar->activeSelf());
        // Together with the 0.05 s above, 2.05 s have passed since the death, just past the 2 s
        // delay.
        u.run(2.0f);
        EXPECT_FALSE(boss->gameObject().activeSelf()) << "back in the pool 2 s after death";

        // Reuse: the enable step alone restores health, bar and animation speed.
        boss->attackSpeed = 2.0f;
        // The pool must hand back the very same object, otherwise the checks below would describe
        // a fresh boss and not a reused one.
        ASSERT_EQ(u.pool->SpawnOnParent(id, u.enemies->enemyContainer), &boss->gameObject());
        EXPECT_EQ(boss->health, 500);
        EXPECT_TRUE(boss->healthBar->activeSelf());
        // 1 / 2.0 = 0.5; the first life's value would still read 0.667.
        EXPECT_FLOAT_EQ(boss->anim->getFloat("AtkSpd"), 0.5f);
        EXPECT_EQ(boss->CURRENT_STATE, Constant::IDLE_STATE);
    }
}

TEST(Bosses, ReloadTheirOwnTableEntryAndOnlyBrontleLogsItsSpeed) {
    struct Case {
        EnumPrefab id;
        std::size_t logLines;
    };
    const Case cases[] = {
        {EnumPrefab::Prefab_Boss_Brontle, 1},
        {EnumPrefab::Prefab_Boss_Vesk, 0},
        {EnumPrefab::Prefab_Boss_Pellow, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(EnumPrefabName(c.id));
        UnitWorld u;
        // Points into the world's own boss table, so it stays valid only while that table is not
        // resized.
        const ActorData* entry = nullptr;
        for (const ActorData& b : u.data->bosses.actorEvolutionType)
            if (b.id == c.id) entry = &b;
        ASSERT_NE(entry, nullptr);
        BossBase* boss = SpawnBoss<BossBase>(u, c.id, Vector3(0.0f, 0.0f, 10.0f), 4.0f);
        u.run(0.05f);
        // Both rotations are set wrong on purpose, so the angles checked below must come from the
        // reload: 0 for the boss itself and 180 for its model.
        boss->trans->setLocalEulerAngles(Vector3(0.0f, 90.0f, 0.0f));
        boss->modelTrans->setLocalEulerAngles(Vector3(0.0f, 0.0f, 0.0f));
        // The overload without arguments takes its values from the table entry with the boss's own
        // id, replacing the explicit ones given at spawn.
        boss->UpdateAttribute();
        EXPECT_EQ(boss->health, entry->health);
        EXPECT_EQ(boss->damage, entry->damage);
        EXPECT_FLOAT_EQ(boss->attackSpeed, entry->attackSpeed);
        EXPECT_FLOAT_EQ(boss->attackRange, entry->attackRange);
        EXPECT_FLOAT_EQ(boss->anim->getFloat("AtkSpd"), 1.0f / entry->attackSpeed);
        EXPECT_NEAR(boss->trans->localEulerAngles().y, 0.0f, 1e-3f);
        EXPECT_NEAR(boss->modelTrans->localEulerAngles().y, 180.0f, 1e-3f);
        // Each case has its own world and log, so the count covers the spawn, the explicit
        // attributes and the reload together. A total of 1 for Brontle means just one of these
        // steps writes the line.
        EXPECT_EQ(u.world.log().count("attack speed: "), c.logLines);
    }
}

}  // namespace
