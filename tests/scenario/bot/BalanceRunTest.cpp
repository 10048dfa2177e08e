// The balance run plays real levels headless: a part plays exactly its share of the jobs after
// the whole reference chain, the parts of a run merge into the unsharded report to the byte, and
// a merge refuses parts that do not belong together.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "game/bot/BalanceReport.h"
#include "game/bot/BalanceRun.h"
#include "game/content/ContentValidator.h"

namespace {

// Levels 0 to 2 with three runs each make nine jobs, numbered 0 to 8 level by level. The shard
// fields keep their defaults, so a test that wants a part has to set them itself.
BalancePlan SmallPlan() {
    BalancePlan plan;
    plan.first = 0;
    plan.last = 2;
    plan.runs = 3;
    plan.referenceSeed = 5;
    plan.contentDir = DefaultContentDir();
    return plan;
}

// The three renderings of one report, kept as text so that two reports can be compared byte for
// byte.
struct Report {
    std::string csv, md, svg;
};

// Rows come from the results and the title from the plan, so equal output needs both to survive a
// merge.
Report Written(const BalancePart& whole) {
    const std::vector<BalanceRow> rows = BalanceRows(whole);
    const std::string title = BalanceTitle(whole.plan);
    return {BalanceCsv(rows), BalanceMarkdown(rows, title), BalanceSvg(rows, title)};
}

/// The part as another machine would hand it over: written out and read back.
BalancePart ThroughFile(const BalancePart& part) {
    std::string error;
    std::optional<BalancePart> back = ReadBalancePart(BalancePartJson(part), error);
    // An ASSERT cannot be used in a function that returns a value, so a failed read is recorded
    // here and an empty part lets the caller carry on.
    EXPECT_TRUE(back) << error;
    return back ? *back : BalancePart{};
}

}  // namespace

TEST(BalanceRun, ShardsMergedEqualTheUnshardedReport) {
    BalanceRunOptions three;
    three.jobs = 3;
    const BalancePart whole = RunBalance(SmallPlan(), three);
    ASSERT_EQ(whole.results.size(), 9u);
    // Records are keyed by level, one for each level of the chain: 0, 1 and 2.
    ASSERT_EQ(whole.records.size(), 3u);
    EXPECT_EQ(whole.records.at(0).level, 0);
    EXPECT_EQ(whole.records.at(2).level, 2);
    EXPECT_GT(whole.records.at(2).gold, whole.records.at(0).gold);  // the chain paid out on its way
    for (const auto& [job, r] : whole.results) {
        SCOPED_TRACE(FormatLevelResult(r));
        // With three runs per level, jobs 0-2 belong to level 0, 3-5 to level 1 and 6-8 to level
        // 2.
        EXPECT_EQ(r.level, job / 3);
        EXPECT_FALSE(r.timedOut);
        EXPECT_EQ(r.attempt, 1);
    }

    // A part played on its own: exactly its share of the jobs, and the whole chain.
    BalancePlan second = SmallPlan();
    second.shard = 2;
    second.shards = 2;
    const BalancePart played = ThroughFile(RunBalance(second, BalanceRunOptions{}));
    std::vector<int> jobs;
    for (const auto& [job, r] : played.results) {
        jobs.push_back(job);
        EXPECT_EQ(r.level, job / 3);
    }
    // Jobs are dealt out in turn, not in blocks: of 0 to 8, part 2 of 2 gets the odd ones and part
    // 1 the five even ones. Each part thus covers every level.
    EXPECT_EQ(jobs, (std::vector<int>{1, 3, 5, 7}));
    // The part holds only four results but still carries the record of every level.
    ASSERT_EQ(played.records.size(), 3u);
    EXPECT_EQ(played.records.at(2).level, 2);

    // The unsharded results cut into those parts, handed over as files in the reverse order,
    // merge into the same table to the byte.
    std::vector<BalancePart> parts;
    for (int k : {2, 1}) {
        BalancePart part;
        part.plan = second;
        // The copied plan already says two parts; only the part's own number, counted from 1,
        // changes.
        part.plan.shard = k;
        // Each part gets the full chain, because the merge compares these records between parts.
        part.records = whole.records;
        for (const auto& [job, r] : whole.results)
            if (part.plan.ownsJob(job)) part.results[job] = r;
        parts.push_back(ThroughFile(part));
    }
    std::string error;
    const std::optional<BalancePart> merged = MergeBalanceParts(parts, error);
    ASSERT_TRUE(merged) << error;
    // The merged plan must look as if the run had never been split, with the shard fields back at
    // the values of the whole run.
    BalancePlan unsharded = whole.plan;
    unsharded.contentDir.clear();  // a local path, not handed over in the part
    EXPECT_EQ(merged->plan, unsharded);
    const Report a = Written(whole), b = Written(*merged);
    EXPECT_EQ(a.csv, b.csv);
    EXPECT_EQ(a.md, b.md);
    EXPECT_EQ(a.svg, b.svg);
}

