// An authored two-stage level played through the real HUD: each stage's hand is dealt, every card
// is dragged onto the battlefield and used, and the match flow carries the army to the win.
#include <algorithm>

#include "tests/scenario/levels/LevelScenario.h"

using engine::Vector3;
using level_scenario::LevelScenario;

namespace {

// Player units of one colour, or all of them for none of that colour.
std::vector<PlayerSide*> OfColour(LevelScenario& s, ActorType colour) {
    std::vector<PlayerSide*> all = s.players(), out;
    for (PlayerSide* p : all)
        if (p->type == colour) out.push_back(p);
    return out.empty() ? all : out;
}

// The enemies of a stage on one side of the field (left: x < 0).
std::vector<EnemySide*> Wing(LevelScenario& s, int stage, bool left) {
    std::vector<EnemySide*> out;
    for (EnemySide* e : s.stageEnemies(stage))
        if ((e->transform().position().x < 0.0f) == left) out.push_back(e);
    return out.empty() ? s.stageEnemies(stage) : out;
}

}  // namespace

// Stored level 8: stage 0 deals multiply, add, colour and upgrade cards for the army; stage 1
// deals lightning, multiply and transform cards, the lightning and the sheep for the enemies.
TEST(AuthoredLevelScenario, TwoStageLevelIsPlayedCardByCardAndWon) {
    LevelScenario s(8);
    MatchManager& match = s.match();
    ASSERT_EQ(match.stages, 2);
    const std::vector<CardMapData> authored0 = DataManager::Instance(s.w)->levels.at(8).stages.at(0).cards;
    const std::vector<CardMapData> authored1 = DataManager::Instance(s.w)->levels.at(8).stages.at(1).cards;

    ASSERT_TRUE(s.start()) << "no hand for stage 0";
    // The hand is the stage's authored cards, in order.
    std::vector<BaseCard*> hand = s.cards();
    ASSERT_EQ(hand.size(), authored0.size());
    for (std::size_t i = 0; i < hand.size(); ++i)
        EXPECT_EQ(std::string(hand[i]->gameObject().name()), std::string(EnumPrefabName(authored0[i].enumPrefab))) << i;

    const std::size_t armyAtStart = s.players().size();
    int blueTier3 = 0;
    s.playHand([&](BaseCard& card) {
        switch (card.type) {
            case CardType::Color:
                return LevelScenario::Centroid(OfColour(s, ActorType::Blue));
            case CardType::Upgrade:
                return LevelScenario::Centroid(OfColour(s, ActorType::Orange));
            default:
                return LevelScenario::Centroid(OfColour(s, ActorType::Green));
        }
    });
    EXPECT_TRUE(s.cards().empty());
    EXPECT_TRUE(match.hasStartMatch) << "using the last card starts the fight";
    EXPECT_GT(s.players().size(), armyAtStart) << "the multiply and add cards made copies";
    for (PlayerSide* p : s.players())
        if (p->type == ActorType::Blue && p->level == EvolutionLevel::LEVEL_3) ++blueTier3;
    EXPECT_GT(blueTier3, 0) << "the blue colour card evolved the blue tier-2 units";

    ASSERT_TRUE(s.runUntil([&]() { return match.currentStage == 1; }, 60.0f)) << "stage 0 was never cleared";
    ASSERT_TRUE(s.waitForHand()) << "no hand for stage 1";
    hand = s.cards();
    ASSERT_EQ(hand.size(), authored1.size());
    for (std::size_t i = 0; i < hand.size(); ++i)
        EXPECT_EQ(std::string(hand[i]->gameObject().name()), std::string(EnumPrefabName(authored1[i].enumPrefab))) << i;
    const std::size_t enemiesBefore = s.stageEnemies(1).size();
    int sheep = 0;
    s.playHand([&](BaseCard& card) {
        switch (card.type) {
            case CardType::Action:
                return LevelScenario::Centroid(Wing(s, 1, true));
            case CardType::Transform:
                return LevelScenario::Centroid(Wing(s, 1, false));
            default:
                return LevelScenario::Centroid(s.players());
        }
    });
    EXPECT_TRUE(s.cards().empty());
    for (EnemySide* e : s.stageEnemies(1)) sheep += e->isAnimal ? 1 : 0;
    EXPECT_GT(sheep, 0) << "the transform card turned enemies into sheep";
    EXPECT_LT(s.stageEnemies(1).size(), enemiesBefore) << "the lightning killed enemies";

    EXPECT_TRUE(s.waitForWin(60.0f)) << "stage 1 was not won";
}
