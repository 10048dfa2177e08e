// The bands the balance report judges each level against (content/balance/targets.json): a range
// of first-try win rate and of mean fight time per level. Generated levels (30 and up) share one
// band inside the design's limits; each authored level's band is its measured figures plus or
// minus their spread, and the file keeps those figures so the width can be checked.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/json/JsonFwd.h"

struct BalanceRow;

/// The figures an authored level's band was cut from.
struct BandBasis {
    int runs = 0;            ///< [Limit: >= 1]
    float winRate = 0.0f;    ///< percent
    float fightMean = 0.0f;  ///< seconds
    float fightSd = 0.0f;    ///< seconds, spread of one run's fight time
};

struct BalanceBand {
    int first = 0;                           ///< stored level
    int last = 0;                            ///< [Limit: >= first]
    float winMin = 0.0f, winMax = 100.0f;    ///< percent, first try
    float fightMin = 0.0f, fightMax = 0.0f;  ///< seconds, mean fight time
    std::optional<BandBasis> basis;          ///< authored levels only
};

struct BalanceTargets {
    std::vector<BalanceBand> bands;
    /// The band holding `level`, or null.
    const BalanceBand* find(int level) const;
};

// The rules a targets file must keep.
constexpr int kFirstGeneratedBandLevel = 30;  ///< levels from here on share the design's limits
constexpr int kLastBandLevel = 99;            ///< every level 0..this needs a band
constexpr float kGeneratedWinMin = 70.0f, kGeneratedWinMax = 95.0f;
constexpr float kGeneratedFightMin = 20.0f, kGeneratedFightMax = 60.0f;
constexpr float kBandStandardErrors = 2.0f;
constexpr float kMinWinHalfWidth = 5.0f;        ///< percent points, so a level always won keeps a margin
constexpr float kMinFightHalfWidth = 1.0f;      ///< seconds
constexpr float kMinFightRelativeWidth = 0.1f;  ///< of the mean, for very repeatable fights

/// The widest band the spread rule allows around `basis`.
BalanceBand BandAround(int level, const BandBasis& basis);

struct TargetProblem {
    std::string field;  ///< e.g. "levels[3].winRate"
    std::string message;
};

/// Reads and checks a parsed targets file: its shape, the ranges, that every level 0..99 has
/// exactly one band, and that no band is wider than the rules allow. `out` is filled when there
/// is no problem.
std::vector<TargetProblem> CheckBalanceTargets(const engine::Json& file, BalanceTargets* out);

/// Loads `<contentDir>/balance/targets.json`; none with a one-line "file: field: problem" error.
std::optional<BalanceTargets> LoadBalanceTargets(const std::string& contentDir, std::string& error);

/// Sets each row's band and verdict from `targets`.
void JudgeRows(std::vector<BalanceRow>& rows, const BalanceTargets& targets);

/// A targets file: the authored levels' bands cut from `measured` (rows of stored levels below
/// 30, others ignored) and the generated levels' shared band.
std::string BalanceTargetsJson(const std::vector<BalanceRow>& measured);

/// The relative path of the targets file inside a content folder.
inline constexpr const char* kBalanceTargetsFile = "balance/targets.json";
