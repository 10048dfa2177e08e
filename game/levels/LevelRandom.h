// The generator of levels beyond the authored ones. Held here: the generated hand (listCards)
// and the hand composition of a stage; the line-ups and enemy budget come with the generator.
#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "game/core/Catalogue.h"
#include "game/levels/LevelData.h"
#include "game/units/ActorData.h"

class LevelRandom : public engine::Component {
public:
    explicit LevelRandom(engine::GameObject& owner);

    /// Refills listCards with the stage's default cards and 1-2 random ones.
    void GenerateNormalCard(int stage);
    void GenerateRandomCard(const std::vector<EnumPrefab>& availableCard, int number);
    int InitRandom(EnumPrefab cardID);
    static int GetColorID(EnumPrefab playerClass);
    /// A colour (ActorType number) drawn from possesClasses; Blue when it is empty.
    int RandomColour();

    std::vector<CardMapData> listCards;
    int playerLineUpID = 0;
    ActorTypeData boss;  ///< base attributes of the three bosses, boss order
    int currentLevel = 0;
    int enemyUpperBound = 0;
    static constexpr int LEVEL_VARYING = 3;
    int enemyLevels[LEVEL_VARYING] = {0, 0, 0};
    /// Classes of the chosen player line-up (filled by the line-up).
    std::vector<EnumPrefab> possesClasses;

    static constexpr int MIN_CARD_S1 = 1;
    static constexpr int MAX_CARD_S1 = 2;
    static constexpr int MIN_CARD_S2 = 1;
    static constexpr int MAX_CARD_S2 = 2;
};
