// A stage whose enemies all fall to a lightning before the army has advanced to fight them: the
// army must still march the full 28 to the next stage in formation, and neither side of the next
// stage may start fighting before that stage's hand has been played. The lightning is either the
// hand's last card (its use has already asked for the fight) or leaves cards in the hand.
#include <set>
#include <string>
#include <utility>

#include "game/core/GameManager.h"
#include "game/levels/TestLevel.h"
#include "tests/scenario/levels/LevelScenario.h"

using engine::Vector3;
using level_scenario::LevelScenario;

namespace {

ObjectMapData At(EnumPrefab id, float x, float z) { return ObjectMapData{id, {x, 0.0f, z}}; }

// Stage 0: three blue units and two weak enemies standing together, the given hand.
// Stage 1: two weak enemies and a multiply card.
LevelData LightningStage(std::vector<CardMapData> hand) {
    LevelData level;
    LevelBaseData first;
    for (float x : {-1.0f, 0.0f, 1.0f}) first.playerSides.push_back(At(EnumPrefab::Prefab_BlueMonster_1, x, -2.0f));
    first.enemySides = {At(EnumPrefab::Prefab_Enemy_Type_0, -0.5f, -3.0f),
                        At(EnumPrefab::Prefab_Enemy_Type_0, 0.5f, -3.0f)};
    first.cards = std::move(hand);
    LevelBaseData second;
    second.enemySides = {At(EnumPrefab::Prefab_Enemy_Type_0, -0.5f, 25.0f),
                         At(EnumPrefab::Prefab_Enemy_Type_0, 0.5f, 25.0f)};
    second.cards = {CardMapData{EnumPrefab::Prefab_Multiple_Card, 2}};
    level.stages = {first, second};
    return level;
}

}  // namespace

TEST(StageClearedByCards, TheArmyMarchesOnInFormationAndTheNextFightWaitsForItsCards) {
    struct Case {
        const char* name;
        std::vector<CardMapData> hand;
    };
    const Case cases[] = {
        {"the lightning is the last card", {CardMapData{EnumPrefab::Prefab_Action_Card, 9999}}},
        {"cards are left after the lightning",
         {CardMapData{EnumPrefab::Prefab_Action_Card, 9999}, CardMapData{EnumPrefab::Prefab_Multiple_Card, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerData record;
        record.level = 1;  // no tutorial
        const LevelData level = LightningStage(c.hand);
        LevelScenario s(record, 1, [&](engine::World& w) {
            TestLevel* test = w.findObjectOfType<GameManager>(true)->testLevel.get();
            test->isTest = true;
            test->testLevel = level;
        });
        MatchManager& match = s.match();
        ASSERT_EQ(match.stages, 2);
        ASSERT_TRUE(s.start());
        ASSERT_EQ(s.cards().size(), c.hand.size());
        std::vector<std::pair<PlayerSide*, Vector3>> before;
        for (PlayerSide* p : s.players()) before.emplace_back(p, p->transform().position());
        ASSERT_TRUE(s.playCard(s.cards().front(), LevelScenario::Centroid(s.stageEnemies(0))));
        ASSERT_TRUE(s.runUntil([&]() { return match.currentStage == 1; }, 2.0f))
            << "the lightning did not clear the stage";

        s.runFor(3.2f);  // the march takes 3 s
        std::set<std::pair<float, float>> places;
        for (const auto& [unit, from] : before) {
            const Vector3 at = unit->transform().position();
            EXPECT_NEAR(at.x, from.x, 1e-3f);
            EXPECT_NEAR(at.z, from.z + 28.0f, 1e-3f) << "each unit marches 28 on from its place";
            EXPECT_EQ(unit->CURRENT_STATE, Constant::IDLE_STATE) << "waiting for the new hand";
            places.insert({at.x, at.z});
        }
        EXPECT_EQ(places.size(), before.size()) << "no two units on one spot";
        for (EnemySide* e : s.stageEnemies(1)) EXPECT_NE(e->CURRENT_STATE, Constant::FIND_ENEMY_STATE);

        ASSERT_TRUE(s.waitForHand()) << "no hand for stage 1";
        s.playHand([&](BaseCard&) { return LevelScenario::Centroid(s.players()); });
        EXPECT_TRUE(s.waitForWin(30.0f));
    }
}
