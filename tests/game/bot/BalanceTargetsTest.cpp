// The balance bands: the spread rule that cuts an authored level's band, the checks a targets
// file must pass (shape, ranges, coverage, widths), and the validator naming a bad band.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/json/Json.h"
#include "game/bot/BalanceReport.h"
#include "game/bot/BalanceTargets.h"
#include "game/content/ContentValidator.h"
#include "tests/TempDir.h"

namespace {

using engine::Json;

// Fills just the figures a band is cut from. The win rate is not stored but follows from wins and
// runs, so 43 of 50 stands for 86 %.
BalanceRow Measured(int level, int runs, int wins, float mean, float sd) {
    BalanceRow r;
    r.level = level;
    r.runs = runs;
    r.wins = wins;
    r.fightMean = mean;
    r.fightSpread = sd;
    return r;
}

/// A good targets file: thirty authored levels of varied figures, then the generated band.
Json GoodFile() {
    std::vector<BalanceRow> rows;
    // Wins run from 43 to 50 of 50, means from 5 to 63 s and spreads from 0 to 8.7 s, so some
    // bands come from the minimum widths and others from the spread. Level 20, for example, has a
    // mean of 45 s.
    for (int level = 0; level < 30; ++level)
        rows.push_back(Measured(level, 50, 50 - level % 8, 5.0f + 2.0f * level, 0.3f * level));
    std::string error;
    const std::optional<Json> json = engine::parseJson(BalanceTargetsJson(rows), error);
    // An EXPECT is used because gtest's ASSERT macros return without a value and cannot stand in a
    // function that returns one. The empty Json then lets the caller fail in its own checks.
    EXPECT_TRUE(json) << error;
    return json ? *json : Json();
}

// Joins the problems into text for failure messages, one per line in the same "field: message"
// form the cases are written in.
std::string Lines(const std::vector<TargetProblem>& problems) {
    std::string out;
    for (const TargetProblem& p : problems) out += "  " + p.field + ": " + p.message + "\n";
    return out;
}

}  // namespace

TEST(BalanceTargets, TheSpreadRuleCutsEachAuthoredBand) {
    struct Case {
        BandBasis basis;
        float winMin, winMax, fightMin, fightMax;
    };
    // Each half width is the larger of two standard errors and the minimum. For 4 runs at 50 % the
    // standard error is 25 points, so the band is 50 ± 50; the fight's is 10 / 2 = 5 s, giving 30
    // ± 10. A level that always wins has no error, takes the 5 points, and is cut off at 100 on
    // the upper side.
    const Case cases[] = {
        // Always won, fights that never vary: the minimum widths (5 points, 1 s or a tenth).
        {{50, 100.0f, 4.73f, 0.0f}, 95.0f, 100.0f, 3.73f, 5.73f},
        {{50, 100.0f, 63.9f, 3.5f}, 95.0f, 100.0f, 57.51f, 70.29f},
        // 72 % of 50: two standard errors are 12.7 points; a spread of 9.3 s over 50 runs is
        // 2.63 s, below a tenth of the mean.
        {{50, 72.0f, 63.7f, 9.3f}, 59.3f, 84.7f, 57.33f, 70.07f},
        // Few runs and a wide spread: two standard errors win over the minimums.
        {{4, 50.0f, 30.0f, 10.0f}, 0.0f, 100.0f, 20.0f, 40.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.basis.runs) + " runs at " + std::to_string(c.basis.winRate) + " %");
        const BalanceBand band = BandAround(7, c.basis);
        // An authored level's band covers that level alone, so both ends are the level passed in.
        EXPECT_EQ(band.first, 7);
        EXPECT_EQ(band.last, 7);
        EXPECT_NEAR(band.winMin, c.winMin, 0.05f);
        EXPECT_NEAR(band.winMax, c.winMax, 0.05f);
        EXPECT_NEAR(band.fightMin, c.fightMin, 0.01f);
        EXPECT_NEAR(band.fightMax, c.fightMax, 0.01f);
    }
}

