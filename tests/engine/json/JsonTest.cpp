// Plain records to and from JSON: exact compact text in declaration order, defaults for missing
// keys, errors instead of exceptions, and content files with "file: field: problem" lines.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <stdexcept>

#include "engine/json/Json.h"
#include "engine/json/JsonMath.h"
#include "tests/TempDir.h"

using testing_support::TempDir;

namespace {

// Checks the JSON layer from both ends: records declared with HEXHORDE_JSON_RECORD are written and
// read back, and raw text is parsed and compared with what the JSON library itself makes of it.
// Small record types cover plain fields, enumerations, nested lists, optionals and vectors. A
// failed read must return false, fill the error string with a path and a problem, and leave the
// caller's record as it was. The file tests add the path of the file in front of that line, and
// then check what a JsonFileMemo keeps while it is alive: parsed values for files under its
// folder, and the records read from them.
enum class Theme { Forest = 30, Desert = 31, Snow = 32 };

// Turns a name in the text into a Theme. An unknown name returns false with out untouched, and the
// reader reports it as in the "Lava" case below; numbers do not need this function.
bool hexhordeEnumFromName(std::string_view name, Theme& out) {
    if (name == "Forest")
        out = Theme::Forest;
    else if (name == "Snow")
        out = Theme::Snow;
    else
        return false;
    return true;
}

// The defaults are part of what is tested: a key missing from the text must leave powerBag at 3000
// and currentTheme at Forest, which is written as 30.
struct Save {
    int level = 0;
    int gold = 0;
    int incomeLevel = 0;
    int powerBag = 3000;
    Theme currentTheme = Theme::Forest;
};
// The list follows the declaration order, and the exact texts expected below depend on that order.
HEXHORDE_JSON_RECORD(Save, level, gold, incomeLevel, powerBag, currentTheme)

struct Spot {
    float x = 0.0f;
    float z = 0.0f;
};
HEXHORDE_JSON_RECORD(Spot, x, z)

struct Stage {
    std::string name = "stage";
    bool boss = false;
    std::vector<Spot> spots;
    // Written as null while empty, so the key is present either way.
    std::optional<std::int64_t> seed;
    // Limits the accepted integers to 0 to 255: 255 survives a round trip and 256 is an out of
    // range error.
    std::uint8_t row = 0;
};
HEXHORDE_JSON_RECORD(Stage, name, boss, spots, seed, row)

struct Grid {
    // Two levels of list, so that an error path has to carry two indices in a row, such as
    // rows[1][1].z.
    std::vector<std::vector<Spot>> rows;
    std::optional<Stage> stage;
};
HEXHORDE_JSON_RECORD(Grid, rows, stage)

}  // namespace

TEST(Json, RecordIsCompactWithKeysInDeclarationOrder) {
    // The enumeration is written as its number, 30, even though it can also be read from a name.
    EXPECT_EQ(engine::toJson(Save{}), R"({"level":0,"gold":0,"incomeLevel":0,"powerBag":3000,"currentTheme":30})");
    Stage stage;
    // Whole floats keep a decimal point in the text, so -2.0f is written as -2.0 and not as -2.
    stage.spots = {{1.5f, -2.0f}, {0.0f, 0.75f}};
    EXPECT_EQ(engine::toJson(stage),
              R"({"name":"stage","boss":false,"spots":[{"x":1.5,"z":-2.0},{"x":0.0,"z":0.75}],"seed":null,"row":0})");
}

