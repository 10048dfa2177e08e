// The catalogue's fixed numbers and its name tables (content names enumerations).
#include <gtest/gtest.h>

#include "engine/json/Json.h"
#include "game/core/Catalogue.h"
#include "game/levels/LevelDataJson.h"

// Checks the links between unit kinds, prefab numbers and prefab names, then reads cards from JSON
// that use either form. The name check goes there and back for each value below kEnumPrefabCount,
// so two values sharing a name would fail. The JSON test relies on the same names and numbers,
// reusing one card and one error string.
TEST(Catalogue, ModelGridAndNamesAgree) {
    struct Case {
        ActorType type;
        EvolutionLevel level;
        EnumPrefab model;
    };
    const Case cases[] = {
        {ActorType::Blue, EvolutionLevel::LEVEL_1, EnumPrefab::Prefab_BlueMonster_1},
        {ActorType::Green, EvolutionLevel::LEVEL_2, EnumPrefab::Prefab_GreenMonster_2},
        {ActorType::Purple, EvolutionLevel::LEVEL_1, EnumPrefab::Prefab_PurpleMonster_1},
        {ActorType::Red, EvolutionLevel::LEVEL_3, EnumPrefab::Prefab_RedMonster_3},
    };
    for (const Case& c : cases) EXPECT_EQ(UnitModel(c.type, c.level), c.model);
    // Content may store a prefab as a bare number, as the second test does with 6, so renumbering
    // the enumeration would change what such content means.
    EXPECT_EQ(static_cast<int>(EnumPrefab::Prefab_RedMonster_3), 21);
    EXPECT_EQ(EnemyModel(19), EnumPrefab::Prefab_Enemy_Type_19);
    EXPECT_EQ(static_cast<int>(EnemyModel(19)), 57);
    for (int v = 0; v < kEnumPrefabCount; ++v) {
        const auto id = static_cast<EnumPrefab>(v);
        ASSERT_FALSE(EnumPrefabName(id).empty()) << v;
        EXPECT_EQ(EnumPrefabFromName(EnumPrefabName(id)), id);
    }
    EXPECT_EQ(EnumPrefabName(EnumPrefab::Prefab_Sheep), "Prefab_Sheep");
    EXPECT_EQ(EnumPrefabName(EnumPrefab::Prefab_TargetEffect), "Prefab_TargetEffect");
    // The loop demands a name below kEnumPrefabCount, so 63 must lie outside it; the lookup
    // answers with an empty name.
    EXPECT_TRUE(EnumPrefabName(static_cast<EnumPrefab>(63)).empty());
}

TEST(Catalogue, ContentReadsEnumerationsByNameOrNumber) {
    CardMapData card;
    std::string error;
    ASSERT_TRUE(engine::fromJson(R"({"enumPrefab":"Prefab_Color_Card","number":3})", card, error)) << error;
    EXPECT_EQ(card.enumPrefab, EnumPrefab::Prefab_Color_Card);
    ASSERT_TRUE(engine::fromJson(R"({"enumPrefab":6,"number":80})", card, error)) << error;
    EXPECT_EQ(card.enumPrefab, EnumPrefab::Prefab_Upgrade_Card);
    EXPECT_FALSE(engine::fromJson(R"({"enumPrefab":"Prefab_Colour_Card"})", card, error));
    EXPECT_NE(error.find("enumPrefab"), std::string::npos);
}
