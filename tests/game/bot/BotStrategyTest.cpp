// Where the bot puts the targeting circle for each card kind, on small hand-made fields.
#include <gtest/gtest.h>

#include <cmath>

#include "game/bot/BotStrategy.h"

namespace {

BotUnit Own(float x, float z, float power = 10.0f, ActorType type = ActorType::Blue) {
    BotUnit u;
    u.pos = {x, 0.0f, z};
    u.power = power;
    u.type = type;
    return u;
}

BotUnit Enemy(float x, float z, float power = 10.0f, bool boss = false) {
    BotUnit u = Own(x, z, power);
    u.enemy = true;
    u.boss = boss;
    return u;
}

BotCard Card(CardType type, float radius, int number, bool enemies, bool single = false, bool human = false) {
    BotCard c;
    c.type = type;
    c.radius = radius;
    c.number = number;
    c.canAffectEnemy = enemies;
    c.singleTarget = single;
    c.humanOnly = human;
    return c;
}

float Ground(const engine::Vector3& a, const engine::Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

}  // namespace

// A field with a tight own cluster of four, a lone strong own unit, an enemy pack of three and a
// lone enemy standing right next to own units.
TEST(BotStrategy, EachCardKindGoesWhereItPays) {
    const std::vector<BotUnit> field = {
        Own(-2, -2),
        Own(-1.5f, -2),
        Own(-2, -1.5f),
        Own(-1.5f, -1.5f),                    // cluster
        Own(3, -2, 12.0f, ActorType::Green),  // the strongest one
        Enemy(1, 10),
        Enemy(1.5f, 10.5f),
        Enemy(0.5f, 10.5f),         // pack
        Enemy(3.5f, -1.5f, 30.0f),  // beside own units
    };
    const BotBounds bounds;
    struct Case {
        const char* name;
        BotCard card;
        engine::Vector3 near;  ///< the centre must land within `within` of this point
        float within;
    };
    const Case cases[] = {
        {"multiply takes the cluster", Card(CardType::Multiple, 2.5f, 3, false), {-1.75f, 0, -1.75f}, 1.0f},
        {"add copies the strongest unit", Card(CardType::Add, 2.0f, 3, false, true), {3, 0, -2}, 0.01f},
        {"lightning hits the pack", Card(CardType::Action, 2.5f, 9999, true), {1, 0, 10.3f}, 1.2f},
        {"sheep for the pack, not beside own units",
         Card(CardType::Transform, 2.0f, 3, true, false, true),
         {1, 0, 10.3f},
         1.2f},
        {"green evolves the green unit",
         Card(CardType::Color, 2.5f, static_cast<int>(ActorType::Green), false, false, true),
         {3, 0, -2},
         2.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<BotAim> aim = ChooseAim(c.card, field, 5, bounds);
        ASSERT_TRUE(aim.has_value());
        EXPECT_LE(Ground(aim->centre, c.near), c.within) << aim->centre.x << ", " << aim->centre.z;
        // The finger stays strictly inside the bounds, 2 behind the centre.
        EXPECT_NEAR(aim->finger.z, aim->centre.z - 2.0f, 1e-5f);
        EXPECT_GT(aim->finger.x, bounds.xMin);
        EXPECT_LT(aim->finger.x, bounds.xMax);
        EXPECT_GT(aim->finger.z, bounds.zMin);
        EXPECT_LT(aim->finger.z, bounds.zMax);
        EXPECT_GE(aim->selected, 1);
    }
}

TEST(BotStrategy, LightningNeverLandsOnOwnUnitsWhenAnEnemyStandsClear) {
    // The only enemy stands close to own units; a second one is alone further on.
    const std::vector<BotUnit> field = {Own(0, 0), Own(0.8f, 0), Enemy(0.5f, 1.5f, 20.0f), Enemy(-4, 12, 5.0f)};
    const auto aim = ChooseAim(Card(CardType::Action, 2.5f, 9999, true), field, 2, BotBounds{});
    ASSERT_TRUE(aim.has_value());
    EXPECT_LE(Ground(aim->centre, {-4, 0, 12}), 1.0f);
}

TEST(BotStrategy, TargetsOutsideTheStageAreClampedIntoIt) {
    // At the second stage a unit stands beyond the side bound: the circle goes to the edge,
    // where its rim still reaches the unit.
    BotBounds bounds;
    bounds.zMin = 20.0f;
    bounds.zMax = 43.0f;
    const auto aim = ChooseAim(Card(CardType::Upgrade, 3.0f, 10, false), {Own(7, 26)}, 1, bounds);
    ASSERT_TRUE(aim.has_value());
    EXPECT_LT(aim->finger.x, 6.0f);
    EXPECT_GT(aim->finger.x, 5.5f);
    EXPECT_NEAR(aim->finger.z, 24.0f, 1e-5f);
}

TEST(BotStrategy, NoPlaceWhenTheCardCanTakeNobody) {
    // A colour card over sheep only, and a multiplier with nobody of ours in reach.
    BotUnit sheep = Own(0, 0);
    sheep.animal = true;
    EXPECT_FALSE(ChooseAim(Card(CardType::Color, 2.5f, 0, false, false, true), {sheep}, 1, BotBounds{}).has_value());
    EXPECT_FALSE(ChooseAim(Card(CardType::Multiple, 2.5f, 2, false), {Enemy(0, 10)}, 0, BotBounds{}).has_value());
    // A boss alone still takes a lightning card: the card is used, on nobody.
    EXPECT_TRUE(
        ChooseAim(Card(CardType::Action, 2.5f, 9999, true), {Enemy(0, 10, 100.0f, true)}, 0, BotBounds{}).has_value());
}

TEST(BotStrategy, UpgradeChoiceAndHandOrder) {
    struct Case {
        int gold, income, power, expected;
    };
    const Case cases[] = {{49, 50, 50, 0}, {50, 50, 50, 2}, {60, 50, 70, 1}, {100, 98, 70, 2}, {1000, 70, 98, 1}};
    for (const Case& c : cases) EXPECT_EQ(ChooseUpgrade(c.gold, c.income, c.power), c.expected) << c.gold;
    EXPECT_LT(PlayPriority(CardType::Color), PlayPriority(CardType::Multiple));
    EXPECT_LT(PlayPriority(CardType::Add), PlayPriority(CardType::Multiple));
    EXPECT_LT(PlayPriority(CardType::Upgrade), PlayPriority(CardType::Multiple));
}

// The watch is fed once a frame. Each case is a list of (seconds, busy) phases played in order;
// a long campaign has many short idle gaps between its actions and must never add them up.
TEST(BotStrategy, IdleWatchGivesUpOnlyAfterIdlingInARow) {
    struct Phase {
        double seconds;
        bool busy;
    };
    struct Case {
        const char* name;
        std::vector<Phase> phases;
        double givesUpAt;  // < 0: never
    };
    const Case cases[] = {
        {"idle from the start", {{400.0, false}}, 300.0},
        {"a long fight is not idling", {{1000.0, true}}, -1.0},
        {"idle gaps of 25 s between actions",
         [] {
             std::vector<Phase> p;
             for (int i = 0; i < 40; ++i) p.insert(p.end(), {{25.0, false}, {1.0, true}});
             return p;
         }(),
         -1.0},
        {"idle after a fight counts from its end", {{50.0, true}, {400.0, false}}, 350.0},
        {"one action restarts the count", {{290.0, false}, {0.5, true}, {400.0, false}}, 590.5},
    };
    constexpr double kFrame = 1.0 / 60.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IdleWatch watch(20.0, 15);
        double now = 0.0;
        double gaveUpAt = -1.0;
        for (const Phase& phase : c.phases) {
            const double end = now + phase.seconds;
            for (; now < end - 1e-9 && gaveUpAt < 0.0; now += kFrame)
                if (watch.Observe(now, phase.busy)) gaveUpAt = now;
            now = end;
        }
        if (c.givesUpAt < 0.0) {
            EXPECT_LT(gaveUpAt, 0.0) << "gave up at " << gaveUpAt << " s";
        } else {
            EXPECT_NEAR(gaveUpAt, c.givesUpAt, 0.05);
        }
    }
}

// Units far from a centre are passed over before their distance is taken; one of our own just
// inside the reach of a lightning card that may hit enemies still costs it, one just past does
// not, for a small circle and a wide one.
TEST(BotStrategy, AUnitAtTheRimOfTheReachIsStillJudged) {
    struct Case {
        const char* name;
        float radius;
        engine::Vector3 own;
        float score;
    };
    // The enemy stands at the origin; reach is radius + 0.6.
    const Case cases[] = {
        {"own unit just inside", 2.5f, {3.095f, 0, 0}, 10.0f - 40.0f},
        {"own unit just past", 2.5f, {3.105f, 0, 0}, 10.0f},
        {"wide circle, just inside", 40.0f, {0, 0, 40.59f}, 10.0f - 40.0f},
        {"wide circle, just past", 40.0f, {0, 0, 40.61f}, 10.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto aim = ChooseAim(Card(CardType::Action, c.radius, 9999, true), {Enemy(0, 0), Own(c.own.x, c.own.z)},
                                   1, BotBounds{});
        ASSERT_TRUE(aim.has_value());
        EXPECT_FLOAT_EQ(aim->score, c.score);
    }
}
