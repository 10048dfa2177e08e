// The campaign's --levels option: ranges of stored level numbers, and the lines that refuse
// anything else.
#include <gtest/gtest.h>

#include "engine/app/CommandLine.h"

// Feeds short texts straight to parseLevelRange, then whole argument lists to parseCommandLine,
// which hands the range on in line->levels. A refused text must give an empty result and leave its
// reason in the error string. Only the parsers run here; no level is loaded.
TEST(LevelRange, ReadsRangesAndRefusesTheRest) {
    struct Case {
        const char* text;
        bool ok;
        int first, last;
    };
    const Case cases[] = {
        {"0-40", true, 0, 40}, {"7", true, 7, 7},      {"12-12", true, 12, 12}, {"0-59", true, 0, 59},
        {"40-0", false, 0, 0}, {"-3", false, 0, 0},    {"1-", false, 0, 0},     {"a-b", false, 0, 0},
        {"", false, 0, 0},     {"1-2-3", false, 0, 0}, {"+1-2", false, 0, 0},   {"99999999999-1", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        const auto range = engine::parseLevelRange(c.text, error);
        // An assertion, since the range is dereferenced below; a mismatch ends the whole test.
        ASSERT_EQ(range.has_value(), c.ok) << error;
        if (c.ok) {
            EXPECT_EQ(range->first, c.first);
            EXPECT_EQ(range->last, c.last);
        } else {
            // Searching backwards from position 0 can only match at the start, so this checks the
            // prefix and leaves the wording after it free.
            EXPECT_EQ(error.rfind("--levels: ", 0), 0u) << error;
        }
    }
}

TEST(LevelRange, AutoplayOptionsOnTheCommandLine) {
    std::string error;
    auto line = engine::parseCommandLine({"--headless", "--autoplay", "--levels", "3-9", "--seed", "1"}, error);
    ASSERT_TRUE(line.has_value()) << error;
    EXPECT_TRUE(line->autoplay);
    ASSERT_TRUE(line->levels.has_value());
    EXPECT_EQ(line->levels->first, 3);
    EXPECT_EQ(line->levels->last, 9);
    line = engine::parseCommandLine({"--levels=0-40"}, error);
    ASSERT_TRUE(line.has_value()) << error;
    EXPECT_EQ(line->levels->last, 40);
    EXPECT_FALSE(engine::parseCommandLine({"--levels"}, error).has_value());
    EXPECT_EQ(error, "--levels: missing value");
    // The option is a bare switch, so a joined value is refused.
    EXPECT_FALSE(engine::parseCommandLine({"--autoplay=1"}, error).has_value());
}