TEST(Json, RoundTripKeepsEveryField) {
    Stage out;
    // Holds a two-byte UTF-8 letter and quotes that must be escaped on the way out and unescaped
    // on the way in.
    out.name = "café \"2\"";
    out.boss = true;
    out.spots = {{-1.0f, 49.0f}, {0.1f, 13.3f}};
    // Minus 2 to the power 50 does not fit in 32 bits, so a detour through int would change it.
    out.seed = -(std::int64_t{1} << 50);
    out.row = 255;
    Stage in;
    std::string error;
    ASSERT_TRUE(engine::fromJson(engine::toJson(out), in, error)) << error;
    // Stage has no equality operator, so the two records are compared through their text.
    EXPECT_EQ(engine::toJson(in), engine::toJson(out));
    EXPECT_EQ(in.seed, out.seed);
    ASSERT_EQ(in.spots.size(), 2u);
    EXPECT_EQ(in.spots[1].x, 0.1f);  // floats come back bit for bit
    EXPECT_EQ(in.spots[1].z, 13.3f);
}

TEST(Json, MissingKeysKeepDefaultsAndUnknownKeysAreIgnored) {
    Save save;
    std::string error;
    // The unknown key holds an object with a list inside, so skipping it means skipping a whole
    // nested value and then still finding currentTheme after it.
    ASSERT_TRUE(engine::fromJson(R"({"gold":120,"extra":{"deep":[1,2]},"currentTheme":"Snow"})", save, error)) << error;
    EXPECT_EQ(save.gold, 120);
    EXPECT_EQ(save.level, 0);
    EXPECT_EQ(save.powerBag, 3000);
    EXPECT_EQ(save.currentTheme, Theme::Snow);  // a name where the enumeration offers names
}

TEST(Json, FieldsAreFoundInAnyOrder) {
    // In declaration order, reversed, shuffled among unknown keys, with gaps: the same record.
    const char* texts[] = {
        R"({"level":4,"gold":5,"incomeLevel":6,"powerBag":7,"currentTheme":32})",
        R"({"currentTheme":32,"powerBag":7,"incomeLevel":6,"gold":5,"level":4})",
        R"({"x":0,"gold":5,"currentTheme":32,"y":[],"level":4,"powerBag":7,"incomeLevel":6,"z":{}})",
        R"({"incomeLevel":6,"currentTheme":32,"level":4,"powerBag":7,"gold":5})",
    };
    for (const char* text : texts) {
        // A new record for each text, so that a field the reader missed shows its default and not
        // the value from the text before.
        Save save;
        std::string error;
        ASSERT_TRUE(engine::fromJson(text, save, error)) << text << ": " << error;
        EXPECT_EQ(engine::toJson(save), R"({"level":4,"gold":5,"incomeLevel":6,"powerBag":7,"currentTheme":32})")
            << text;
    }
    Save gaps;
    std::string error;
    ASSERT_TRUE(engine::fromJson(R"({"powerBag":7,"level":4})", gaps, error)) << error;
    // The three keys left out come back as their defaults: gold 0, incomeLevel 0 and currentTheme
    // 30.
    EXPECT_EQ(engine::toJson(gaps), R"({"level":4,"gold":0,"incomeLevel":0,"powerBag":7,"currentTheme":30})");
}

