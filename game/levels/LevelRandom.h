// The generator of levels beyond the authored ones: draws a player line-up, buys enemy groups
// from the stored power budget, places a boss every tenth level and a castle on levels ending
// in 4, and composes the hand (listCards) the HUD and the player army deal from.
#pragma once

#include <array>
#include <vector>

#include "engine/scene/Component.h"
#include "game/core/Catalogue.h"
#include "game/levels/EnemyLineup.h"
#include "game/levels/LevelData.h"
#include "game/levels/PlayerLineUp.h"
#include "game/units/ActorData.h"

class LevelRandom : public engine::Component {
  public:
    explicit LevelRandom(engine::GameObject& owner);

    /// Builds the whole level of the stored level number (units, boss, castle, hand, stage
    /// count) and closes the HUD. Empty line-up lists are taken from lineups.json first.
    void GenerateRandomLevel();
    /// Boss base health or damage grown 10 % (truncated) per full ten levels past 29;
    /// saturates at the 32-bit limit.
    static int GrowBossValue(int base, int level);

    /// Refills listCards with the stage's default cards and 1-2 random ones.
    void GenerateNormalCard(int stage);
    void GenerateRandomCard(const std::vector<EnumPrefab>& availableCard, int number);
    int InitRandom(EnumPrefab cardID);
    static int GetColorID(EnumPrefab playerClass);
    /// A colour (ActorType number) drawn from possesClasses; Blue when it is empty.
    int RandomColour();

    std::vector<PlayerLineUp> player_LineUp;
    std::vector<CardMapData> listCards;
    int playerLineUpID = 0;
    ActorTypeData boss;                  ///< base attributes of the three bosses, boss order
    std::vector<EnemyLineup> lineUp_s1;  ///< stage 0 candidates
    std::vector<EnemyLineup> lineUp_s2;  ///< stage 1 candidates
    int currentLevel = 0;
    int enemyUpperBound = 0;
    static constexpr int LEVEL_VARYING = 3;
    std::array<int, LEVEL_VARYING> enemyLevels{0, 0, 0};
    /// Classes of the chosen player line-up, copied from it once it has spawned.
    std::vector<EnumPrefab> possesClasses;

    static constexpr int MIN_CARD_S1 = 1;
    static constexpr int MAX_CARD_S1 = 2;
    static constexpr int MIN_CARD_S2 = 1;
    static constexpr int MAX_CARD_S2 = 2;

  private:
    /// A new enemy list for `stage`; stages 0 and 1 buy a random candidate with `budget`.
    void GenerateEnemyStage(int stage, int budget);
    void GenerateBoss(int level);
    /// A multiply card (5, 6 or 7) and three colour cards of the line-up's classes.
    void AddStageZeroDefaults();
};
