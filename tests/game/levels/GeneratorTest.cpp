// The level generator and its line-ups: the enemy budget spent team by team, attributes of
// enemies beyond the tables, and whole generated levels (plain, reset, castle, boss) built in
// the real gameplay scene.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/log/Log.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/Store.h"
#include "game/Game.h"
#include "game/cards/CardAlignment.h"
#include "game/cards/CardManager.h"
#include "game/core/CoreRegistry.h"
#include "game/core/PlayerDataJson.h"
#include "game/levels/CastleDestroy.h"
#include "game/levels/LevelRandom.h"
#include "game/levels/LineUps.h"
#include "game/ui/GamePlayCanvas.h"
#include "game/ui/UIManager.h"
#include "tests/game/units/UnitWorld.h"

namespace {

using engine::Vector3;

// Lays one row of markers a unit apart from x = -4.5, so 10 markers end at x = 4.5. All of them
// share z, which lets a test tell teams apart by row.
EnemyTeam TeamOf(int markers, float z) {
    EnemyTeam t;
    for (int i = 0; i < markers; ++i) t.enemyPos.push_back(Vector3(-4.5f + static_cast<float>(i), 0.0f, z));
    return t;
}

// Collects the positions of the live enemies of one stage in the order the manager lists them,
// skipping handles whose object is gone. Callers that compare with marker order rely on that order
// being kept.
std::vector<Vector3> EnemyPositions(unit_test::UnitWorld& u, int stage) {
    std::vector<Vector3> out;
    for (auto& e : u.enemies->enemyByState[static_cast<std::size_t>(stage)])
        if (EnemySide* s = e.get()) out.push_back(s->transform().position());
    return out;
}

}  // namespace