TEST(Json, BadTextOrFieldGivesAnErrorAndLeavesTheRecord) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Two kinds of failure meet here. Text that does not parse is reported against (root), while a
    // value of the wrong kind or size is reported against its field: 3000000000 is valid JSON but
    // more than the 2147483647 a 32-bit int can hold.
    const Case cases[] = {
        {"not json at all", "(root): not valid JSON at line 1 column 2: syntax error"},
        {"{\"level\":1,\n \"gold\": }", "(root): not valid JSON at line 2 column"},
        {"", "(root): not valid JSON"},
        {R"({"gold":1e999})", "(root): not valid JSON: number overflow parsing '1e999'"},
        {R"({"level":-1e400})", "(root): not valid JSON: number overflow parsing '-1e400'"},
        {"[1,2,3]", "(root): expected an object, found array"},
        {R"({"level":"3"})", "level: expected an integer, found string"},
        {R"({"level":1.5})", "level: expected an integer, found number"},
        {R"({"gold":3000000000})", "gold: integer 3000000000 out of range"},
        {R"({"currentTheme":"Lava"})", "currentTheme: unknown name \"Lava\""},
    };
    for (const Case& c : cases) {
        Save save;
        // A value that is neither the default nor in the texts, so both a reset of the record and
        // a partial write would show.
        save.gold = 77;
        std::string error;
        EXPECT_FALSE(engine::fromJson(c.text, save, error)) << c.text;
        // rfind from position 0 can match only at the start, so this is a prefix test. It lets the
        // table leave out the tail of a message, such as the column number in the second case.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << " gave: " << error;
        EXPECT_EQ(save.gold, 77) << c.text;
        // In the second case level is given as 1 before the text breaks, and must still read 0
        // here.
        EXPECT_EQ(save.level, 0) << c.text;
    }

    // Nested fields are named by their path.
    const Case nested[] = {
        {R"({"spots":[{"x":1},{"x":true}]})", "spots[1].x: expected a number, found boolean"},
        {R"({"row":256})", "row: integer 256 out of range"},
        {R"({"boss":1})", "boss: expected a boolean, found number"},
        {R"({"spots":{}})", "spots: expected an array, found object"},
        {R"({"spots":[{"x":1e300}]})", "spots[0].x: number 1e+300 out of range"},
        {R"({"spots":[{"z":-3.5e38}]})", "spots[0].z: number -3.5e+38 out of range"},
    };
    // These messages are compared whole. 1e300 fits a double but not a float, whose largest value
    // is about 3.4e38, so it parses and then fails at its field; 1e999 in the table above does not
    // even fit a double and fails as text.
    for (const Case& c : nested) {
        Stage stage;
        std::string error;
        EXPECT_FALSE(engine::fromJson(c.text, stage, error)) << c.text;
        EXPECT_EQ(error, c.error);
        // In the first case spots[0] reads well before spots[1] fails, yet the good element must
        // not reach the caller's record.
        EXPECT_TRUE(stage.spots.empty());
    }

    // Indices after indices, records inside optionals, and a first field that reads well.
    const Case deep[] = {
        {R"({"rows":[[{"x":1}],[{"x":1},{"z":"a"}]]})", "rows[1][1].z: expected a number, found string"},
        {R"({"rows":[[],{}]})", "rows[1]: expected an array, found object"},
        {R"({"rows":[[{"x":2}]],"stage":{"name":"s","spots":[{"x":0},{"x":true}]}})",
         "stage.spots[1].x: expected a number, found boolean"},
        {R"({"stage":7})", "stage: expected an object, found number"},
        {R"([[1]])", "(root): expected an object, found array"},
    };
    // The path must name the failing place alone: after rows[0] has been read, an error in the
    // second row starts again at rows[1], and after rows is done, one in stage carries no trace of
    // it.
    for (const Case& c : deep) {
        Grid grid;
        std::string error;
        EXPECT_FALSE(engine::fromJson(c.text, grid, error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
}

namespace {

// Same value, same kind of number at every place (== alone takes 1u for 1 and 1.0 for 1), same
// bits of every float, same key order.
void ExpectSameValue(const engine::Json& ours, const engine::Json& theirs, const std::string& text) {
    // ASSERT leaves this function at once on a mismatch, so the code below never reads a value as
    // the wrong kind. In a nested call it leaves just that call, and the siblings are still
    // compared.
    ASSERT_EQ(ours.type(), theirs.type()) << text << " at " << theirs.dump();
    if (ours.is_number_float()) {
        const double a = ours.get<double>();
        const double b = theirs.get<double>();
        // Comparing bytes tells -0.0 from 0.0, which == treats as equal.
        EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << text << ": " << a << " vs " << b;
    } else if (ours.is_object()) {
        // Equal sizes are needed before the walk, because the loop tests only t against its end
        // and o would otherwise run past its own.
        ASSERT_EQ(ours.size(), theirs.size()) << text;
        auto o = ours.begin();
        // Both objects are walked in step, so the same keys in another order fail on the first key
        // that differs.
        for (auto t = theirs.begin(); t != theirs.end(); ++t, ++o) {
            EXPECT_EQ(o.key(), t.key()) << text;
            ExpectSameValue(o.value(), t.value(), text);
        }
    } else if (ours.is_array()) {
        ASSERT_EQ(ours.size(), theirs.size()) << text;
        for (std::size_t i = 0; i < ours.size(); ++i) ExpectSameValue(ours[i], theirs[i], text);
    } else {
        EXPECT_EQ(ours, theirs) << text;
    }
}

}  // namespace

// The numbers sit at edges where a hand-written reader can go wrong. 18446744073709551615 is the
// largest unsigned 64-bit integer, and one more has to become a float. 9007199254740993.0 is 2 to
// the power 53 plus 1, halfway between two doubles, and rounds to the even one, 9007199254740992.
TEST(Json, ParsedValuesAreTheLibrarysOwn) {
    // Kinds of number and their edges, key order, a repeated key (first place, last value) at
    // every depth, escapes, UTF-8 of every length, a byte-order mark, whitespace of each kind.
    const char* texts[] = {
        R"({"b":1,"a":{"z":[1,-2,18446744073709551615,2.5,1e2],"y":{}},"c":[],"d":null})",
        R"({"k":1,"j":2,"k":{"x":1,"x":[true,false]},"j":"two"})",
        R"([{"x":1.0,"y":0,"z":-0.0},[[]],"\u00e9\n",{"":""}])",
        R"("alone")",
        " \t\r\n 42 \n",
        R"({"stages":[{"playerSides":[{"enumPrefab":"A","position":{"x":-2.0,"y":0.0,"z":-0.5}},)"
        R"({"enumPrefab":"B","position":{"x":1,"y":0,"z":2}}],"boss":false}],"length":60})",
        R"([0,-0,9223372036854775807,-9223372036854775808,-9223372036854775809,18446744073709551616])",
        R"([0.1,13.3,-3.5e38,1E-7,2e+3,1.7976931348623157e308,4.9e-324,0.30000000000000004])",
        R"([123456789012345678901234567890.5,1.00000000000000011102230246251565404236316680908203125])",
        R"([9007199254740992.0,9007199254740993.0,1e22,1e23,-8.5e-22,3e-23,0.0000000000000000000001,12345678.9e-5])",
        R"([0.0e-400,1e0000000000000000000000000001,-2.5E+0,17.125e-3,99999999999999999e-10])",
        R"(["\"\\\/\b\f\n\r\t","\u0000\u001f\u007f\u0080\u07ff\u0800\uffff","\ud83d\ude00"])",
        "[\"caf\xc3\xa9\",\"\xe2\x82\xac\",\"\xf0\x9f\x98\x80\",\"\xed\x9f\xbf\",\"\xf4\x8f\xbf\xbf\",\"\x7f\"]",
        "\xef\xbb\xbf{\"bom\":true}",
    };
    for (const char* text : texts) {
        std::string error;
        const std::optional<engine::Json> ours = engine::parseJson(text, error);
        // Has to be an ASSERT, as the next line dereferences the optional.
        ASSERT_TRUE(ours.has_value()) << text << ": " << error;
        // The library's own parse of the same text is the reference, so the table needs no
        // expected values.
        ExpectSameValue(*ours, engine::Json::parse(text), text);
    }
}

