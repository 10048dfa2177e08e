// Level records and the level spawner's rules: the theme by stored level, the tutorial table,
// and the generated hands.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/scene/World.h"
#include "game/levels/LevelRandom.h"
#include "game/levels/LevelSpawner.h"

// Checks the level rules that pick a theme, deal a hand and give a unit class its colour number.
// ThemeFor and GetColorID are static and need no world. Hands are random, so they are dealt in a
// new world for each of 40 seeds and checked by ranges and by the order of their fixed cards.
TEST(Levels, ThemeChangesOnlyOnEveryTenthLevel) {
    struct Case {
        int level;
        EnumPrefab theme;
    };
    const EnumPrefab stored = EnumPrefab::Prefab_Theme_Desert;
    // Among these cases multiples of 30 give Snow, other multiples of 20 give Desert and the
    // remaining tens Forest. So 60 is Snow although 20 divides it too.
    const Case cases[] = {
        {0, EnumPrefab::Prefab_Theme_Snow},
        {1, stored},
        {10, EnumPrefab::Prefab_Theme_Forest},
        {20, EnumPrefab::Prefab_Theme_Desert},
        {30, EnumPrefab::Prefab_Theme_Snow},
        {40, EnumPrefab::Prefab_Theme_Desert},
        {50, EnumPrefab::Prefab_Theme_Forest},
        {60, EnumPrefab::Prefab_Theme_Snow},
        {70, EnumPrefab::Prefab_Theme_Forest},
        {100, EnumPrefab::Prefab_Theme_Desert},
        {29, stored},
    };
    for (const Case& c : cases) EXPECT_EQ(LevelSpawner::ThemeFor(c.level, stored), c.theme) << c.level;
}

TEST(Levels, GeneratedHandsHoldTheirDefaultCardsFirst) {
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        engine::WorldConfig config;
        config.seed = seed;
        engine::World w(config);
        LevelRandom& random = w.createObject("LevelRandom").addComponent<LevelRandom>();
        random.possesClasses = {EnumPrefab::Prefab_GreenMonster_1, EnumPrefab::Prefab_BlueMonster_1,
                                EnumPrefab::Prefab_PurpleMonster_1};

        // One multiple card and three colour cards come first, which leaves one or two further
        // cards in a hand of five or six.
        random.GenerateNormalCard(0);
        const auto& s0 = random.listCards;
        ASSERT_GE(s0.size(), 5u);
        ASSERT_LE(s0.size(), 6u);
        EXPECT_EQ(s0[0].enumPrefab, EnumPrefab::Prefab_Multiple_Card);
        EXPECT_TRUE(s0[0].number >= 5 && s0[0].number <= 7);
        for (int i = 1; i <= 3; ++i) {
            EXPECT_EQ(s0[static_cast<std::size_t>(i)].enumPrefab, EnumPrefab::Prefab_Color_Card);
            const int colour = s0[static_cast<std::size_t>(i)].number;
            // Only the colours of the three classes given above may appear, so 2 and 4 would be
            // wrong.
            EXPECT_TRUE(colour == 0 || colour == 1 || colour == 3) << colour;
        }

        // The second call replaces the hand instead of adding to it. s0 refers to the same list,
        // so its checks must come before this call.
        random.GenerateNormalCard(1);
        const auto& s1 = random.listCards;
        ASSERT_GE(s1.size(), 4u);
        ASSERT_LE(s1.size(), 5u);
        EXPECT_EQ(s1[0].enumPrefab, EnumPrefab::Prefab_Upgrade_Card);
        EXPECT_TRUE(s1[0].number >= 80 && s1[0].number < 100);
        EXPECT_EQ(s1[1], (CardMapData{EnumPrefab::Prefab_Action_Card, 9999}));
        EXPECT_EQ(s1[2].enumPrefab, EnumPrefab::Prefab_Multiple_Card);
        EXPECT_TRUE(s1[2].number == 3 || s1[2].number == 4);
        for (std::size_t i = 3; i < s1.size(); ++i)
            EXPECT_NE(s1[i].enumPrefab, EnumPrefab::Prefab_Multiple_Card);  // not in the stage-1 list
    }
}

TEST(Levels, ColourOfALineUpClass) {
    EXPECT_EQ(LevelRandom::GetColorID(EnumPrefab::Prefab_BlueMonster_1), 0);
    EXPECT_EQ(LevelRandom::GetColorID(EnumPrefab::Prefab_PurpleMonster_1), 3);
    EXPECT_EQ(LevelRandom::GetColorID(EnumPrefab::Prefab_RedMonster_1), 4);
    // Only the first tier stands for a class here: Blue's second tier gets 4, the same number as
    // Red, not Blue's 0.
    EXPECT_EQ(LevelRandom::GetColorID(EnumPrefab::Prefab_BlueMonster_2), 4);
}
