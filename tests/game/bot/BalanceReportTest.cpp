// The balance report on a small fixed table: the summary's numbers and the three written forms.
#include <gtest/gtest.h>

#include <string>

#include "game/bot/BalanceReport.h"

namespace {

// Builds one finished run by hand, so each test knows the exact inputs behind the means it checks.
// The arguments follow the order level, won, fight seconds, gold, units left, cards used; the last
// three are all ints, so a swap compiles and only shows as a wrong mean.
LevelResult Played(int level, bool won, float fight, int gold, int units, int cards) {
    LevelResult r;
    r.level = level;
    r.won = won;
    r.fightTime = fight;
    r.goldEarned = gold;
    r.unitsLeft = units;
    r.cardsUsed = cards;
    return r;
}

// Restarts the search one character after each hit, so overlapping matches count too. The tests
// use it to count table rows and drawn shapes without parsing the output.
std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

}  // namespace

TEST(BalanceReport, SummaryAndTheWrittenTable) {
    // The level 1 run sits between the level 0 runs, so SummariseLevel has to pick runs by level
    // and not by position. Level 0 gets fights of 10, 20 and 30 s, gold of 100, 40 and 70, and 8,
    // 0 and 6 units left.
    const std::vector<LevelResult> runs = {Played(0, true, 10.0f, 100, 8, 3), Played(0, false, 20.0f, 40, 0, 3),
                                           Played(1, true, 30.0f, 90, 4, 5), Played(0, true, 30.0f, 70, 6, 2)};
    BalanceRow zero = SummariseLevel(0, runs);
    EXPECT_EQ(zero.runs, 3);
    EXPECT_EQ(zero.wins, 2);
    EXPECT_NEAR(zero.winRate(), 2.0f / 3.0f, 1e-6f);
    EXPECT_NEAR(zero.fightMean, 20.0f, 1e-4f);
    EXPECT_NEAR(zero.fightSpread, 8.16497f, 1e-3f);  // population spread of 10, 20, 30
    EXPECT_NEAR(zero.goldMean, 70.0f, 1e-4f);
    EXPECT_NEAR(zero.unitsMean, 14.0f / 3.0f, 1e-4f);
    BalanceRow one = SummariseLevel(1, runs);
    // SummariseLevel gets only the runs, so the economy figures are set on the row afterwards.
    // They show up in the CSV line of level 1, while level 0 keeps zeros there.
    one.startGold = 120;
    one.powerBag = 3000;
    // A level without runs still yields a row, and its win rate is 0 instead of the result of
    // dividing by zero.
    const BalanceRow empty = SummariseLevel(5, runs);
    EXPECT_EQ(empty.runs, 0);
    EXPECT_EQ(empty.winRate(), 0.0f);

    const std::vector<BalanceRow> rows = {zero, one};
    const std::string csv = BalanceCsv(rows);
    EXPECT_EQ(csv.substr(0, csv.find('\n')),
              "stored_level,shown_level,runs,wins,win_rate,fight_mean_s,fight_sd_s,gold_mean,units_left_mean,"
              "cards_used_mean,start_gold,income_level,power_level,power_bag,win_band_min,win_band_max,"
              "fight_band_min_s,fight_band_max_s,band");
    // Fourteen values are followed by five empty cells, the four band limits and the verdict,
    // because JudgeRows has not run. The mean of cards used is (3 + 3 + 2) / 3 = 2.67.
    EXPECT_NE(csv.find("\n0,1,3,2,0.667,20.00,8.16,70.0,4.67,2.67,0,0,0,0,,,,,\n"), std::string::npos) << csv;
    EXPECT_NE(csv.find("\n1,2,1,1,1.000,30.00,0.00,90.0,4.00,5.00,120,0,0,3000,,,,,\n"), std::string::npos) << csv;

    const std::string md = BalanceMarkdown(rows, "Levels & runs");
    // rfind with position 0 can match only at the very start, so this is a starts-with check.
    EXPECT_EQ(md.rfind("# Levels & runs\n", 0), 0u);
    EXPECT_NE(md.find("| 0 | Level 1 | 3 | 67 % | 20.0 | 8.2 |"), std::string::npos) << md;
    EXPECT_EQ(Count(md, "\n|"), 4u);  // header, rule, two rows

    const std::string svg = BalanceSvg(rows, "Levels & runs");
    EXPECT_EQ(svg.rfind("<svg", 0), 0u);
    EXPECT_NE(svg.find("</svg>"), std::string::npos);
    EXPECT_NE(svg.find("Levels &amp; runs"), std::string::npos);  // the title is escaped
    EXPECT_EQ(svg.find("Levels & runs"), std::string::npos);
    // The match includes the x attribute, so it depends on x being written first in a bar's tag
    // and in no other rectangle's.
    EXPECT_EQ(Count(svg, "<rect x="), 2u);           // one win-rate bar per level
    EXPECT_EQ(Count(svg, "<circle"), 2u);            // one fight-time mean per level
    EXPECT_NE(svg.find(">L1<"), std::string::npos);  // shown level under stored level 0
    EXPECT_NE(svg.find(">L2<"), std::string::npos);
    // A 100 % bar is the full panel (220 high); two thirds is 146.7.
    EXPECT_NE(svg.find("height=\"220.0\""), std::string::npos);
    // 220 * 2 / 3 = 146.67, written with one decimal.
    EXPECT_NE(svg.find("height=\"146.7\""), std::string::npos);
    EXPECT_EQ(Count(svg, "class=\"band\""), 0u);  // no bands without targets
}