TEST(Json, MalformedTextGivesTheLibrarysReasonAndPlace) {
    struct Case {
        // A std::string and not a const char*, because one case has a NUL byte inside the text and
        // is built with its length, 7.
        std::string text;
        const char* error;
    };
    // Columns count from 1 and point at the character where reading stopped: in [1,] the bracket
    // is column 4, and in [01] the 0 is already a whole number, so the 1 at column 3 is the
    // surprise. A number overflow gives no place.
    const Case cases[] = {
        {"[1,]",
         "(root): not valid JSON at line 1 column 4: syntax error while parsing value - unexpected ']'; "
         "expected '[', '{', or a literal"},
        {"{\"a\":1}\n x",
         "(root): not valid JSON at line 2 column 2: syntax error while parsing value - invalid "
         "literal; last read: '1}<U+000A> x'; expected end of input"},
        {"[01]",
         "(root): not valid JSON at line 1 column 3: syntax error while parsing array - unexpected number "
         "literal; expected ']'"},
        {"[\"a\tb\"]",
         "(root): not valid JSON at line 1 column 4: syntax error while parsing value - invalid string: "
         "control character U+0009 (HT) must be escaped to \\u0009 or \\t; last read: '\"a<U+0009>'"},
        {"[\"\xc0\xaf\"]",
         "(root): not valid JSON at line 1 column 3: syntax error while parsing value - invalid "
         "string: ill-formed UTF-8 byte; last read: '\"\xc0'"},
        {"[\"\\ud83d\"]",
         "(root): not valid JSON at line 1 column 9: syntax error while parsing value - invalid "
         "string: surrogate U+D800..U+DBFF must be followed by U+DC00..U+DFFF; last read: "
         "'\"\\ud83d\"'"},
        {std::string("[1,\0 2]", 7), "(root): not valid JSON at line 1 column 4: a NUL byte"},
        {"[1e999]", "(root): not valid JSON: number overflow parsing '1e999'"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(engine::parseJson(c.text, error).has_value()) << c.text;
        // The whole message is compared, the library's wording included, so a change in that
        // wording fails here.
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST(Json, NestingPastTheLimitIsAnErrorWithItsPlace) {
    // Builds depth opening brackets and as many closing ones, so nested(2) is [[]].
    auto nested = [](std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    std::string error;
    // The limit itself is allowed; one level more is refused.
    EXPECT_TRUE(engine::parseJson(nested(engine::kMaxJsonDepth), error).has_value()) << error;
    EXPECT_FALSE(engine::parseJson(nested(engine::kMaxJsonDepth + 1), error).has_value());
    // Fixes the limit at 64 as well: the bracket that goes too deep is the 65th character.
    EXPECT_EQ(error, "(root): nested deeper than 64 levels at line 1 column 65");
    // Deep enough to end the process on a stack overflow if the value were ever built and copied.
    EXPECT_FALSE(engine::parseJson(nested(1000000), error).has_value());
    // Brackets inside strings, escaped quotes included, are text.
    const std::string text = "{\"a\": \"" + std::string(200, '[') + "\\\"" + std::string(200, '{') + "\"}";
    // If the escaped quote were taken as the end of the string, the 200 braces after it would
    // count as levels and the text would be refused.
    EXPECT_TRUE(engine::parseJson(text, error).has_value()) << error;
    EXPECT_FALSE(engine::parseJson("\n" + nested(65), error).has_value());
    EXPECT_EQ(error, "(root): nested deeper than 64 levels at line 2 column 65");
}

TEST(Json, ContentFileErrorsNameFileFieldAndProblem) {
    TempDir dir;
    const std::string good = dir.file("level.json");
    const std::string broken = dir.file("broken.json");
    // The unnamed stream is destroyed at the end of the statement, which writes out and closes the
    // file before it is loaded.
    std::ofstream(good) << R"({"name":"Meadow","spots":[{"x":2,"z":"far"}]})";
    std::ofstream(broken) << "{\"name\": \"x\",,}";

    Stage stage;
    std::string error;
    EXPECT_FALSE(engine::loadJsonFile(good, stage, error));
    EXPECT_EQ(error, good + ": spots[0].z: expected a number, found string");
    // The name Meadow was fine, but the later failure in spots means that none of the file reaches
    // the record.
    EXPECT_EQ(stage.name, "stage");

    EXPECT_FALSE(engine::loadJsonFile(broken, stage, error));
    // Column 14 is the second comma: the brace, the quoted key, the colon, the space, the quoted x
    // and the first comma take the 13 before it.
    EXPECT_EQ(error.rfind(broken + ": (root): not valid JSON at line 1 column 14", 0), 0u) << error;

    const std::string missing = dir.file("missing.json");
    EXPECT_FALSE(engine::loadJsonFile(missing, error).has_value());
    // With no text to read there is no field to name, so (file) stands in its place.
    EXPECT_EQ(error, missing + ": (file): cannot be read");
}

TEST(Json, AMemoParsesEachFileUnderItsFolderOnce) {
    TempDir dir;
    const std::string content = dir.file("content");
    const std::string sibling = dir.file("content-other");  // shares the folder's name as a prefix
    std::filesystem::create_directories(content + "/levels");
    std::filesystem::create_directories(sibling);
    const std::string inside = content + "/levels/level.json";
    const std::string outside = sibling + "/level.json";
    const std::string broken = content + "/broken.json";
    // Replaces the file's content and closes it on return, so that the next load from disk would
    // see the new name.
    const auto write = [](const std::string& file, const std::string& name) {
        std::ofstream(file, std::ios::trunc) << R"({"name":")" << name << R"("})";
    };
    // Reads into a new Stage each time, so the name returned comes from this load; a failed load
    // would give the default, "stage".
    const auto nameOf = [](const std::string& file) {
        Stage stage;
        std::string error;
        EXPECT_TRUE(engine::loadJsonFile(file, stage, error)) << error;
        return stage.name;
    };
    write(inside, "first");
    write(outside, "first");
    std::ofstream(broken) << "{,}";

    std::string error;
    {
        // The folder is given with a trailing slash here, which must not stop paths under it from
        // matching.
        const engine::JsonFileMemo memo(content + "/");
        // One memo at a time: a second one throws while the first is alive, even for the same
        // folder.
        EXPECT_THROW({ const engine::JsonFileMemo second(content); }, std::logic_error);
        EXPECT_EQ(nameOf(inside), "first");
        EXPECT_EQ(nameOf(outside), "first");
        // From here the disk says second, so a load that still gives first must have come from the
        // memo.
        write(inside, "second");
        write(outside, "second");
        // Kept under the folder, whichever way the path is spelled and through either load.
        EXPECT_EQ(nameOf(inside), "first");
        EXPECT_EQ(nameOf(content + "/levels/../levels/./level.json"), "first");
        EXPECT_EQ(nameOf(content + "//levels//level.json"), "first");
        EXPECT_EQ(nameOf(content + "/levels/./level.json"), "first");
        // The load that returns the bare value shares what the record loads above have kept.
        const std::optional<engine::Json> value = engine::loadJsonFile(inside, error);
        ASSERT_TRUE(value.has_value()) << error;
        EXPECT_EQ((*value)["name"], "first");
        // content-other begins with the text content but is a different folder, so its file is
        // read again on each load.
        EXPECT_EQ(nameOf(outside), "second");

        // A failure is not kept: the same line again, and the file once mended loads.
        EXPECT_FALSE(engine::loadJsonFile(broken, error).has_value());
        // Copied because the next load writes into the same string.
        const std::string firstError = error;
        EXPECT_EQ(firstError.rfind(broken + ": (root): not valid JSON", 0), 0u) << firstError;
        Stage stage;
        EXPECT_FALSE(engine::loadJsonFile(broken, stage, error));
        EXPECT_EQ(error, firstError);
        write(broken, "mended");
        EXPECT_EQ(nameOf(broken), "mended");
    }
    EXPECT_EQ(nameOf(inside), "second");  // the memo is gone, and so is what it kept
}

TEST(Json, AMemoKeepsTheRecordReadFromEachOfItsValuesByType) {
    TempDir dir;
    const std::string content = dir.file("content");
    std::filesystem::create_directories(content);
    const std::string inside = content + "/stage.json";
    const std::string outside = dir.file("stage.json");
    const std::string wrong = content + "/wrong.json";
    const auto write = [](const std::string& file, const std::string& text) {
        std::ofstream(file, std::ios::trunc) << text;
    };
    write(inside, R"({"name":"first","x":2.5})");
    write(outside, R"({"name":"first"})");
    write(wrong, R"({"name":3})");

    std::string error;
    {
        const engine::JsonFileMemo memo(content);
        const std::shared_ptr<const Stage> stage = engine::loadJsonRecord<Stage>(inside, error);
        ASSERT_TRUE(stage) << error;
        EXPECT_EQ(stage->name, "first");
        write(inside, R"({"name":"second","x":7})");
        // Compares pointers, so it holds only if the very same record is handed out again.
        EXPECT_EQ(engine::loadJsonRecord<Stage>(inside, error), stage);  // kept, not read again
        // The same value read as another type is that type's own record.
        const std::shared_ptr<const Spot> spot = engine::loadJsonRecord<Spot>(inside, error);
        ASSERT_TRUE(spot) << error;
        // The file now says 7, so 2.5 shows that the new Spot was read from the kept value and not
        // from the disk.
        EXPECT_EQ(spot->x, 2.5f);

        // Values the memo does not keep keep no record: outside its folder, or the caller's own.
        EXPECT_EQ(engine::loadJsonRecord<Stage>(outside, error)->name, "first");
        write(outside, R"({"name":"second"})");
        EXPECT_EQ(engine::loadJsonRecord<Stage>(outside, error)->name, "second");
        // The same Json object is changed in place between the two reads, so a record remembered
        // by the object's address would wrongly give mine again.
        engine::Json own = {{"name", "mine"}};
        EXPECT_EQ(engine::readJsonRecord<Stage>(own, error)->name, "mine");
        own["name"] = "changed";
        EXPECT_EQ(engine::readJsonRecord<Stage>(own, error)->name, "changed");

        // A record that cannot be read is no record, with the line loadJsonFile gives, every time.
        for (int i = 0; i < 2; ++i) {
            // The second round shows that a failed read is not remembered as something different:
            // still no record, and the same line.
            EXPECT_FALSE(engine::loadJsonRecord<Stage>(wrong, error));
            EXPECT_EQ(error, wrong + ": name: expected a string, found number");
        }
    }
    EXPECT_EQ(engine::loadJsonRecord<Stage>(inside, error)->name, "second");  // gone with the memo
}

namespace {

struct Placement {
    // The zeros here are what a partial object keeps: {"z":49} reads as (0, 0, 49).
    engine::Vector3 position{0.0f, 0.0f, 0.0f};
    engine::Vector2 size{1.0f, 1.0f};
};
HEXHORDE_JSON_RECORD(Placement, position, size)

}  // namespace

TEST(Json, VectorsAreObjectsAndReadFromObjectsOrArrays) {
    Placement p;
    p.position = {0.0f, 13.3f, -15.5f};
    EXPECT_EQ(engine::toJson(p), R"({"position":{"x":0.0,"y":13.3,"z":-15.5},"size":{"x":1.0,"y":1.0}})");

    struct Case {
        const char* text;
        bool ok;
        // Compared when ok is true; failing cases leave it empty and are checked by their error.
        engine::Vector3 position;
        const char* error;
    };
    const Case cases[] = {
        {R"({"position":[1,2,3]})", true, {1, 2, 3}, ""},
        {R"({"position":{"z":49}})", true, {0, 0, 49}, ""},  // missing components keep their value
        {R"({"position":[1,2]})", false, {}, "position: expected 3 numbers, found 2"},
        {R"({"position":{"y":"up"}})", false, {}, "position: y: expected a number, found string"},
        {R"({"position":5})", false, {}, "position: expected a vector (object or array), found number"},
    };
    for (const Case& c : cases) {
        Placement in;
        std::string error;
        // The array form needs exactly three numbers for a Vector3, while the object form may
        // leave components out. A bad component is named after the field with a colon, as in
        // position: y.
        EXPECT_EQ(engine::fromJson(c.text, in, error), c.ok) << c.text;
        if (c.ok)
            EXPECT_EQ(in.position, c.position) << c.text;
        else
            EXPECT_EQ(error, c.error);
    }
}