TEST(BalanceRun, AMergeRefusesPartsThatDoNotBelongTogether) {
    // Parts made by hand: a merge judges the plans and the chain's records, not the play.
    const auto part = [](int k, int n) {
        BalancePart p;
        p.plan.first = 0;
        p.plan.last = 1;
        p.plan.runs = 2;
        p.plan.shard = k;
        p.plan.shards = n;
        for (int level = 0; level <= 1; ++level) {
            p.records[level].level = level;
            p.records[level].gold = 80 * level;
        }
        for (int job = 0; job < p.plan.jobCount(); ++job)
            if (p.plan.ownsJob(job)) p.results[job].level = job / 2;
        return p;
    };
    struct Case {
        const char* name;
        std::function<std::vector<BalancePart>()> parts;
        std::string error;
    };
    const Case cases[] = {
        {"nothing", [] { return std::vector<BalancePart>{}; }, "no parts to merge"},
        {"a part missing",
         [&] {
             return std::vector<BalancePart>{part(1, 3), part(3, 3)};
         },
         "part 2 of 3 is missing"},
        {"a part twice",
         [&] {
             // Part 2 is present too, so the repeated part 1 is the only fault to report.
             return std::vector<BalancePart>{part(1, 2), part(1, 2), part(2, 2)};
         },
         "part 1 of 2 is given twice"},
        {"another split",
         [&] {
             // The message names the later part by its own numbering, 2 of 3, since the first part
             // sets what the others must match.
             return std::vector<BalancePart>{part(1, 2), part(2, 3)};
         },
         "part 2 of 3 is of another balance run (levels, runs, seed or part count differ)"},
        {"another seed",
         [&] {
             BalancePart other = part(2, 2);
             other.plan.referenceSeed = 9;
             return std::vector<BalancePart>{part(1, 2), other};
         },
         "part 2 of 2 is of another balance run (levels, runs, seed or part count differ)"},
        {"another chain",
         [&] {
             BalancePart other = part(2, 2);
             // The helper gives level 1 a gold of 80; a difference of one is enough to refuse the
             // merge.
             other.records[1].gold = 81;
             return std::vector<BalancePart>{part(1, 2), other};
         },
         "part 2 of 2 started level 1 from another record than the others"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(MergeBalanceParts(c.parts(), error));
        EXPECT_EQ(error, c.error);
    }
    std::string error;
    // The same helper's parts, unspoiled and in reverse order, do merge, so the refusals above
    // come from what each case changed.
    const std::optional<BalancePart> whole = MergeBalanceParts({part(2, 2), part(1, 2)}, error);
    ASSERT_TRUE(whole) << error;
    EXPECT_EQ(whole->results.size(), 4u);
}

TEST(BalanceRun, APartFileReadsBackOrNamesItsFault) {
    BalancePart p;
    p.plan.first = 3;
    p.plan.last = 4;
    p.plan.runs = 2;
    // Larger than 32 bits can hold, so a seed narrowed on the way through the file would fail the
    // plan comparison.
    p.plan.referenceSeed = 12345678901ull;
    p.plan.shard = 2;
    p.plan.shards = 2;
    p.records[3].gold = 999;
    // Jobs count from the plan's first level: with two runs per level, job 1 is level 3 + 1/2 = 3
    // and job 3 is level 3 + 3/2 = 4. Both are odd, as part 2 of 2 requires.
    p.results[1] = LevelResult{3, 1, true, false, false, 12.345678f, 50, 1049, 7, 4, 2, 3};
    p.results[3] = LevelResult{4, 1, false, true, false, 0.1f, 0, 999, 0, 1, 2, 3};
    std::string error;
    const std::optional<BalancePart> back = ReadBalancePart(BalancePartJson(p), error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->plan, p.plan);
    EXPECT_EQ(back->records, p.records);
    ASSERT_EQ(back->results.size(), 2u);
    EXPECT_EQ(back->results.at(1).fightTime, 12.345678f);  // exactly: a merged mean must not drift
    EXPECT_TRUE(back->results.at(3).timedOut);
    EXPECT_EQ(back->results.at(3).goldTotal, 999);

    struct Bad {
        std::string text;
        std::string error;
    };
    // Left open inside the results array, so each case adds its entries and closes it with "]}".
    // This part owns jobs 1 and 3 only.
    const std::string head = R"({"levels":[3,4],"runs":2,"seed":1,"shard":[2,2],"records":[],"results":[)";
    // % and @ each occur once and mark where the job and the level go. They are replaced as raw
    // text, so a case can also put a quoted string where a number belongs.
    const std::string result = R"({"job":%,"level":@,"attempt":1,"won":true,"timedOut":false,"skipped":false,)"
                               R"("fightTime":1.5,"goldEarned":1,"goldTotal":1,"unitsLeft":1,"cardsUsed":1,)"
                               R"("incomeLevel":0,"powerLevel":0})";
    const auto with = [&](const std::string& job, const std::string& level) {
        std::string r = result;
        r.replace(r.find('%'), 1, job);
        r.replace(r.find('@'), 1, level);
        return r;
    };
    // Each expected message starts with the path of the offending field. Job 2 does lie at level 4
    // but belongs to part 1, while job 3 belongs to this part but lies at level 4, not 3; the
    // reader refuses both with the same wording.
    const Bad cases[] = {
        {"[]", "(root): expected an object"},
        {R"({"levels":[3],"runs":2,"seed":1,"shard":[1,1],"records":[],"results":[]})",
         "levels: expected [first, last] with 0 <= first <= last"},
        {R"({"levels":[3,4],"runs":2,"seed":1,"shard":[3,2],"records":[],"results":[]})",
         "shard: expected [K, N] with 1 <= K <= N"},
        {R"({"levels":[3,4],"seed":1,"shard":[1,1],"records":[],"results":[]})", "runs: missing"},
        {head + with("\"one\"", "3") + "]}", "results[0].job: expected a number, found string"},
        {head + with("2", "4") + "]}", "results[0].job: 2 is not a job of part 2 of 2 at level 4"},
        {head + with("3", "3") + "]}", "results[0].job: 3 is not a job of part 2 of 2 at level 3"},
        {head + with("1", "3") + "," + with("1", "3") + "]}", "results[1].job: 1 appears twice"},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.text);
        std::string why;
        EXPECT_FALSE(ReadBalancePart(c.text, why));
        EXPECT_EQ(why, c.error);
    }
}