// Enemy kind 0 made to cost 60 power; teams of 10 markers.
TEST(EnemyLineup, BudgetIsSpentTeamByTeam) {
    struct Case {
        const char* name;
        int budget;
        int teams;
        std::vector<std::size_t> counts;  // enemies per team
        int left;
    };
    // Each enemy costs 60. With 3000, two teams take 20 enemies for 1200 and 1800 is left. With
    // 500, 8 enemies cost 480, and the remaining 20, too little for another, is reported as 0.
    // With 100, one enemy is bought and the 40 left over is also reported as 0. So a non-zero
    // result means the markers ran out before the money did.
    const Case cases[] = {
        {"both filled", 3000, 2, {10, 10}, 1800},
        {"partial team", 500, 1, {8}, 0},
        {"exactly a full team", 600, 2, {10, 0}, 0},
        {"spent budget leaves later teams empty", 100, 3, {1, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh world for each case, since the case edits the loaded actor data and leaves
        // enemies standing.
        unit_test::UnitWorld u(1);
        // Entry 6 of the actor table is the one that feeds enemy kind 0. Power is the mean of
        // health and damage, so (110 + 10) / 2 = 60, and the assertion stops the case if that link
        // ever changes.
        ActorData& kind0 = u.data->actors.at(6).actorEvolutionType.at(0);
        kind0.health = 110;
        kind0.damage = 10;
        ASSERT_EQ(EnemyLineup::ComputeEnemyPower(u.world, 0), 60);
        EnemyLineup lineUp;
        // Rows stand at z = 6, 8 and 10, far enough apart for the 1e-3 match below to assign each
        // enemy to exactly one team.
        for (int t = 0; t < c.teams; ++t) lineUp.teams.push_back(TeamOf(10, 6.0f + 2.0f * static_cast<float>(t)));
        const int levels[] = {0};
        EXPECT_EQ(lineUp.SpawnLineUp(u.world, levels, c.budget, 0), c.left);
        const std::vector<Vector3> at = EnemyPositions(u, 0);
        std::size_t total = 0;
        for (std::size_t t = 0; t < c.counts.size(); ++t) {
            std::size_t inTeam = 0;
            for (const Vector3& p : at) inTeam += std::abs(p.z - lineUp.teams[t].enemyPos[0].z) < 1e-3f ? 1 : 0;
            EXPECT_EQ(inTeam, c.counts[t]) << "team " << t;
            total += c.counts[t];
        }
        // The per-row counts can't see an enemy standing off every row, but this total can.
        EXPECT_EQ(at.size(), total);
        // A partly filled team never puts two enemies on one marker.
        std::set<std::pair<float, float>> distinct;
        for (const Vector3& p : at) distinct.insert({p.x, p.z});
        EXPECT_EQ(distinct.size(), at.size());
        for (auto& e : u.enemies->enemyByState[0]) EXPECT_EQ(e.get()->id, EnumPrefab::Prefab_Enemy_Type_0);
    }
}

// The single top entry stands for level 20, and levels beyond it are extrapolated. Level 25 is
// five levels further and gains 50 health and 5 damage, so 270 becomes 320 and 25 becomes 30.
TEST(EnemyLineup, LevelsBeyondTheTablesGrowFromTheTopTable) {
    unit_test::UnitWorld u(1);
    EnemyLineup lineUp;
    ActorData top;
    top.health = 270;
    top.damage = 25;
    lineUp.maxLvEnemy.actorEvolutionType = {top};
    EXPECT_EQ(lineUp.ComputeEnemyHealth(20), 270);
    EXPECT_EQ(lineUp.ComputeEnemyDamage(20), 25);
    EXPECT_EQ(lineUp.ComputeEnemyHealth(25), 320);
    EXPECT_EQ(lineUp.ComputeEnemyDamage(25), 30);
    // Looking up power by level alone answers -1 past the tables, so the cost of such an enemy has
    // to come from its computed health and damage instead.
    EXPECT_EQ(EnemyLineup::ComputeEnemyPower(u.world, 25), -1);
    EXPECT_EQ(lineUp.ComputeEnemyHealth(2147483647), 2147483647);  // saturates

    // Level 25 costs (320 + 30) / 2 = 175: a budget of 600 buys 3, on the first markers.
    lineUp.teams.push_back(TeamOf(10, 8.0f));
    const int levels[] = {25};
    // Three enemies cost 525. The 75 that remains buys no fourth, so the budget comes back as 0
    // although markers are still free.
    EXPECT_EQ(lineUp.SpawnLineUp(u.world, levels, 600, 0), 0);
    const std::vector<Vector3> at = EnemyPositions(u, 0);
    ASSERT_EQ(at.size(), 3u);
    for (std::size_t i = 0; i < at.size(); ++i) EXPECT_NEAR(at[i].x, lineUp.teams[0].enemyPos[i].x, 1e-3f);
    for (auto& e : u.enemies->enemyByState[0]) {
        EXPECT_EQ(e.get()->health, 320);
        EXPECT_EQ(e.get()->damage, 30);
    }
}

TEST(LevelRandom, BossValuesGrowTenPercentPerTenLevelsTruncated) {
    // The first step comes at level 39 and another follows every ten levels, so 29 and 38 give the
    // same value. Each step adds a truncated tenth of the current value: 1331 + 133 = 1464.
    const std::pair<int, int> cases[] = {{29, 1000}, {38, 1000}, {39, 1100}, {49, 1210}, {59, 1331}, {69, 1464}};
    for (const auto& [level, value] : cases) EXPECT_EQ(LevelRandom::GrowBossValue(1000, level), value) << level;
    // This level stands for over 200 million steps, while 1000 reaches the integer limit after
    // roughly 150. The growth has to stop there, neither overflowing nor looping on.
    EXPECT_EQ(LevelRandom::GrowBossValue(1000, 2147483647), 2147483647);  // saturates, and returns
    EXPECT_EQ(LevelRandom::GrowBossValue(9, 2147483647), 9);              // a tenth of 9 is nothing
}

TEST(LineUps, ShippedFileLoadsAndBrokenOnesAreRejectedWithOneLine) {
    engine::World w;
    const LineUps& shipped = GameLineUps(w);
    EXPECT_FALSE(shipped.player_LineUp.empty());
    EXPECT_EQ(w.log().errorCount(), 0u);

    // The content is valid JSON, so what gets rejected is its empty lists and boss record. The
    // braces around the stream close it, which flushes the file before it is read. The log was
    // clean until here, so the error counted below comes from this load.
    const std::string file = ::testing::TempDir() + "lineups_broken.json";
    { std::ofstream(file) << R"({"player_LineUp": [], "lineUp_s1": [], "lineUp_s2": [], "boss": {}})"; }
    const LineUps broken = LoadLineUps(w, file);
    EXPECT_TRUE(broken.player_LineUp.empty());
    EXPECT_GE(w.log().errorCount(), 1u);
}

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The game booted with a stored level, up to the open HUD of the gameplay scene.
struct Generated {
    // The world is a plain member, so every Generated object boots its own game and nothing
    // carries over between cases.
    engine::World w;
    explicit Generated(int level, int powerBag = Constant::POWER_BASE) {
        RegisterGame(w);
        PlayerData record;
        record.level = level;
        record.powerBag = powerBag;
        // The record has to be in the store before the startup scene loads, because the boot takes
        // the level and the power bag from there.
        w.store().setString("gamedata", engine::toJson(record));
        w.scenes().loadScene(kStartupScene);
        // A fatal assertion can't be used in a constructor, so a boot that times out is recorded
        // as a failure and the test body still runs.
        EXPECT_TRUE(runUntil([&]() { return UIManager::Instance(w)->IsOpenedUI(UIID::UICGamePlay); }, 5.0f));
    }
    // Ticks first and checks afterwards, so at least one frame passes even if the condition
    // already holds. Five seconds is about 300 frames, and running out of time returns false
    // instead of failing by itself.
    bool runUntil(const std::function<bool()>& done, float seconds) {
        for (float t = 0.0f; t < seconds; t += kFrame) {
            w.tick(kFrame);
            if (done()) return true;
        }
        return false;
    }
    // These accessors dereference the scene's singletons unchecked, so they are valid only once
    // the constructor has reached the gameplay scene.
    LevelRandom& random() { return *LevelSpawner::Instance(w)->levelRandom; }
    EnemySideManager& enemies() { return *ActorSpawner::Instance(w)->enemySideManager; }
    int stages() { return MatchManager::Instance(w)->stages; }
};

}  // namespace

TEST(GeneratedLevel, Level30ResetsTheBudgetAndIsPlayable) {
    Generated g(30, 9000);
    // The stored 9000 must not survive: level 30 puts the bag back to 3000 before anything is
    // bought.
    EXPECT_EQ(DataManager::Instance(g.w)->playerData.powerBag, 3000);
    EXPECT_EQ(g.random().enemyLevels, (std::array<int, 3>{20, 19, 18}));
    EXPECT_EQ(g.stages(), 1);
    EXPECT_FALSE(ActorSpawner::Instance(g.w)->playerSideManager->playerSides.empty());
    EXPECT_GT(g.enemies().CheckEnemyCount(0), 0);
    // One team of any kind, then one melee and one ranged team in either order.
    const std::vector<EnumPrefab>& classes = g.random().possesClasses;
    ASSERT_EQ(classes.size(), 3u);
    auto ranged = [](EnumPrefab p) {
        return p == EnumPrefab::Prefab_PurpleMonster_1 || p == EnumPrefab::Prefab_RedMonster_1;
    };
    // Comparing the two answers with "not equal" holds when exactly one of the classes is ranged,
    // whichever comes first.
    EXPECT_NE(ranged(classes[1]), ranged(classes[2]));
    GamePlayCanvas* hud = UIManager::Instance(g.w)->FindUI<GamePlayCanvas>(UIID::UICGamePlay);
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->bonusCardType, EnumPrefab::Prefab_Multiple_Card);
    EXPECT_EQ(hud->bonusCardTxt->text(), "x3");
    // Starting deals the generated hand.
    hud->Btn_StartGame();
    // The hand is not filled at once after the button, so the test polls, and it also allows for
    // the hand object not being there yet.
    EXPECT_TRUE(g.runUntil(
        [&]() {
            CardAlignment* hand = CardManager::Instance(g.w)->cardAlignment;
            return hand && !hand->CardEmpty();
        },
        5.0f));
    EXPECT_EQ(g.w.log().errorCount(), 0u);
}

