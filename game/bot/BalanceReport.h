// The balance report's table: per level, what many bot runs from the same starting record gave.
// Written as CSV (for tools), Markdown (for people) and an SVG plot of win rate and fight time
// by level, labelled with both the stored level and the level the player sees ("Level 1" is
// stored level 0).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "game/bot/AutoPlayer.h"
#include "game/bot/BalanceTargets.h"

struct BalanceRow {
    int level = 0;  ///< stored level number
    int runs = 0;
    int wins = 0;
    float fightMean = 0.0f;    ///< seconds, over every run
    float fightSpread = 0.0f;  ///< standard deviation of the fight time, seconds
    float goldMean = 0.0f;
    float unitsMean = 0.0f;
    float cardsMean = 0.0f;
    // The starting record every run of this level used.
    int startGold = 0;
    int incomeLevel = 0;
    int powerLevel = 0;
    int powerBag = 0;
    // The level's target band, when the report was judged against one.
    std::optional<BalanceBand> band;
    std::string outOfBand;  ///< why the level is out of its band; empty when in (or without a band)
    bool inBand() const { return band && outOfBand.empty(); }
    float winRate() const { return runs > 0 ? static_cast<float>(wins) / static_cast<float>(runs) : 0.0f; }
};

/// One row from the runs of one level (runs of other levels are ignored).
BalanceRow SummariseLevel(int level, const std::vector<LevelResult>& runs);

std::string BalanceCsv(const std::vector<BalanceRow>& rows);
/// Reads the per-level figures back from BalanceCsv's text (stored level, runs, wins, fight mean
/// and spread; the rest is not needed to cut bands). None with "line N: problem".
std::optional<std::vector<BalanceRow>> ReadBalanceCsv(const std::string& text, std::string& error);
std::string BalanceMarkdown(const std::vector<BalanceRow>& rows, const std::string& title);
/// Two panels over the levels: win rate (bars, %) and mean fight time with its spread, each with
/// the level's band behind it and a cross over a level out of its band.
std::string BalanceSvg(const std::vector<BalanceRow>& rows, const std::string& title);