TEST(BalanceReport, BandsMarkEachLevelInOrOut) {
    // Level 0 wins 2 of 3 (67 %) in 20 s; level 1 wins its one run in 30 s; level 2 is unplayed.
    const std::vector<LevelResult> runs = {Played(0, true, 10.0f, 100, 8, 3), Played(0, false, 20.0f, 40, 0, 3),
                                           Played(0, true, 30.0f, 70, 6, 2), Played(1, true, 30.0f, 90, 4, 5)};
    std::vector<BalanceRow> rows = {SummariseLevel(0, runs), SummariseLevel(1, runs), SummariseLevel(2, runs),
                                    SummariseLevel(3, runs)};
    // Level 3 has no runs in the list, so its row starts empty and is filled by hand. Its level
    // becomes 120, past the last band's 99, which leaves it with no band to be judged by.
    rows[3].runs = rows[3].wins = 4;  // a level beyond every band
    rows[3].fightMean = 40.0f;
    rows[3].level = 120;
    BalanceTargets targets;
    // Each entry reads first level, last level, win range in percent, fight range in seconds, then
    // the measured basis, which judging does not need here.
    targets.bands = {{0, 0, 60.0f, 70.0f, 15.0f, 25.0f, std::nullopt},   // both inside
                     {1, 1, 70.0f, 95.0f, 20.0f, 25.0f, std::nullopt},   // both outside
                     {2, 99, 0.0f, 100.0f, 0.0f, 60.0f, std::nullopt}};  // nothing to judge
    JudgeRows(rows, targets);
    EXPECT_TRUE(rows[0].inBand()) << rows[0].outOfBand;
    // Both misses are reported in one text, win rate first: 100 is above 95, and 30.0 s is above
    // 25.0 s.
    EXPECT_EQ(rows[1].outOfBand, "win rate 100 % outside 70.0-95.0 %, fight 30.0 s outside 20.0-25.0 s");
    // Zero wins and zero seconds would fit inside this wide band, so a level without runs has to
    // be ruled out before its figures are compared.
    EXPECT_EQ(rows[2].outOfBand, "no runs");
    EXPECT_FALSE(rows[3].band.has_value());
    // Being in band needs a band to exist; having no complaint is not enough.
    EXPECT_FALSE(rows[3].inBand());

    const std::string md = BalanceMarkdown(rows, "t");
    EXPECT_NE(md.find("| 60-70 %, 15.0-25.0 s | yes |"), std::string::npos) << md;
    EXPECT_NE(md.find("| 70-95 %, 20.0-25.0 s | **no**: win rate 100 % outside"), std::string::npos) << md;
    // The total is 3 and not 4 because the row without a band is left out of the count. The
    // unplayed level does count, as one that is out.
    EXPECT_NE(md.find("\n1 of 3 levels in their band"), std::string::npos) << md;

    const std::string csv = BalanceCsv(rows);
    // The targets hold win limits in percent, but the CSV writes them as fractions, the same unit
    // as its win_rate column: 60 becomes 0.600.
    EXPECT_NE(csv.find(",0.600,0.700,15.0,25.0,in\n"), std::string::npos) << csv;
    EXPECT_NE(csv.find(",0.700,0.950,20.0,25.0,out\n"), std::string::npos) << csv;
    EXPECT_NE(csv.find("\n120,121,4,4,1.000,40.00,0.00,0.0,0.00,0.00,0,0,0,0,,,,,\n"), std::string::npos)
        << csv;  // no band: blank cells

    // Two shaded bands (win, fight) per judged level; a cross over each panel per level out.
    const std::string svg = BalanceSvg(rows, "t");
    EXPECT_EQ(Count(svg, "class=\"band\""), 6u);
    // Levels 1 and 2 are out, the second for having no runs, and each gets a cross in both panels:
    // 2 * 2 = 4.
    EXPECT_EQ(Count(svg, "class=\"out\""), 4u);
    // The drawing names levels as shown to the player, so this is stored level 1.
    EXPECT_NE(svg.find("Level 2: win rate 100 %"), std::string::npos);
    // The 60-70 % band of level 0 spans 10 % of the 220-high panel.
    EXPECT_NE(svg.find("height=\"22.0\" fill=\"#9ecae1\""), std::string::npos);
}

