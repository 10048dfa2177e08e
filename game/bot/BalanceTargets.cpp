// Reading, checking and applying the balance bands; and cutting a fresh targets file from a
// balance table.
#include "game/bot/BalanceTargets.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/json/Json.h"

namespace {

// Figures are written with one decimal: a band may pass its limit by this much from rounding.
constexpr float kRounding = 0.06f;

// Output is cut at 63 characters by the buffer size, so a huge number read from a file shortens
// the message instead of running past the array.
std::string Fixed(double v, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

std::string Levels(int first, int last) {
    return first == last ? "level " + std::to_string(first)
                         : "levels " + std::to_string(first) + "-" + std::to_string(last);
}

/// Reads the field `key` of `object` as a number; a problem (and none) when missing or not one.
std::optional<double> Number(const engine::Json& object, const std::string& key, const std::string& at,
                             std::vector<TargetProblem>& problems) {
    const auto it = object.find(key);
    if (it == object.end()) {
        problems.push_back({at + "." + key, "missing"});
        return std::nullopt;
    }
    // Integers and fractions both pass as numbers here; a field that must be whole goes through
    // Whole, which adds that test.
    if (!it->is_number()) {
        problems.push_back({at + "." + key, std::string("expected a number, found ") + it->type_name()});
        return std::nullopt;
    }
    return it->get<double>();
}

// Goes by how the number is written in the JSON, not only by its value: 50 passes, 50.0 is refused
// as a fraction. A missing field or one of another type falls through to Number, so each bad field
// gets one problem, not two.
std::optional<int> Whole(const engine::Json& object, const std::string& key, const std::string& at,
                         std::vector<TargetProblem>& problems) {
    const auto it = object.find(key);
    if (it != object.end() && it->is_number() && !it->is_number_integer()) {
        problems.push_back({at + "." + key, "expected a whole number"});
        return std::nullopt;
    }
    const std::optional<double> v = Number(object, key, at, problems);
    if (!v) return std::nullopt;
    // The range is checked while the value is still a double, because converting a double that
    // does not fit an int is undefined behaviour. It also gives the level loops a first level that
    // is never negative.
    if (*v < 0 || *v > 1000000) {
        problems.push_back({at + "." + key, Fixed(*v, 0) + " is outside 0..1000000"});
        return std::nullopt;
    }
    return static_cast<int>(*v);
}

/// A [low, high] pair with low <= high inside [0, limit].
std::optional<std::pair<float, float>> Range(const engine::Json& object, const std::string& key, const std::string& at,
                                             double limit, std::vector<TargetProblem>& problems) {
    const std::string field = at + "." + key;
    const auto it = object.find(key);
    if (it == object.end()) {
        problems.push_back({field, "missing"});
        return std::nullopt;
    }
    // The order of the tests matters: the two elements are only looked at once the value is known
    // to be an array of exactly two.
    if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number()) {
        problems.push_back({field, "expected [low, high]"});
        return std::nullopt;
    }
    const double lo = (*it)[0].get<double>(), hi = (*it)[1].get<double>();
    // Both ends are inclusive and an empty-width range is allowed: with limit 100, [100, 100]
    // passes while [80, 70] and [90, 101] do not.
    if (!(lo >= 0 && lo <= hi && hi <= limit)) {
        problems.push_back(
            {field, "[" + Fixed(lo, 1) + ", " + Fixed(hi, 1) + "] is not a range inside [0, " + Fixed(limit, 0) + "]"});
        return std::nullopt;
    }
    return std::pair<float, float>{static_cast<float>(lo), static_cast<float>(hi)};
}

// Works in two rounds so that one call reports as much as it can: first all four figures are read,
// then their ranges are checked together. Any problem in either round gives none.
std::optional<BandBasis> Basis(const engine::Json& object, const std::string& at,
                               std::vector<TargetProblem>& problems) {
    const auto it = object.find("measured");
    if (it == object.end()) {
        problems.push_back({at + ".measured", "missing: an authored level's band is cut from its measured figures"});
        return std::nullopt;
    }
    if (!it->is_object()) {
        problems.push_back({at + ".measured", std::string("expected an object, found ") + it->type_name()});
        return std::nullopt;
    }
    const std::string field = at + ".measured";
    const std::size_t before = problems.size();
    const std::optional<int> runs = Whole(*it, "runs", field, problems);
    const std::optional<double> win = Number(*it, "winRate", field, problems);
    const std::optional<double> mean = Number(*it, "fightMean", field, problems);
    const std::optional<double> sd = Number(*it, "fightSd", field, problems);
    // Each reader adds a problem whenever it returns none, so an unchanged count proves that all
    // four optionals hold a value. The dereferences below rely on that.
    if (problems.size() != before) return std::nullopt;
    if (*runs < 1) problems.push_back({field + ".runs", "at least one run"});
    if (*win < 0 || *win > 100) problems.push_back({field + ".winRate", "a win rate lies in [0, 100] %"});
    if (*mean < 0) problems.push_back({field + ".fightMean", "a fight time is not negative"});
    if (*sd < 0) problems.push_back({field + ".fightSd", "a spread is not negative"});
    if (problems.size() != before) return std::nullopt;
    return BandBasis{*runs, static_cast<float>(*win), static_cast<float>(*mean), static_cast<float>(*sd)};
}

/// The width rules for one band whose shape is already known good.
void CheckWidth(const BalanceBand& band, const std::string& at, std::vector<TargetProblem>& problems) {
    // The last level decides which rules apply. A band such as 28-32 lands here and is refused as
    // mixed, without a width message, since neither set of limits fits it.
    if (band.last >= kFirstGeneratedBandLevel) {
        if (band.first < kFirstGeneratedBandLevel) {
            problems.push_back({at, Levels(band.first, band.last) + " mixes authored and generated levels (split at " +
                                        std::to_string(kFirstGeneratedBandLevel) + ")"});
            return;
        }
        // The slack works outwards only: a lower edge of 69.95 passes against 70 because the limit
        // becomes 69.94, while 69.9 is reported.
        if (band.winMin < kGeneratedWinMin - kRounding || band.winMax > kGeneratedWinMax + kRounding)
            problems.push_back({at + ".winRate", "[" + Fixed(band.winMin, 1) + ", " + Fixed(band.winMax, 1) +
                                                     "] % reaches outside the generated levels' " +
                                                     Fixed(kGeneratedWinMin, 0) + "-" + Fixed(kGeneratedWinMax, 0) +
                                                     " %"});
        if (band.fightMin < kGeneratedFightMin - kRounding || band.fightMax > kGeneratedFightMax + kRounding)
            problems.push_back({at + ".fightSeconds", "[" + Fixed(band.fightMin, 1) + ", " + Fixed(band.fightMax, 1) +
                                                          "] s reaches outside the generated levels' " +
                                                          Fixed(kGeneratedFightMin, 0) + "-" +
                                                          Fixed(kGeneratedFightMax, 0) + " s"});
        return;
    }
    if (band.first != band.last) {
        problems.push_back({at, Levels(band.first, band.last) + ": an authored level has a band of its own"});
        return;
    }
    if (!band.basis) return;  // reported while reading
    // The allowed band is worked out again from the stored figures, so a hand-edited range is
    // compared with its own measurements. A narrower band passes; only an edge outside the widest
    // one is a problem.
    const BalanceBand widest = BandAround(band.first, *band.basis);
    if (band.winMin < widest.winMin - kRounding || band.winMax > widest.winMax + kRounding)
        problems.push_back({at + ".winRate", "[" + Fixed(band.winMin, 1) + ", " + Fixed(band.winMax, 1) +
                                                 "] % is wider than the measured figures allow: [" +
                                                 Fixed(widest.winMin, 1) + ", " + Fixed(widest.winMax, 1) + "] %"});
    if (band.fightMin < widest.fightMin - kRounding || band.fightMax > widest.fightMax + kRounding)
        problems.push_back({at + ".fightSeconds", "[" + Fixed(band.fightMin, 1) + ", " + Fixed(band.fightMax, 1) +
                                                      "] s is wider than the measured figures allow: [" +
                                                      Fixed(widest.fightMin, 1) + ", " + Fixed(widest.fightMax, 1) +
                                                      "] s"});
}

/// Every level 0..kLastBandLevel in exactly one band.
void CheckCoverage(const std::vector<BalanceBand>& bands, const std::vector<std::size_t>& at,
                   std::vector<TargetProblem>& problems) {
    // Holds for each level the position in `bands` of the band that claimed it, -1 for none.
    // Messages go through `at` to name the entry's index in the file instead.
    std::vector<int> owner(kLastBandLevel + 1, -1);
    for (std::size_t b = 0; b < bands.size(); ++b) {
        // Levels past the last one are clipped, so a band 30-120 claims 30 to 99 and never indexes
        // beyond `owner`.
        for (int level = bands[b].first; level <= std::min(bands[b].last, kLastBandLevel); ++level) {
            if (owner[level] >= 0) {
                problems.push_back({"levels[" + std::to_string(at[b]) + "]",
                                    Levels(bands[b].first, bands[b].last) + " overlaps levels[" +
                                        std::to_string(at[owner[level]]) + "] at level " + std::to_string(level)});
                // One overlap message per band is enough. The band claims nothing further: with
                // 0-10 and then 5-20, the clash is reported at level 5 and levels 11-20 count as
                // uncovered unless another band holds them.
                break;
            }
            owner[level] = static_cast<int>(b);
        }
    }
    // Neighbouring gaps are folded into one problem: if 40 to 44 have no band, the message names
    // levels 40-44 and the scan resumes at 45.
    for (int level = 0; level <= kLastBandLevel; ++level) {
        if (owner[level] >= 0) continue;
        int end = level;
        while (end + 1 <= kLastBandLevel && owner[end + 1] < 0) ++end;
        problems.push_back({"levels", "no band for " + Levels(level, end)});
        level = end;
    }
}

}  // namespace

