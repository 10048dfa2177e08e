// The shipped levels and line-ups against the rules the match flow, the hand and the generator
// rely on: stage hands, hand sizes, bosses in boss order, castle endings, tutorial targets, units
// on formation places and enemies inside their stage's span.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "engine/scene/World.h"
#include "game/Game.h"
#include "game/core/DataManager.h"
#include "game/core/JsonVector.h"
#include "game/levels/LineUpsJson.h"

namespace {

// Holds the formation places as the content file stores them, relative to their parent and not in
// world space.
struct FormationFile {
    std::vector<engine::Vector3> places;
};

HEXHORDE_JSON_RECORD(FormationFile, places)

using engine::Vector3;

// Length of one stage along z; stage s starts 28 * s further on.
constexpr float kStage = 28.0f;
constexpr Vector3 kFormationParent{0.0f, 0.0f, -2.0f};  // stage-0 parent of the formation places
// Authored enemy positions are relative to this point, so an enemy stored at z = 1.5 stands at
// world z = 13.5. It has to be added before any span or distance check.
constexpr Vector3 kEnemyContainer{0.0f, 0.0f, 12.0f};
constexpr Vector3 kCastleAt{0.0f, 0.0f, 49.5f};

// Compares each axis with a small tolerance, since sums of floats such as place plus parent rarely
// match exactly.
bool Near(Vector3 a, Vector3 b) {
    return std::abs(a.x - b.x) < 1e-3f && std::abs(a.y - b.y) < 1e-3f && std::abs(a.z - b.z) < 1e-3f;
}

/// Index of the formation place a world point stands on, or -1.
int PlaceAt(const std::vector<Vector3>& places, Vector3 world) {
    // The caller passes a world point, so the parent offset is added to each place and not taken
    // from the point. The first match wins.
    for (std::size_t i = 0; i < places.size(); ++i)
        if (Near(places[i] + kFormationParent, world)) return static_cast<int>(i);
    return -1;
}

/// Enemies of stage s stand ahead of the army: world x in [-5, 5], z in [6, 14] + 28 s.
bool InStageSpan(Vector3 world, int stage) {
    // Both ends of the span count as inside. Stage 0 covers z from 6 to 14, and stage 1 covers 34
    // to 42.
    const float z0 = kStage * static_cast<float>(stage);
    return world.x >= -5.0f && world.x <= 5.0f && world.z >= 6.0f + z0 && world.z <= 14.0f + z0;
}

/// Every rule an authored level must obey, one "stage n: what" text per fault; empty when sound.
std::vector<std::string> LevelProblems(const LevelData& level, int stored, const std::vector<Vector3>& places) {
    // Faults are gathered and the check goes on, so one run names everything that is wrong with a
    // level.
    std::vector<std::string> out;
    auto at = [](std::size_t s) { return "stage " + std::to_string(s) + ": "; };
    if (level.stages.empty()) out.push_back("no stages");
    // An offer level may deal one card fewer per stage than any other level.
    const std::size_t handCap = level.hasOfferCard ? 6 : 7;
    // Lives outside the stage loop and holds the indices of places already occupied by player
    // units.
    std::set<int> taken;
    for (std::size_t s = 0; s < level.stages.size(); ++s) {
        const LevelBaseData& st = level.stages[s];
        const bool castleEnd = level.destroyCastle && s + 1 == level.stages.size();
        const bool hasEnemies = !st.enemySides.empty() || !st.boss.empty();
        // The castle's stage is handled first because it has to be empty. In the later branches
        // its lack of enemies would be reported as a fault.
        if (castleEnd) {
            if (hasEnemies || !st.cards.empty()) out.push_back(at(s) + "the castle's stage holds enemies or cards");
        } else if (hasEnemies && st.cards.empty()) {
            out.push_back(at(s) + "enemies but no cards: the fight would never start");
        } else if (!hasEnemies) {
            out.push_back(at(s) + "no enemies");
        }
        if (st.cards.size() > handCap)
            out.push_back(at(s) + std::to_string(st.cards.size()) + " cards, more than " + std::to_string(handCap));
        for (const CardMapData& c : st.cards) {
            // The range test relies on the card templates lying together in the enum, from the
            // multiple card to the upgrade card. A template added outside that range would be
            // rejected. A colour card carries 0 to 4, and the other kinds need at least 1.
            const int id = static_cast<int>(c.enumPrefab);
            if (id < static_cast<int>(EnumPrefab::Prefab_Multiple_Card) ||
                id > static_cast<int>(EnumPrefab::Prefab_Upgrade_Card))
                out.push_back(at(s) + "a card entry is not a card template");
            else if (c.enumPrefab == EnumPrefab::Prefab_Color_Card ? (c.number < 0 || c.number > 4) : c.number < 1)
                out.push_back(at(s) + "card value " + std::to_string(c.number) + " is outside its kind's range");
        }
        for (const ObjectMapData& p : st.playerSides) {
            const int place = PlaceAt(places, p.position);  // the player container stands at the origin
            // The order of the three tests matters. A place is inserted only for stage 0 and only
            // when it was found, so -1 never enters the set and a failed insert means that another
            // unit already stands there.
            if (s != 0 || place < 0 || !taken.insert(place).second)
                out.push_back(at(s) + "a player unit is not on a free formation place of stage 0");
        }
        // Starts far below any real position, so a boss without ordinary enemies passes the check
        // further down.
        float groupFront = -1e9f;
        for (const ObjectMapData& e : st.enemySides) {
            if (!InStageSpan(e.position + kEnemyContainer, static_cast<int>(s)))
                out.push_back(at(s) + "an enemy stands outside the stage");
            // Keeps the largest z of the group, the point farthest from the army. A boss has to
            // stand at least that far back: with enemies up to z = 1, a boss at 0.5 is a fault and
            // one at 1 is not.
            groupFront = std::max(groupFront, e.position.z);
        }
        for (const EnemyMapData& b : st.boss) {
            if (!InStageSpan(b.position + kEnemyContainer, static_cast<int>(s)))
                out.push_back(at(s) + "a strong enemy stands outside the stage");
            // The two float tests are written as negated "greater than" so that a NaN fails them
            // as well.
            if (b.health < 1 || b.damage < 1 || !(b.attackSpeed > 0.0f) || !(b.attackRange > 0.0f))
                out.push_back(at(s) + "a strong enemy has no health, damage, interval or reach");
            // Applies to real boss kinds only. A strong enemy of an ordinary kind may stand
            // anywhere in the stage's span.
            if (IsBoss(b.enumPrefab) && b.position.z < groupFront)
                out.push_back(at(s) + "a boss stands in front of its group");
        }
        // The castle is the one decoration the catalogue has: it belongs to a castle level's last stage.
        const bool castleDecoration = st.decoratedObj.size() == 1 &&
                                      st.decoratedObj[0].enumPrefab == EnumPrefab::Prefab_Castle &&
                                      Near(st.decoratedObj[0].position, kCastleAt);
        // The castle's stage needs exactly the one castle, and every other stage needs an empty
        // decoration list.
        if (castleEnd ? !castleDecoration : !st.decoratedObj.empty())
            out.push_back(at(s) +
                          "the castle must be the only decoration of a castle level's last stage, at (0, 0, 49.5)");
    }
    if (level.destroyCastle && level.stages.size() != 3) out.push_back("a castle level has three stages");
    // Boss kinds follow the boss counter: Brontle at 9, Vesk at 19, Pellow at 29, none elsewhere.
    static constexpr EnumPrefab kBossAt[] = {EnumPrefab::Prefab_Boss_Brontle, EnumPrefab::Prefab_Boss_Vesk,
                                             EnumPrefab::Prefab_Boss_Pellow};
    // Collected over all stages and compared as a whole list, so a second boss or a boss of the
    // wrong kind both fail.
    std::vector<EnumPrefab> bosses;
    for (const LevelBaseData& st : level.stages)
        for (const EnemyMapData& b : st.boss)
            if (IsBoss(b.enumPrefab)) bosses.push_back(b.enumPrefab);
    // Levels 9, 19 and 29 end in 9, and dividing by ten gives the index 0, 1 or 2 into the boss
    // table. A stored number of 39 or above would index past it, so the checker must only be given
    // the authored range.
    const bool bossLevel = stored % 10 == 9;
    if (bossLevel && (level.stages.size() != 1 || bosses != std::vector<EnumPrefab>{kBossAt[stored / 10]}))
        out.push_back("a boss level has one stage with its own boss");
    if (!bossLevel && !bosses.empty()) out.push_back("a boss outside the boss levels");
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test.
    if (level.hasUnlockCard && level.cardToUnlock.rfind("card_", 0) != 0)
        out.push_back("cardToUnlock is not a card picture");
    // The bonus card follows the same enum range as the cards in a stage's hand.
    const int bonus = static_cast<int>(level.bonusCardType);
    if (bonus < static_cast<int>(EnumPrefab::Prefab_Multiple_Card) ||
        bonus > static_cast<int>(EnumPrefab::Prefab_Upgrade_Card))
        out.push_back("the bonus card is not a card template");
    return out;
}

// Loads the shipped content once and shares it among all tests of the suite. The tests treat it as
// read-only, and one that needs to alter a level works on a copy.
struct LevelContent : ::testing::Test {
    static void SetUpTestSuite() {
        world_ = new engine::World;
        // The component belongs to the world, so data_ is only a borrowed pointer and is valid
        // until the world is deleted.
        data_ = &world_->createObject("DataManager").addComponent<DataManager>();  // loads the content
        std::string error;
        FormationFile formation;
        // The chain stops at the first step that fails, so the error text belongs to that step.
        // The result is stored, not asserted, and the tests that need these files check it
        // themselves.
        loaded_ = engine::loadJsonFile(ContentDir(*world_) + "/units/formation.json", formation, error) &&
                  engine::loadJsonFile(ContentDir(*world_) + "/levels/lineups.json", lineUps_, error) &&
                  lineUps_.Validate().empty();
        loadError_ = error;
        places_ = formation.places;
    }
    static void TearDownTestSuite() {
        delete world_;
        world_ = nullptr;
    }
    static inline engine::World* world_ = nullptr;
    static inline DataManager* data_ = nullptr;
    static inline bool loaded_ = false;
    static inline std::string loadError_;
    static inline std::vector<Vector3> places_;
    static inline LineUps lineUps_;
};

TEST_F(LevelContent, ThirtyLevelsLoadCleanAndObeyTheRules) {
    ASSERT_TRUE(loaded_) << loadError_;
    // Content that loads but logs a complaint counts as a failure too.
    EXPECT_EQ(world_->log().errorCount(), 0u);
    ASSERT_EQ(data_->levels.size(), static_cast<std::size_t>(Constant::TOTAL_LEVEL));
    for (std::size_t i = 0; i < data_->levels.size(); ++i)
        for (const std::string& p : LevelProblems(data_->levels[i], static_cast<int>(i), places_))
            ADD_FAILURE() << "level_" << (i < 10 ? "0" : "") << i << ".json: " << p;
}

TEST_F(LevelContent, TheCurveHasEveryFeature) {
    ASSERT_EQ(data_->levels.size(), 30u);
    // A set, so the comparison below demands that one, two and three stages each occur at least
    // once and that no other count does.
    std::set<std::size_t> stageCounts;
    int castles = 0, unlocks = 0, offers = 0, ranged = 0;
    for (std::size_t i = 0; i < data_->levels.size(); ++i) {
        const LevelData& l = data_->levels[i];
        stageCounts.insert(l.stages.size());
        castles += l.destroyCastle ? 1 : 0;
        unlocks += l.hasUnlockCard ? 1 : 0;
        offers += l.hasOfferCard ? 1 : 0;
        // The first stage is enough, because the rules above allow player units nowhere else.
        for (const ObjectMapData& p : l.stages[0].playerSides) {
            const int id = static_cast<int>(p.enumPrefab);
            // Relies on the enum keeping the purple and red monsters of all tiers next to each
            // other.
            const bool isRanged = id >= static_cast<int>(EnumPrefab::Prefab_PurpleMonster_1) &&
                                  id <= static_cast<int>(EnumPrefab::Prefab_RedMonster_3);
            if (isRanged && i < 10) ADD_FAILURE() << "level " << i << ": ranged kinds join the army from level 10";
            ranged += isRanged ? 1 : 0;
        }
    }
    EXPECT_EQ(stageCounts, (std::set<std::size_t>{1, 2, 3}));
    EXPECT_GE(castles, 3);
    EXPECT_GE(unlocks, 1);
    EXPECT_GE(offers, 1);
    EXPECT_GT(ranged, 0);
    // Level 4 is also the castle sample that the checker's own test starts from.
    EXPECT_TRUE(data_->levels[4].destroyCastle);
}

// The tutorial hand drags a card to a finger point; the circle lands 2 further along +z, and
// the card it highlights must find units there.
TEST_F(LevelContent, TutorialCardsFindUnitsUnderTheCircle) {
    ASSERT_EQ(data_->levels.size(), 30u);
    struct Case {
        int level;
        std::size_t card;
        EnumPrefab kind;
        bool onEnemies;
        float x, z, reach;  // circle centre (world) and the kind's effect range
    };
    // The centres already include the 2 units between finger and circle, so a circle at z = 13.5
    // belongs to a finger point at 11.5. Moving a tutorial point or reordering a level's cards
    // means updating this table.
    const Case cases[] = {
        {0, 1, EnumPrefab::Prefab_Multiple_Card, false, -2.0f, 0.0f, 2.5f},
        {5, 1, EnumPrefab::Prefab_Transform_Card, true, 0.0f, 13.5f, 2.0f},
        {6, 3, EnumPrefab::Prefab_Action_Card, true, 1.75f, 10.75f, 2.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        const LevelBaseData& st = data_->levels[static_cast<std::size_t>(c.level)].stages.at(0);
        // Fatal, since the card index is used on the next line.
        ASSERT_GT(st.cards.size(), c.card);
        EXPECT_EQ(st.cards[c.card].enumPrefab, c.kind);
        int inside = 0;
        // Enemies are stored relative to their container. The player container stands at the
        // origin, so unit positions are already world positions.
        const Vector3 base = c.onEnemies ? kEnemyContainer : Vector3(0.0f);
        for (const ObjectMapData& u : c.onEnemies ? st.enemySides : st.playerSides) {
            const Vector3 w = u.position + base;
            // Squared distances on the ground plane, with height ignored and the rim counted as
            // inside. For the first case the limit is 6.25, so a unit 2 away from the centre
            // counts with 4.
            inside += (w.x - c.x) * (w.x - c.x) + (w.z - c.z) * (w.z - c.z) <= c.reach * c.reach ? 1 : 0;
        }
        EXPECT_GE(inside, 3);
    }
}

// The checker itself: a sound level, then one fault at a time.
TEST_F(LevelContent, CheckerNamesEachFault) {
    ASSERT_GE(data_->levels.size(), 5u);
    // Copies, so the shared levels stay untouched whatever the cases below do.
    const LevelData plain = data_->levels[1];
    const LevelData castle = data_->levels[4];
    // Both samples have to be sound first. Otherwise a message found later could come from the
    // sample and not from the planted fault.
    ASSERT_TRUE(LevelProblems(plain, 1, places_).empty());
    ASSERT_TRUE(LevelProblems(castle, 4, places_).empty());
    struct Case {
        const char* name;
        const LevelData* base;
        int stored;
        std::function<void(LevelData&)> spoil;
        // A fragment of the message that has to appear. Rewording a message in LevelProblems can
        // break a case here without any rule having changed.
        const char* expected;
    };
    const Case cases[] = {
        {"no cards", &plain, 1, [](LevelData& l) { l.stages[0].cards.clear(); }, "never start"},
        {"eight cards", &plain, 1,
         [](LevelData& l) {
             // Padding uses add cards of value 1, which are valid, so the number of cards is the
             // fault and not their content.
             l.stages[0].cards.resize(8, {EnumPrefab::Prefab_Add_Card, 1});
         },
         "more than 7"},
        {"seven on an offer level", &plain, 1,
         [](LevelData& l) {
             // Seven cards are allowed on an ordinary level. Setting the flag lowers the limit to
             // 6 and turns the same hand into a fault.
             l.hasOfferCard = true;
             l.stages[0].cards.resize(7, {EnumPrefab::Prefab_Add_Card, 1});
         },
         "more than 6"},
        {"colour out of range", &plain, 1,
         [](LevelData& l) {
             // One above the highest valid colour, 4, while the same number would be fine on any
             // other card kind.
             l.stages[0].cards[0] = {EnumPrefab::Prefab_Color_Card, 5};
         },
         "outside"},
        {"unit off the formation", &plain, 1, [](LevelData& l) { l.stages[0].playerSides[0].position.x += 0.3f; },
         "formation place"},
        {"two units on one place", &plain, 1,
         [](LevelData& l) { l.stages[0].playerSides[1].position = l.stages[0].playerSides[0].position; },
         "formation place"},
        {"enemy behind the army", &plain, 1, [](LevelData& l) { l.stages[0].enemySides[0].position.z = -7.0f; },
         "outside the stage"},
        {"enemy in the next stage", &castle, 4, [](LevelData& l) { l.stages[0].enemySides[0].position.z += kStage; },
         "outside the stage"},
        {"boss on a normal level", &plain, 1,
         [](LevelData& l) {
             // The position is inside stage 0, since 1.5 + 12 = 13.5, so the expected complaint is
             // about the level number and not about the place.
             l.stages[0].boss.push_back({EnumPrefab::Prefab_Boss_Vesk, {0, 0, 1.5f}, 800, 1.5f, 4.0f, 30});
         },
         "outside the boss levels"},
        {"wrong boss", &plain, 19,
         [](LevelData& l) {
             // The plain level is checked as number 19, where Vesk is expected, so Pellow is a
             // boss of the wrong kind on a proper boss level.
             l.stages[0].boss.push_back({EnumPrefab::Prefab_Boss_Pellow, {0, 0, 1.5f}, 800, 1.5f, 4.0f, 30});
         },
         "its own boss"},
        {"castle stage with cards", &castle, 4,
         [](LevelData& l) {
             // Index 2 is the last of the castle level's three stages, the one that must hold no
             // cards.
             l.stages[2].cards.push_back({EnumPrefab::Prefab_Add_Card, 1});
         },
         "castle's stage"},
        {"castle misplaced", &castle, 4, [](LevelData& l) { l.stages[2].decoratedObj[0].position.z = 49.0f; },
         "(0, 0, 49.5)"},
        {"castle with two stages", &castle, 4, [](LevelData& l) { l.stages.erase(l.stages.begin() + 1); },
         "three stages"},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case keeps faults from piling up from one case to the next.
        LevelData spoiled = *c.base;
        c.spoil(spoiled);
        const std::vector<std::string> problems = LevelProblems(spoiled, c.stored, places_);
        bool named = false;
        // One matching message is enough. A single spoiled value may break several rules, and the
        // extra messages are accepted.
        for (const std::string& p : problems) named = named || p.find(c.expected) != std::string::npos;
        EXPECT_TRUE(named) << c.name << ": no problem mentions \"" << c.expected << "\"";
    }
}

TEST_F(LevelContent, LineUpsFeedTheGenerator) {
    ASSERT_TRUE(loaded_) << loadError_;
    // The order is part of the rule, because the generator picks kinds by index: the first three
    // are melee and the last two ranged.
    const std::vector<EnumPrefab> tierOne = {EnumPrefab::Prefab_BlueMonster_1, EnumPrefab::Prefab_GreenMonster_1,
                                             EnumPrefab::Prefab_OrangeMonster_1, EnumPrefab::Prefab_PurpleMonster_1,
                                             EnumPrefab::Prefab_RedMonster_1};
    ASSERT_GE(lineUps_.player_LineUp.size(), 3u);
    for (std::size_t i = 0; i < lineUps_.player_LineUp.size(); ++i) {
        SCOPED_TRACE("player_LineUp[" + std::to_string(i) + "]");
        const PlayerLineUp& lineUp = lineUps_.player_LineUp[i];
        ASSERT_GE(lineUp.teams.size(), 3u);  // one of any kind, one melee, one ranged
        // One set for the whole line-up, so two teams can't claim the same formation place either.
        // A point off the formation gives -1 and fails the second half of the check below.
        std::set<int> taken;
        for (const PlayerTeam& team : lineUp.teams) {
            EXPECT_EQ(team.availableClass, tierOne);  // melee draws [0, 3), ranged [3, 5)
            EXPECT_FALSE(team.playerPos.empty());
            for (const Vector3& p : team.playerPos)
                EXPECT_TRUE(taken.insert(PlaceAt(places_, p)).second && PlaceAt(places_, p) >= 0);
        }
    }
    // The index in this array is the stage number that the span check needs.
    const std::vector<EnemyLineup>* byStage[] = {&lineUps_.lineUp_s1, &lineUps_.lineUp_s2};
    // The first evolution of the last actor entry is the yardstick that the generated enemies must
    // at least equal.
    const ActorData& strongest = data_->actors.back().actorEvolutionType.at(0);
    for (int s = 0; s < 2; ++s) {
        ASSERT_GE(byStage[s]->size(), 3u);
        for (const EnemyLineup& lineUp : *byStage[s]) {
            SCOPED_TRACE("stage " + std::to_string(s));
            EXPECT_FALSE(lineUp.teams.empty());
            for (const EnemyTeam& team : lineUp.teams) {
                EXPECT_FALSE(team.enemyPos.empty());
                // Line-up markers are world positions, so the enemy container's offset is not
                // added as it is for authored levels.
                for (const Vector3& p : team.enemyPos) EXPECT_TRUE(InStageSpan(p, s)) << p.x << ", " << p.z;
            }
            // Enemy level 20 continues the tables: never weaker than the strongest authored kind.
            ASSERT_FALSE(lineUp.maxLvEnemy.actorEvolutionType.empty());
            const ActorData& top = lineUp.maxLvEnemy.actorEvolutionType[0];
            EXPECT_GE(top.health, strongest.health);
            EXPECT_GE(top.damage, strongest.damage);
            EXPECT_GT(top.attackSpeed, 0.0f);
        }
    }
    // The boss table exists both in the line-ups and in the DataManager. Their health and damage
    // have to agree, so a balance change must be made in both places.
    EXPECT_TRUE(DataManager::ValidateBosses(lineUps_.boss).empty());
    ASSERT_EQ(lineUps_.boss.actorEvolutionType.size(), data_->bosses.actorEvolutionType.size());
    for (std::size_t k = 0; k < lineUps_.boss.actorEvolutionType.size(); ++k) {
        EXPECT_EQ(lineUps_.boss.actorEvolutionType[k].health, data_->bosses.actorEvolutionType[k].health) << k;
        EXPECT_EQ(lineUps_.boss.actorEvolutionType[k].damage, data_->bosses.actorEvolutionType[k].damage) << k;
    }
}

// A generated stage buys its enemies from the budget onto the markers in list order (a partial team
// takes its first markers). The markers must hold all the budget buys, or it goes unspent and the
// level pays less; and a strike of the hand's lightning (radius 2.5) must never hold half a group,
// or one card ends the fight before it starts.
TEST_F(LevelContent, GeneratedGroupsTakeTheWholeBudgetAndStandApart) {
    ASSERT_TRUE(loaded_) << loadError_;
    constexpr float kStrikeRadius = 2.5f;
    const std::vector<EnemyLineup>* byStage[] = {&lineUps_.lineUp_s1, &lineUps_.lineUp_s2};
    for (int s = 0; s < 2; ++s) {
        for (std::size_t i = 0; i < byStage[s]->size(); ++i) {
            const EnemyLineup& lineUp = (*byStage[s])[i];
            SCOPED_TRACE("stage " + std::to_string(s) + " line-up " + std::to_string(i));
            // Markers are joined team by team in the order the budget is spent, so the first n of
            // them are exactly where a group of n enemies would stand.
            std::vector<Vector3> markers;
            for (const EnemyTeam& team : lineUp.teams)
                markers.insert(markers.end(), team.enemyPos.begin(), team.enemyPos.end());
            ASSERT_FALSE(lineUp.maxLvEnemy.actorEvolutionType.empty());
            // The cheapest generated enemy is one of level 20, bought from the budget's start value.
            const int cheapest = lineUp.ComputeEnemyPower(lineUp.ComputeEnemyHealth(Constant::TOTAL_ENEMY_NUM),
                                                          lineUp.ComputeEnemyDamage(Constant::TOTAL_ENEMY_NUM));
            // Guards the division that follows against a cost of zero.
            ASSERT_GE(cheapest, 1);
            // There must be more markers than purchases. With a budget of 3000 and a cost of 147,
            // 20 enemies can be bought, so at least 21 markers are needed.
            EXPECT_GT(static_cast<int>(markers.size()), Constant::POWER_BASE / cheapest);

            const float z0 = kStage * static_cast<float>(s);
            // Every group size from 6 up is tested, because the first few markers may stand closer
            // together than the full set. Smaller groups are left out.
            for (std::size_t n = 6; n <= markers.size(); ++n) {
                std::size_t most = 0;
                // Tries strike centres on a grid of 0.25, reaching one unit past the stage's span
                // on each side. The step is exact in binary, so the loops add up no rounding error
                // and the last centre is included.
                for (float x = -6.0f; x <= 6.0f; x += 0.25f)
                    for (float z = 5.0f + z0; z <= 15.0f + z0; z += 0.25f) {
                        std::size_t in = 0;
                        for (std::size_t m = 0; m < n; ++m) {
                            const float dx = markers[m].x - x, dz = markers[m].z - z;
                            in += dx * dx + dz * dz <= kStrikeRadius * kStrikeRadius ? 1 : 0;
                        }
                        most = std::max(most, in);
                    }
                // Doubling the count avoids an integer division that would round. In a group of 7,
                // a strike on 3 passes with 6, and a strike on 4 fails with 8.
                EXPECT_LE(2 * most, n) << "a strike holds " << most << " of a group of " << n;
            }
        }
    }
}

}  // namespace