TEST(GeneratedLevel, Level34EndsAtACastleAfterTwoFullBudgetFights) {
    Generated g(34);
    EXPECT_EQ(g.stages(), 3);
    EXPECT_TRUE(LevelSpawner::Instance(g.w)->hasDestroyCastle);
    // Fatal, because the stage counts below index this list. The castle's stage has its own entry,
    // which stays empty.
    ASSERT_EQ(g.enemies().enemyByState.size(), 3u);
    EXPECT_GT(g.enemies().CheckEnemyCount(0), 0);
    EXPECT_GT(g.enemies().CheckEnemyCount(1), 0);
    EXPECT_EQ(g.enemies().CheckEnemyCount(2), 0);
    std::vector<CastleDestroy*> castles = g.w.findObjectsOfType<CastleDestroy>(true);
    ASSERT_EQ(castles.size(), 1u);
    const Vector3 at = castles[0]->transform().position();
    EXPECT_NEAR(at.x, 0.0f, 1e-4f);
    // A generated castle stands at z = 49, while the authored levels in LevelContentTest.cpp place
    // theirs at 49.5.
    EXPECT_NEAR(at.z, 49.0f, 1e-4f);
}

TEST(GeneratedLevel, BossLevelsBringTheirBossGrown) {
    struct Case {
        int level;
        EnumPrefab boss;
        int k;
        int steps;  // ten-percent steps
    };
    const Case cases[] = {
        {39, EnumPrefab::Prefab_Boss_Brontle, 0, 1},
        {49, EnumPrefab::Prefab_Boss_Vesk, 1, 2},
        {59, EnumPrefab::Prefab_Boss_Pellow, 2, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        Generated g(c.level);
        EXPECT_EQ(g.stages(), 1);
        ASSERT_EQ(g.enemies().enemyByState.size(), 1u);
        ASSERT_EQ(g.enemies().enemyByState[0].size(), 1u);
        EnemySide* boss = g.enemies().enemyByState[0][0].get();
        ASSERT_NE(boss, nullptr);
        EXPECT_EQ(std::string(boss->gameObject().name()), std::string(EnumPrefabName(c.boss)));
        const ActorData& base = DataManager::Instance(g.w)->bosses.actorEvolutionType.at(static_cast<std::size_t>(c.k));
        // The expected value is grown step by step in integers because each step truncates.
        // Multiplying once by 1.1 to the power of steps could give a different number.
        int health = base.health, damage = base.damage;
        for (int i = 0; i < c.steps; ++i) {
            health += health / 10;
            damage += damage / 10;
        }
        EXPECT_EQ(boss->health, health);
        EXPECT_EQ(boss->damage, damage);
        // Only health and damage grow with the level; the attack speed stays as the boss table has
        // it.
        EXPECT_FLOAT_EQ(boss->attackSpeed, base.attackSpeed);
        // The hand is drawn at random, so either size is accepted.
        const std::size_t cards = g.random().listCards.size();
        EXPECT_TRUE(cards == 5 || cards == 6) << cards;
    }
}

// An authored level's strong enemy of an ordinary kind (stored level 3) stands with its stage,
// with the entry's attributes, not refused as a missing template.
TEST(AuthoredLevel, StrongEnemyOfAnOrdinaryKindJoinsItsStage) {
    Generated g(3);
    const LevelData& level = DataManager::Instance(g.w)->levels.at(3);
    ASSERT_FALSE(level.stages[0].boss.empty());
    const EnemyMapData& strong = level.stages[0].boss[0];
    // Strong enemies are counted in the same stage list as ordinary ones, so clearing the stage
    // includes them.
    EXPECT_EQ(g.enemies().CheckEnemyCount(0),
              static_cast<int>(level.stages[0].enemySides.size() + level.stages[0].boss.size()));
    // The strong enemy is recognised by its health and damage together, so exactly one match also
    // shows that no ordinary enemy shares both values.
    int found = 0;
    for (auto& e : g.enemies().enemyByState[0])
        if (EnemySide* s = e.get(); s && s->health == strong.health && s->damage == strong.damage) ++found;
    EXPECT_EQ(found, 1);
    // It wears its model a size up; an ordinary enemy that later gets the same pooled model does not.
    const auto modelScale = [](EnemySide* e) { return e->modelTrans ? e->modelTrans->localScale().x : 0.0f; };
    for (auto& e : g.enemies().enemyByState[0])
        if (EnemySide* s = e.get()) {
            EXPECT_FLOAT_EQ(modelScale(s), s->health == strong.health ? ActorSpawner::kStrongEnemyScale : 1.0f);
        }
    // Despawning hands the enlarged model back to the pool. The forty spawns of the same kind then
    // give it every chance to be reused, and a scale not reset on reuse would show up as a value
    // other than 1.
    ActorSpawner::Instance(g.w)->DespawnAllMatch();
    for (int i = 0; i < 40; ++i)
        ActorSpawner::Instance(g.w)->SpawnEnemySideActor(strong.enumPrefab, {0.0f, 0.0f, 0.0f}, 0, false);
    for (auto& e : g.enemies().enemyByState[0])
        if (EnemySide* s = e.get()) {
            EXPECT_FLOAT_EQ(modelScale(s), 1.0f);
        }
    EXPECT_EQ(g.w.log().errorCount(), 0u);
}