TEST(BalanceTargets, ACutFileAndTheShippedOneAreClean) {
    BalanceTargets targets;
    // The second call is there for the failure text and runs only if the check fails. It also
    // shows that the output may be null when only the problems are wanted.
    EXPECT_TRUE(CheckBalanceTargets(GoodFile(), &targets).empty()) << Lines(CheckBalanceTargets(GoodFile(), nullptr));
    // Thirty authored bands plus the one shared by levels 30 to 99.
    ASSERT_EQ(targets.bands.size(), 31u);
    ASSERT_TRUE(targets.find(99));
    // Levels 30 and 99 are the two ends of the generated band, and both belong to it; 100 is the
    // first level with no band.
    EXPECT_EQ(targets.find(99)->winMin, kGeneratedWinMin);
    EXPECT_EQ(targets.find(30)->fightMax, kGeneratedFightMax);
    EXPECT_EQ(targets.find(100), nullptr);
    // The measured figures are read back along with the limits, and the ASSERT keeps the next line
    // from following a null pointer or an empty optional.
    ASSERT_TRUE(targets.find(12) && targets.find(12)->basis);
    EXPECT_EQ(targets.find(12)->basis->runs, 50);

    std::string error;
    const std::optional<BalanceTargets> shipped = LoadBalanceTargets(DefaultContentDir(), error);
    ASSERT_TRUE(shipped) << error;
    // A hole anywhere in the range would leave a level that cannot be judged, so each level is
    // looked up and not just the ends.
    for (int level = 0; level <= kLastBandLevel; ++level) EXPECT_TRUE(shipped->find(level)) << level;
}