TEST(BalanceReport, TheTableReadsBackForCuttingBands) {
    const std::vector<LevelResult> runs = {Played(0, true, 10.0f, 100, 8, 3), Played(0, false, 20.0f, 40, 0, 3),
                                           Played(1, true, 30.0f, 90, 4, 5)};
    std::vector<BalanceRow> rows = {SummariseLevel(0, runs), SummariseLevel(1, runs)};
    std::string error;
    // The fights of level 0, 10 and 20 s, give a mean of 15 and a spread of 5, which two-decimal
    // text carries exactly. A spread such as 8.16497 would return as 8.16 and miss the 1e-3
    // tolerance.
    const auto back = ReadBalanceCsv(BalanceCsv(rows), error);
    ASSERT_TRUE(back) << error;
    ASSERT_EQ(back->size(), 2u);
    EXPECT_EQ((*back)[0].runs, 2);
    EXPECT_EQ((*back)[0].wins, 1);
    EXPECT_NEAR((*back)[0].fightMean, 15.0f, 1e-3f);
    EXPECT_NEAR((*back)[0].fightSpread, 5.0f, 1e-3f);
    EXPECT_EQ((*back)[1].level, 1);

    struct Bad {
        const char* text;
        const char* error;
    };
    for (const Bad& bad : {Bad{"", "line 1: empty"}, Bad{"stored_level,runs,wins\n", "line 1: no column fight_mean_s"},
                           Bad{"stored_level,runs,wins,fight_mean_s,fight_sd_s\n3,4,x,1,1\n", "line 2: not a row"},
                           Bad{"stored_level,runs,wins,fight_mean_s,fight_sd_s\n3,4,5,1,1\n", "line 2: wins must"}}) {
        std::string why;
        EXPECT_FALSE(ReadBalanceCsv(bad.text, why)) << bad.text;
        // Only the beginning is compared, which leaves the rest of the message free to change.
        // Line numbers start at 1 and count the header.
        EXPECT_EQ(why.rfind(bad.error, 0), 0u) << why;
    }
}
