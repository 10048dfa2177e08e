// The balance report on a small fixed table: the summary's numbers and the three written forms.
#include <gtest/gtest.h>

#include <string>

#include "game/bot/BalanceReport.h"

namespace {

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

std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

}  // namespace

TEST(BalanceReport, SummaryAndTheWrittenTable) {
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
    one.startGold = 120;
    one.powerBag = 3000;
    const BalanceRow empty = SummariseLevel(5, runs);
    EXPECT_EQ(empty.runs, 0);
    EXPECT_EQ(empty.winRate(), 0.0f);

    const std::vector<BalanceRow> rows = {zero, one};
    const std::string csv = BalanceCsv(rows);
    EXPECT_EQ(csv.substr(0, csv.find('\n')),
              "stored_level,shown_level,runs,wins,win_rate,fight_mean_s,fight_sd_s,gold_mean,units_left_mean,"
              "cards_used_mean,start_gold,income_level,power_level,power_bag");
    EXPECT_NE(csv.find("\n0,1,3,2,0.667,20.00,8.16,70.0,4.67,2.67,0,0,0,0\n"), std::string::npos) << csv;
    EXPECT_NE(csv.find("\n1,2,1,1,1.000,30.00,0.00,90.0,4.00,5.00,120,0,0,3000\n"), std::string::npos) << csv;

    const std::string md = BalanceMarkdown(rows, "Levels & runs");
    EXPECT_EQ(md.rfind("# Levels & runs\n", 0), 0u);
    EXPECT_NE(md.find("| 0 | Level 1 | 3 | 67 % | 20.0 | 8.2 |"), std::string::npos) << md;
    EXPECT_EQ(Count(md, "\n|"), 4u);  // header, rule, two rows

    const std::string svg = BalanceSvg(rows, "Levels & runs");
    EXPECT_EQ(svg.rfind("<svg", 0), 0u);
    EXPECT_NE(svg.find("</svg>"), std::string::npos);
    EXPECT_NE(svg.find("Levels &amp; runs"), std::string::npos);  // the title is escaped
    EXPECT_EQ(svg.find("Levels & runs"), std::string::npos);
    EXPECT_EQ(Count(svg, "<rect x="), 2u);           // one win-rate bar per level
    EXPECT_EQ(Count(svg, "<circle"), 2u);            // one fight-time mean per level
    EXPECT_NE(svg.find(">L1<"), std::string::npos);  // shown level under stored level 0
    EXPECT_NE(svg.find(">L2<"), std::string::npos);
    // A 100 % bar is the full panel (220 high); two thirds is 146.7.
    EXPECT_NE(svg.find("height=\"220.0\""), std::string::npos);
    EXPECT_NE(svg.find("height=\"146.7\""), std::string::npos);
}
