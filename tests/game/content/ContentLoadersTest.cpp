// Every content loader takes any text without throwing: a syntax error, a number no double or
// field holds, nesting past the limit, a value of the wrong type or an unknown name each give one
// line naming the field, and the loader goes on with its defaults. The same loaders run under the
// fuzz targets in tests/fuzz; what those find is added here.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/json/Json.h"
#include "game/content/ContentValidator.h"
#include "tests/fuzz/ContentLoaders.h"

namespace {

using content_loaders::kLoaders;
using content_loaders::Lines;

// Each line is indented by two spaces and ends with a newline, so an empty list gives the empty
// string. The shipped-files test relies on that when it compares the result with "".
std::string Joined(const Lines& lines) {
    std::string out;
    for (const std::string& l : lines) out += "  " + l + "\n";
    return out;
}

// The text is depth openings, the inner text, then depth closings: depth 2 with brackets and no
// inner text gives [[]]. Plain loops build it, so a depth of 100000 puts no strain on the test's
// own stack.
std::string Nested(std::size_t depth, const char* open, const char* close, const char* inner) {
    std::string text;
    for (std::size_t i = 0; i < depth; ++i) text += open;
    text += inner;
    for (std::size_t i = 0; i < depth; ++i) text += close;
    return text;
}

/// Runs `load` on `text`: it must not throw, must report, and each report must be one line.
void ExpectReported(const content_loaders::Loader& loader, const std::string& text, const std::string& fragment) {
    // Declared outside the macro so the reports are still there for the checks below. If the
    // loader throws, the list stays empty and the next assertion ends the helper.
    Lines lines;
    EXPECT_NO_THROW(lines = loader.load(text)) << loader.name;
    // ASSERT leaves only this helper, not the test that called it, so the remaining cases and
    // loaders still run.
    ASSERT_FALSE(lines.empty()) << loader.name << " accepted it";
    for (const std::string& line : lines) EXPECT_TRUE(content_loaders::IsOneLine(line)) << loader.name << ": " << line;
    // A loader may report several lines for one text, and it is enough that one of them holds the
    // fragment. The failure message prints them all.
    bool found = false;
    for (const std::string& line : lines) found = found || line.find(fragment) != std::string::npos;
    EXPECT_TRUE(found) << loader.name << ": expected \"" << fragment << "\" in\n" << Joined(lines);
}

// Each text goes through each loader, so a fragment here may only use wording that the loaders
// share, such as the (root) lines, and no field of one format.
TEST(ContentLoaders, HostileTextIsOneLineFromEveryLoader) {
    struct Case {
        const char* name;
        std::string text;
        const char* fragment;
    };
    // The NUL text passes its length, 10, because a plain C string would end at the NUL and turn
    // into the cut-short case. The depth rows hold the limit from both sides: kMaxJsonDepth + 1
    // objects are refused for depth, while exactly kMaxJsonDepth arrays get past that check and
    // are refused for their shape.
    const Case cases[] = {
        {"empty", "", "(root): not valid JSON"},
        {"cut short", R"({"stages": [)", "(root): not valid JSON"},
        {"not UTF-8", "{\"a\": \"\xff\xfe\"}", "(root): not valid JSON"},
        {"a NUL byte", std::string("{\"a\": \"\0\"}", 10), "(root): not valid JSON"},
        {"a number no double holds", R"({"level": 1e999})", "(root): not valid JSON"},
        {"arrays nested past the limit", Nested(100000, "[", "]", ""), "nested deeper than 64"},
        {"objects nested one past the limit", Nested(engine::kMaxJsonDepth + 1, "{\"a\":", "}", "1"),
         "nested deeper than 64"},
        {"nested to the limit, then the wrong shape", Nested(engine::kMaxJsonDepth, "[", "]", ""),
         "expected an object, found array"},
        {"a number for the file", "12", "(root): expected an object, found number"},
        {"null for the file", "null", "(root): expected an object, found null"},
    };
    for (const Case& c : cases)
        for (const auto& loader : kLoaders) {
            SCOPED_TRACE(c.name);
            ExpectReported(loader, c.text, c.fragment);
        }
}

TEST(ContentLoaders, AFieldOutOfItsRangeOrTypeNamesTheField) {
    // Loaders are picked by position in kLoaders, and the shipped-files test uses the same
    // positions. Reordering that table means changing the indexes in both tests, or texts reach a
    // loader for another format.
    const auto& units = kLoaders[0];
    const auto& bosses = kLoaders[1];
    const auto& level = kLoaders[2];
    const auto& sound = kLoaders[4];
    const auto& record = kLoaders[5];
    // The shipped unit tables with enemy kind 0 at the 32-bit limit: its power must not overflow.
    std::string error;
    // Entry 6 gets health and damage of 2147483647 each. Their sum, 4294967294, does not fit 32
    // bits, though half of it does. The expected line names entry 7, the untouched entry after it.
    std::optional<engine::Json> actors = engine::loadJsonFile(DefaultContentDir() + "/units/actors.json", error);
    ASSERT_TRUE(actors) << error;
    (*actors)["actors"][6]["actorEvolutionType"][0]["health"] = INT_MAX;
    (*actors)["actors"][6]["actorEvolutionType"][0]["damage"] = INT_MAX;
    struct Case {
        const content_loaders::Loader& loader;
        std::string text;
        const char* fragment;
    };
    // Several rows pass one check to reach the next. Prefab_Castle is a known name, so it becomes
    // 33 and fails on the range 30..32, while Nope fails as a name. 1e39 fits a double but not a
    // float, whose largest value is about 3.4e38. 2147483648 is one more than a 32-bit int holds.
    const Case cases[] = {
        {record, R"({"level": 1e300})", "level: expected a whole number, found a fraction or an exponent"},
        {record, R"({"gold": 99999999999})", "gold: 99999999999 is beyond the 32-bit range"},
        {record, R"({"gold": "5"})", "gold: expected a whole number, found string"},
        {record, R"({"level": -5})", "level: -5 is below 0"},
        {record, R"({"bossLevel": -2147483648})", "bossLevel: -2147483648 is outside 0..2"},
        {record, R"({"currentTheme": "Prefab_Castle"})", "currentTheme: 33 is outside 30..32"},
        {record, R"({"currentTheme": "Nope"})", "currentTheme: expected a whole number, found string \"Nope\""},
        {level, R"({"destroyCastle": "yes"})", "destroyCastle: expected a boolean, found string"},
        {level, R"({"stages": [{"boss": [{"attackSpeed": 1e300}]}]})", "stages[0].boss[0].attackSpeed: number"},
        {level, R"({"stages": [{"enemySides": [{"position": [0, 0, 1e39]}]}]})",
         "stages[0].enemySides[0].position: z: number 1e+39 out of range"},
        {level, R"({"stages": [{"enemySides": [{"position": [0, "a", 0]}]}]})", "stages[0].enemySides[0].position: "},
        {level, R"({"stages": [{"cards": [{"number": 2147483648}]}]})",
         "stages[0].cards[0].number: integer 2147483648 out of range"},
        {level, R"({"offerCardType": 1.5})", "offerCardType: expected an integer, found number"},
        {units, actors->dump(), "actors[7].actorEvolutionType[0]: power"},
        {bosses, R"({"boss": {"actorEvolutionType": [{"id": "Prefab_Castle"}]}})", "entries, expected 3"},
        // Found by the fuzzer: text from the file echoed into a line must not break its form.
        {sound, R"({"length":0.14,"":[-2147649]})", "\"\": unknown field"},
        {sound, R"({"length":0.14,"a: b\nc":1})", "\"a: b\\nc\": unknown field"},
        {sound, R"({"length":0.1,"layers":[{"wave":"sine\n","notes":["C4"]}]})", "layers[0].wave: unknown \"sine\\n\""},
        {level, R"({"stages":[{"cards":[{"enumPrefab":"Prefab_\nCard"}]}]})",
         "stages[0].cards[0].enumPrefab: unknown name \"Prefab_\\nCard\""},
    };
    for (const Case& c : cases) {
        // The units row carries a whole dumped table, so the trace is cut to 80 characters. A
        // shorter text is shown in full.
        SCOPED_TRACE(c.text.substr(0, 80));
        ExpectReported(c.loader, c.text, c.fragment);
    }
}

TEST(ContentLoaders, ShippedFilesLoadClean) {
    // Each number is the file's loader position in kLoaders. Position 5, the player record, has no
    // file in this list and is fed a literal below.
    const std::pair<std::size_t, const char*> files[] = {{0, "units/actors.json"},
                                                         {1, "units/bosses.json"},
                                                         {2, "levels/level_04.json"},
                                                         {3, "levels/lineups.json"},
                                                         {4, "sounds/CoinSFX.json"}};
    for (const auto& [index, rel] : files) {
        SCOPED_TRACE(rel);
        std::string error;
        std::optional<engine::Json> json = engine::loadJsonFile(DefaultContentDir() + "/" + rel, error);
        ASSERT_TRUE(json) << error;
        // Loaders take text, so the parsed file is dumped again first. An empty result means not
        // one line was reported.
        EXPECT_EQ(Joined(kLoaders[index].load(json->dump())), "");
    }
    // The values lie inside the ranges tested above: bossLevel 1 in 0..2 and currentTheme 31 in
    // 30..32.
    EXPECT_EQ(Joined(kLoaders[5].load(R"({"level":3,"gold":120,"bossLevel":1,"currentTheme":31})")), "");
}

}  // namespace
