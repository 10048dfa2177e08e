// Whole fights on the headless runtime with the authored unit tables: armies walk on the
// navigation mesh, melee hits come from the attack countdown, ranged shots and boss blows from
// animation events, and a cleared stage moves the match on.
#include <gtest/gtest.h>

#include "engine/nav/NavSurface.h"
#include "game/units/BrontleBoss.h"
#include "tests/game/units/UnitWorld.h"

using engine::Vector3;
using unit_test::kFrame;
using unit_test::UnitWorld;

namespace {

struct Battle : UnitWorld {
    explicit Battle(int stages = 1) : UnitWorld(stages) {
        engine::World::BuildScope scope(world);
        world.createObject("Ground").addComponent<engine::NavSurface>();
    }
    Vector3 place(int i) const { return players->playerSidePos[static_cast<std::size_t>(i)]->position(); }
    /// Sends both armies of stage 0 and plays until one side is gone; the seconds it took, or -1.
    float fight(float limit) {
        run(kFrame);  // the new units start idle first
        match->hasStartMatch = true;
        players->UpdateStateAll(Constant::FIND_ENEMY_STATE);
        enemies->UpdateStateStage(Constant::FIND_ENEMY_STATE, 0);
        const float start = world.clock().time();
        while (world.clock().time() - start < limit) {
            world.tick(kFrame);
            if (players->playerSides.empty() || enemies->CheckEnemyCount(0) <= 0) return world.clock().time() - start;
        }
        return -1.0f;
    }
};

TEST(FightScenario, TenAgainstTenInMeleeIsOverInAFewSeconds) {
    Battle b;
    for (int i = 0; i < 10; ++i)
        b.player(i % 2 ? EnumPrefab::Prefab_BlueMonster_1 : EnumPrefab::Prefab_GreenMonster_1, b.place(i));
    for (int i = 0; i < 10; ++i)
        b.enemy(EnumPrefab::Prefab_Enemy_Type_2, Vector3(-4.5f + static_cast<float>(i), 0.0f, 8.0f));
    const float took = b.fight(30.0f);
    ASSERT_GT(took, 0.0f) << "the fight never ended";
    EXPECT_GE(took, 2.0f);
    EXPECT_LE(took, 12.0f);
    EXPECT_EQ(b.enemies->CheckEnemyCount(0), 0) << "tier-1 units beat the weakest kinds";
    EXPECT_EQ(b.data->playerData.gold, 10 * Constant::KILL_ENEMY_GOLD);
    EXPECT_TRUE(b.match->IsEndGame);
}

TEST(FightScenario, RangedUnitsShootFromTheirAnimationsAndWin) {
    Battle b;
    for (int i = 0; i < 6; ++i)
        b.player(i % 2 ? EnumPrefab::Prefab_PurpleMonster_2 : EnumPrefab::Prefab_RedMonster_2, b.place(i));
    for (int i = 0; i < 4; ++i)
        b.enemy(EnumPrefab::Prefab_Enemy_Type_0, Vector3(-3.0f + 2.0f * static_cast<float>(i), 0.0f, 9.0f));
    const float took = b.fight(30.0f);
    ASSERT_GT(took, 0.0f);
    EXPECT_EQ(b.enemies->CheckEnemyCount(0), 0);
    // Nobody stood in melee reach: every enemy fell to shots taken from afar.
    for (auto& h : b.players->playerSides) EXPECT_EQ(h->health, h->initHealth) << EnumPrefabName(h->id);
}

TEST(FightScenario, ABossStageEndsWhenTheBossFalls) {
    Battle b;
    engine::GameObject* go = b.pool->SpawnOnParent(EnumPrefab::Prefab_Boss_Brontle, b.enemies->enemyContainer);
    auto* boss = go->getComponent<BrontleBoss>();
    boss->trans->setLocalPosition(Vector3(0.0f));
    boss->UpdateAttribute(300, 2.0f, 6.25f, 6);
    b.enemies->enemyByState[0].emplace_back(boss);
    for (int i = 0; i < 19; ++i) b.player(EnumPrefab::Prefab_OrangeMonster_2, b.place(i));
    const float took = b.fight(40.0f);
    ASSERT_GT(took, 0.0f);
    EXPECT_EQ(b.enemies->CheckEnemyCount(0), 0);
    EXPECT_EQ(b.data->playerData.bossLevel, 1);
    int wounded = 0;
    for (auto& h : b.players->playerSides) wounded += h->health < h->initHealth ? 1 : 0;
    EXPECT_GT(wounded, 1) << "the boss struck several units at once";
}

}  // namespace