TEST(BalanceTargets, EachBrokenRuleGivesItsLine) {
    struct Case {
        const char* name;
        std::function<void(Json&)> breakIt;
        std::string line;  ///< "field: message", or its beginning when it ends in "..."
    };
    // The inner return type has to be spelled out as a reference. Without it the lambda would
    // return a copy, the edits would be lost, and each case built on it would check an unbroken
    // file. The index is captured by value because the outer call has ended by the time the inner
    // lambda runs.
    const auto band = [](int i) { return [i](Json& j) -> Json& { return j["levels"][i]; }; };
    // In GoodFile the index of a band equals its level up to 29, and index 30 is the generated
    // band for 30 to 99. Each case breaks one thing. For the fight band of level 20, the mean of
    // 45 s allows a tenth either way, hence 40.5 to 49.5.
    const Case cases[] = {
        {"not an object", [](Json& j) { j = Json::array(); }, "(root): expected an object, found array"},
        {"no bands", [](Json& j) { j.erase("levels"); }, "levels: missing"},
        {"a band of the wrong shape", [&](Json& j) { band(3)(j)["winRate"] = 80; },
         "levels[3].winRate: expected [low, high]"},
        {"a range upside down",
         [&](Json& j) {
             band(3)(j)["winRate"] = {90, 80};
         },
         "levels[3].winRate: [90.0, 80.0] is not a range inside [0, 100]"},
        {"a win rate above all",
         [&](Json& j) {
             band(30)(j)["winRate"] = {70, 120};
         },
         "levels[30].winRate: [70.0, 120.0] is not a range inside [0, 100]"},
        {"last before first", [&](Json& j) { band(30)(j)["last"] = 20; }, "levels[30].last: 20 is below first 30"},
        {"a level that is not whole", [&](Json& j) { band(30)(j)["first"] = 30.5; },
         "levels[30].first: expected a whole number"},
        {"an authored band without its figures", [&](Json& j) { band(4)(j).erase("measured"); },
         "levels[4].measured: missing: ..."},
        {"figures of no run", [&](Json& j) { band(4)(j)["measured"]["runs"] = 0; },
         "levels[4].measured.runs: at least one run"},
        {"an authored win band too wide", [&](Json& j) { band(3)(j)["winRate"][0] = 50; },
         "levels[3].winRate: [50.0, 100.0] % is wider than the measured figures allow: ..."},
        {"an authored fight band too wide", [&](Json& j) { band(20)(j)["fightSeconds"][1] = 99; },
         "levels[20].fightSeconds: [40.5, 99.0] s is wider than the measured figures allow: [40.5, 49.5] s"},
        {"a shared authored band", [&](Json& j) { band(5)(j)["last"] = 6; },
         "levels[5]: levels 5-6: an authored level has a band of its own"},
        {"a generated win band past the limits",
         [&](Json& j) {
             band(30)(j)["winRate"] = {65, 95};
         },
         "levels[30].winRate: [65.0, 95.0] % reaches outside the generated levels' 70-95 %"},
        {"a generated fight band past the limits",
         [&](Json& j) {
             band(30)(j)["fightSeconds"] = {20, 75};
         },
         "levels[30].fightSeconds: [20.0, 75.0] s reaches outside the generated levels' 20-60 s"},
        {"a band across both kinds", [&](Json& j) { band(30)(j)["first"] = 29; },
         "levels[30]: levels 29-99 mixes authored and generated levels (split at 30)"},
        {"a gap", [](Json& j) { j["levels"].erase(7); }, "levels: no band for level 7"},
        {"a gap at the end", [&](Json& j) { band(30)(j)["last"] = 90; }, "levels: no band for levels 91-99"},
        {"an overlap", [&](Json& j) { j["levels"].push_back(band(30)(j)); },
         "levels[31]: levels 30-99 overlaps levels[30] at level 30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh file for each case, so that one break cannot carry over into the next.
        Json file = GoodFile();
        c.breakIt(file);
        BalanceTargets out;
        // One dummy band goes in first, so that both clearing the output and adding to it would
        // change the size checked below.
        out.bands.push_back({});
        const std::vector<TargetProblem> problems = CheckBalanceTargets(file, &out);
        // Dots at the end of the expected line mark it as a beginning only; they are cut off
        // before comparing.
        const bool prefix = c.line.size() > 3 && c.line.compare(c.line.size() - 3, 3, "...") == 0;
        const std::string want = prefix ? c.line.substr(0, c.line.size() - 3) : c.line;
        bool found = false;
        // The wanted line has to be among the problems but need not be the only one, since one
        // break may upset more than one rule.
        for (const TargetProblem& p : problems) {
            const std::string line = p.field + ": " + p.message;
            found = found || (prefix ? line.rfind(want, 0) == 0 : line == want);
        }
        EXPECT_TRUE(found) << "expected: " << c.line << "\nreported:\n" << Lines(problems);
        EXPECT_EQ(out.bands.size(), 1u) << "a file with problems fills nothing";
    }
}

TEST(BalanceTargets, TheValidatorNamesABadBandAndAMissingFile) {
    namespace fs = std::filesystem;
    testing_support::TempDir copy;
    // The validator reads a whole content folder, so all of it is copied and only the targets file
    // is replaced. The shipped content stays untouched.
    fs::copy(DefaultContentDir(), copy.str(), fs::copy_options::recursive);
    const std::string file = copy.file(kBalanceTargetsFile);
    Json json = GoodFile();
    json["levels"][30]["winRate"] = {60, 95};
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before the validator opens the file.
    std::ofstream(file) << json.dump(1);
    ContentReport report = ValidateContent(copy.str());
    // Exactly one problem also means the rest of the copied content adds none. The ASSERT guards
    // the index below.
    ASSERT_EQ(report.problems.size(), 1u);
    EXPECT_EQ(report.problems[0].line(),
              "balance/targets.json: levels[30].winRate: [60.0, 95.0] % reaches outside the generated levels' 70-95 %");
    std::string error;
    EXPECT_FALSE(LoadBalanceTargets(copy.str(), error));
    // The loader refuses the file with the same text as the validator, file name included, so
    // either message leads to the same place.
    EXPECT_EQ(error, report.problems[0].line());

    // With the file gone the validator must report it as a problem and not skip the check.
    fs::remove(file);
    report = ValidateContent(copy.str());
    ASSERT_EQ(report.problems.size(), 1u);
    EXPECT_EQ(report.problems[0].line(), "balance/targets.json: (file): missing");
}