const BalanceBand* BalanceTargets::find(int level) const {
    // The first match wins, which is the only match once the targets have passed the coverage
    // check. The pointer refers into `bands` and lasts only while that vector is unchanged.
    for (const BalanceBand& b : bands)
        if (level >= b.first && level <= b.last) return &b;
    return nullptr;
}

// Each half-width is the larger of a fixed floor and two standard errors. With 50 runs, an 80 %
// win rate, a mean of 30 s and a spread of 5 s, the win half-width is 200 * sqrt(0.8 * 0.2 / 50) =
// 11.3, giving 68.7-91.3 %. The fight half-width is the largest of 1, 3 and 1.4, giving 27-33 s.
BalanceBand BandAround(int level, const BandBasis& basis) {
    // A default basis has zero runs; counting it as one keeps the divisions below finite.
    const double n = std::max(1, basis.runs);
    const double p = std::clamp(basis.winRate / 100.0, 0.0, 1.0);
    // At a win rate of 0 or 100 % the standard error is zero, so the floor alone sets the width:
    // 100 % gives 95-100 after the cap.
    const double winHalf =
        std::max<double>(kMinWinHalfWidth, 100.0 * kBandStandardErrors * std::sqrt(p * (1.0 - p) / n));
    const double fightHalf = std::max<double>({kMinFightHalfWidth, kMinFightRelativeWidth * basis.fightMean,
                                               kBandStandardErrors * basis.fightSd / std::sqrt(n)});
    BalanceBand band;
    band.first = band.last = level;
    band.winMin = static_cast<float>(std::max(0.0, basis.winRate - winHalf));
    band.winMax = static_cast<float>(std::min(100.0, basis.winRate + winHalf));
    band.fightMin = static_cast<float>(std::max(0.0, basis.fightMean - fightHalf));
    band.fightMax = static_cast<float>(basis.fightMean + fightHalf);
    band.basis = basis;
    return band;
}

std::vector<TargetProblem> CheckBalanceTargets(const engine::Json& file, BalanceTargets* out) {
    std::vector<TargetProblem> problems;
    if (!file.is_object()) {
        problems.push_back({"(root)", std::string("expected an object, found ") + file.type_name()});
        return problems;
    }
    const auto list = file.find("levels");
    if (list == file.end() || !list->is_array()) {
        problems.push_back({"levels", list == file.end() ? "missing" : "expected a list of bands"});
        return problems;
    }
    BalanceTargets targets;
    // Refused entries are skipped, so positions drift apart: if entry 0 is bad, entry 1 becomes
    // bands[0] and at[0] is 1.
    std::vector<std::size_t> at;  // each read band's index in the file
    for (std::size_t i = 0; i < list->size(); ++i) {
        const engine::Json& entry = (*list)[i];
        const std::string field = "levels[" + std::to_string(i) + "]";
        if (!entry.is_object()) {
            problems.push_back({field, std::string("expected an object, found ") + entry.type_name()});
            continue;
        }
        const std::size_t before = problems.size();
        const std::optional<int> first = Whole(entry, "first", field, problems);
        const std::optional<int> last = Whole(entry, "last", field, problems);
        const auto win = Range(entry, "winRate", field, 100.0, problems);
        const auto fight = Range(entry, "fightSeconds", field, 3600.0, problems);
        if (first && last && *last < *first)
            problems.push_back({field + ".last", std::to_string(*last) + " is below first " + std::to_string(*first)});
        // All fields are read before giving up, so one entry can report several problems. Past
        // this point the four optionals are known to be set.
        if (problems.size() != before) continue;
        BalanceBand band;
        band.first = *first;
        band.last = *last;
        std::tie(band.winMin, band.winMax) = *win;
        std::tie(band.fightMin, band.fightMax) = *fight;
        // Only bands wholly below the generated levels need measured figures; for the others a
        // `measured` object is not read.
        if (band.last < kFirstGeneratedBandLevel) {
            band.basis = Basis(entry, field, problems);
            if (!band.basis) continue;
        }
        CheckWidth(band, field, problems);
        // A band with a width problem is still kept, so its levels are not reported as uncovered
        // as well.
        targets.bands.push_back(band);
        at.push_back(i);
    }
    // Runs after the entries, so a refused entry's own problem comes before the gap it leaves.
    CheckCoverage(targets.bands, at, problems);
    // `out` may be null when only the check is wanted, and it is left untouched if there is any
    // problem.
    if (problems.empty() && out) *out = std::move(targets);
    return problems;
}

std::optional<BalanceTargets> LoadBalanceTargets(const std::string& contentDir, std::string& error) {
    std::optional<engine::Json> json = engine::loadJsonFile(contentDir + "/" + kBalanceTargetsFile, error);
    if (!json) return std::nullopt;
    BalanceTargets targets;
    const std::vector<TargetProblem> problems = CheckBalanceTargets(*json, &targets);
    if (!problems.empty()) {
        // Only the first problem is passed on, for example "balance/targets.json:
        // levels[3].winRate: missing"; callers wanting the full list use CheckBalanceTargets.
        error = std::string(kBalanceTargetsFile) + ": " + problems.front().field + ": " + problems.front().message;
        return std::nullopt;
    }
    return targets;
}
