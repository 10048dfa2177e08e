// The content validator: the shipped folder is clean, and a copy broken in one place is reported
// with the line (file, field, what) that names that place.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/json/Json.h"
#include "game/content/ContentValidator.h"
#include "tests/TempDir.h"

namespace {

namespace fs = std::filesystem;
using engine::Json;

// Used for failure messages only, so a failed check shows everything the validator reported, one
// problem to a line.
std::string Lines(const ContentReport& report) {
    std::string out;
    for (const ContentProblem& p : report.problems) out += "  " + p.line() + "\n";
    return out;
}

/// A copy of the shipped content in a fresh folder, with helpers to break one file.
struct BrokenCopy {
    // As a member, the folder exists before the constructor body copies into it. Each BrokenCopy
    // has its own, so a case can delete or overwrite files without touching the shipped content or
    // another case.
    testing_support::TempDir dir;
    // Copying a folder into an existing one puts its contents directly inside, so relative paths
    // such as levels/level_01.json stay the same as in the shipped folder. A failed copy throws,
    // which fails the test.
    BrokenCopy() { fs::copy(DefaultContentDir(), dir.str(), fs::copy_options::recursive); }
    std::string path(const std::string& rel) const { return dir.str() + "/" + rel; }
    // A function that returns a value cannot use ASSERT, so a file that does not load is recorded
    // as a failure and a null Json is returned in its place.
    Json read(const std::string& rel) const {
        std::string error;
        std::optional<Json> json = engine::loadJsonFile(path(rel), error);
        EXPECT_TRUE(json) << error;
        return json ? *json : Json();
    }
    // Takes raw text rather than Json, so a case can also write something that does not parse.
    void write(const std::string& rel, const std::string& text) const {
        fs::create_directories(fs::path(path(rel)).parent_path());
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before the validator opens the file.
        std::ofstream(path(rel)) << text;
    }
    // The file is parsed, changed in memory and written back whole. Only the data matters to the
    // cases: the layout of the text may differ from the shipped file.
    void edit(const std::string& rel, const std::function<void(Json&)>& change) const {
        Json json = read(rel);
        change(json);
        write(rel, json.dump(2));
    }
};

TEST(ContentValidator, ShippedContentIsClean) {
    // A report without problems would also come from a run that read nothing, so the count is
    // checked as well: 30 + 1 + 3 + 3 + 17 = 54 files at least.
    const ContentReport report = ValidateContent(DefaultContentDir());
    EXPECT_TRUE(report.ok()) << Lines(report);
    // Thirty levels, the line-ups, three unit files, three framework files and every recipe.
    EXPECT_GE(report.filesChecked, 30 + 1 + 3 + 3 + 17);
}

// Each case breaks a fresh copy in one place and looks for one expected line. Other lines may
// appear beside it, since a single edit can upset more than one rule.
TEST(ContentValidator, EachBrokenRuleGivesItsLine) {
    using Edit = std::function<void(const BrokenCopy&)>;
    // The path and the edit are captured by value because the returned function runs later, in the
    // loop at the end, when the arguments of this call are gone.
    auto change = [](const std::string& rel, const std::function<void(Json&)>& f) -> Edit {
        return [rel, f](const BrokenCopy& c) { c.edit(rel, f); };
    };
    const std::string tierOneMessage =
        "must be the tier-1 models in colour order (Blue, Green, Orange, Purple, Red): melee first, ranged from the "
        "fourth";
    struct Case {
        const char* name;
        Edit breakIt;
        std::string line;  ///< the whole expected line, or its start when it ends in "..."
    };
    // The list is built in full from copies before the caller assigns it, so a caller may pass an
    // element of the very array it is about to replace, as the stage cases do.
    auto repeat = [](const Json& item, std::size_t n) {
        Json list = Json::array();
        for (std::size_t i = 0; i < n; ++i) list.push_back(item);
        return list;
    };
    // Most limits are tested one step past the edge, so a limit that moves by one is noticed: 4
    // stages against 3, 61 enemies against 60, factor 11 against 10, 9 decorations against 8, 17
    // line-ups against 16. Rows with 52 stages or a factor of 1000 check values far beyond.
    const std::vector<Case> cases = {
        // What the game can run: beyond these a level freezes the game or never ends.
        {"four stages", change("levels/level_01.json", [&](Json& j) { j["stages"] = repeat(j["stages"][0], 4); }),
         "levels/level_01.json: stages: 4 stages, at most 3"},
        {"fifty-two stages", change("levels/level_01.json", [&](Json& j) { j["stages"] = repeat(j["stages"][0], 52); }),
         "levels/level_01.json: stages: 52 stages, at most 3"},
        {"sixty-one enemies on a stage",
         change("levels/level_01.json",
                [&](Json& j) { j["stages"][0]["enemySides"] = repeat(j["stages"][0]["enemySides"][0], 61); }),
         "levels/level_01.json: stages[0]: 61 enemies (enemySides and boss), at most 60"},
        {"a multiply factor above the limit",
         change("levels/level_01.json", [](Json& j) { j["stages"][0]["cards"][1]["number"] = 11; }),
         "levels/level_01.json: stages[0].cards[1].number: 11 is above 10 for Prefab_Multiple_Card"},
        {"an add card beyond the largest army",
         change("levels/level_01.json",
                [](Json& j) {
                    // 2147483647 is the largest 32-bit int, so the number still reads as an
                    // integer and is refused by the add card's own limit of 60. The multiply card
                    // above has a different limit, 10.
                    j["stages"][0]["cards"][1] = {{"enumPrefab", "Prefab_Add_Card"}, {"number", 2147483647}};
                }),
         "levels/level_01.json: stages[0].cards[1].number: 2147483647 is above 60 for Prefab_Add_Card"},
        {"a bonus factor above the limit", change("levels/level_01.json", [](Json& j) { j["bonusCardInt"] = 1000; }),
         "levels/level_01.json: bonusCardInt: 1000 is above 10 for Prefab_Multiple_Card"},
        {"nine decorations",
         change(
             "levels/level_01.json",
             [&](Json& j) {
                 // The position is given here as an array of three numbers, while the shipped
                 // level's player units are edited further down through an x key.
                 j["stages"][0]["decoratedObj"] = repeat({{"enumPrefab", "Prefab_Sheep"}, {"position", {0, 0, 0}}}, 9);
             }),
         "levels/level_01.json: stages[0].decoratedObj: 9 decorations, at most 8"},
        {"a line-up with more markers than a stage holds",
         change("levels/lineups.json",
                [&](Json& j) {
                    // The reference points into the document, so the change reaches the file. The
                    // marker is copied 61 times, and the expected line ends in "..." because only
                    // its start is compared.
                    Json& team = j["lineUp_s1"][0]["teams"][0];
                    team["enemyPos"] = repeat(team["enemyPos"][0], 61);
                }),
         "levels/lineups.json: lineUp_s1[0].teams: ..."},
        {"seventeen candidate line-ups",
         change("levels/lineups.json", [&](Json& j) { j["lineUp_s2"] = repeat(j["lineUp_s2"][0], 17); }),
         "levels/lineups.json: lineUp_s2: 17 line-ups, at most 16"},
        {"a formation of 201 places",
         change("units/formation.json",
                [](Json& j) {
                    // The shipped formation has 61 places, as the too-small case below shows by
                    // removing index 60 and expecting 60. The loop therefore adds 140, with x from
                    // 161 to 300, and ends at 201. The existing places stay, so units already
                    // standing on them keep their footing.
                    for (int i = static_cast<int>(j["places"].size()); i < 201; ++i)
                        j["places"].push_back({100 + i, 0, 0});
                }),
         "units/formation.json: places: 201 places, at most 200"},
        {"a level number no integer holds", [](const BrokenCopy& c) { c.write("levels/level_99999999999.json", "{}"); },
         "levels/level_99999999999.json: (file): never read: levels are named level_00.json … level_29.json"},
        {"a level nested past the limit",
         [](const BrokenCopy& c) { c.write("levels/level_03.json", std::string(100, '[') + std::string(100, ']')); },
         "levels/level_03.json: (root): nested deeper than 64 levels at line 1 column 65"},
        // Levels: the hand, its size, its cards.
        {"stage without cards",
         change("levels/level_01.json", [](Json& j) { j["stages"][0]["cards"] = Json::array(); }),
         "levels/level_01.json: stages[0].cards: empty: a stage with enemies needs cards, or its fight never starts"},
        {"eight cards",
         change("levels/level_01.json",
                [](Json& j) {
                    // The hand is emptied first, so it holds exactly eight cards whatever the
                    // level ships with. Each is an add card of 1, well within its limit, which
                    // leaves the count as the rule under test.
                    j["stages"][0]["cards"] = Json::array();
                    for (int i = 0; i < 8; ++i)
                        j["stages"][0]["cards"].push_back({{"enumPrefab", "Prefab_Add_Card"}, {"number", 1}});
                }),
         "levels/level_01.json: stages[0].cards: 8 cards, at most 7"},
        {"seven cards on an offer level",
         change("levels/level_01.json",
                [](Json& j) {
                    // Seven cards are allowed on an ordinary level. The flag lowers the limit to
                    // 6, so without this line the hand would pass.
                    j["hasOfferCard"] = true;
                    j["stages"][0]["cards"] = Json::array();
                    for (int i = 0; i < 7; ++i)
                        j["stages"][0]["cards"].push_back({{"enumPrefab", "Prefab_Add_Card"}, {"number", 1}});
                }),
         "levels/level_01.json: stages[0].cards: 7 cards, at most 6 on an offer level"},
        {"a unit model dealt as a card",
         change("levels/level_02.json", [](Json& j) { j["stages"][0]["cards"][0]["enumPrefab"] = "Prefab_Sheep"; }),
         "levels/level_02.json: stages[0].cards[0].enumPrefab: Prefab_Sheep is not a card template"},
        {"an identifier past the catalogue",
         change("levels/level_02.json", [](Json& j) { j["stages"][0]["enemySides"][1]["enumPrefab"] = 99; }),
         "levels/level_02.json: stages[0].enemySides[1].enumPrefab: 99 is not an object template identifier (0..62)"},
        {"an unknown name",
         change("levels/level_02.json",
                [](Json& j) { j["stages"][0]["enemySides"][0]["enumPrefab"] = "Prefab_Dragon"; }),
         "levels/level_02.json: stages[0].enemySides[0].enumPrefab: unknown name \"Prefab_Dragon\""},
        {"colour card with no colour",
         change("levels/level_02.json",
                [](Json& j) {
                    // For a colour card the number is an index from 0 to 4, not an amount, so 5 is
                    // the first value past the end. The whole card is replaced so that template
                    // and number change together.
                    j["stages"][0]["cards"][0] = {{"enumPrefab", "Prefab_Color_Card"}, {"number", 5}};
                }),
         "levels/level_02.json: stages[0].cards[0].number: 5 is not a colour (0 Blue … 4 Red)"},
        {"a field of the wrong type", change("levels/level_02.json", [](Json& j) { j["destroyCastle"] = "yes"; }),
         "levels/level_02.json: destroyCastle: expected a boolean, found string"},
        {"not JSON", [](const BrokenCopy& c) { c.write("levels/level_05.json", "{\"stages\": ["); },
         "levels/level_05.json: (root): ..."},
        {"player unit off its place",
         change("levels/level_01.json", [](Json& j) { j["stages"][0]["playerSides"][0]["position"]["x"] = 0.3; }),
         "levels/level_01.json: stages[0].playerSides[0].position: not on a formation place (a place of "
         "units/formation.json plus (0, 0, -2))"},
        // Levels: the count, castles and bosses.
        {"a level missing", [](const BrokenCopy& c) { fs::remove(c.path("levels/level_29.json")); },
         "levels/level_29.json: (file): missing: the game holds exactly 30 authored levels, without a gap"},
        {"a level too many",
         [](const BrokenCopy& c) { fs::copy_file(c.path("levels/level_28.json"), c.path("levels/level_30.json")); },
         "levels/level_30.json: (file): one level too many: the game holds exactly 30 authored levels"},
        {"cards at the castle",
         change("levels/level_04.json",
                [](Json& j) {
                    // Stage index 2 is the last stage of this castle level, the one that holds the
                    // castle. The add card is valid in itself and is refused for where it stands.
                    j["stages"][2]["cards"].push_back({{"enumPrefab", "Prefab_Add_Card"}, {"number", 1}});
                }),
         "levels/level_04.json: stages[2].cards: the castle's stage deals no cards"},
        {"castle level without its castle",
         change("levels/level_04.json", [](Json& j) { j["stages"][2]["decoratedObj"] = Json::array(); }),
         "levels/level_04.json: stages[2].decoratedObj: a castle level's last stage holds the castle (Prefab_Castle)"},
        {"bosses out of order",
         change("levels/level_19.json",
                [](Json& j) {
                    // The boss is found by name rather than position, and the loop takes
                    // references so the new name is stored in the document. If no entry matched,
                    // nothing would change and the case would fail for want of its line.
                    for (Json& b : j["stages"][0]["boss"])
                        if (b["enumPrefab"] == "Prefab_Boss_Vesk") b["enumPrefab"] = "Prefab_Boss_Pellow";
                }),
         "levels/level_19.json: stages[0].boss: a boss level holds one boss, Prefab_Boss_Vesk"},
        // Unit tables.
        {"enemy kinds swapped", change("units/actors.json", [](Json& j) { std::swap(j["actors"][6], j["actors"][7]); }),
         "units/actors.json: actors[6].actorEvolutionType[0].id: Prefab_Enemy_Type_1, expected Prefab_Enemy_Type_0"},
        {"enemy without power",
         change("units/actors.json",
                [](Json& j) {
                    // Power is the mean of the two numbers: (0 + 1) / 2 is below 1. A damage above
                    // zero is thus not enough by itself.
                    j["actors"][6]["actorEvolutionType"][0]["health"] = 0;
                    j["actors"][6]["actorEvolutionType"][0]["damage"] = 1;
                }),
         "units/actors.json: actors[6].actorEvolutionType[0]: power (health + damage) / 2 is below 1"},
        {"two bosses", change("units/bosses.json", [](Json& j) { j["boss"]["actorEvolutionType"].erase(2); }),
         "units/bosses.json: boss.actorEvolutionType: 2 entries, expected 3 (Brontle, Vesk, Pellow)"},
        {"formation too small", change("units/formation.json", [](Json& j) { j["places"].erase(60); }),
         "units/formation.json: places: 60 places, at least 61 needed (the largest army)"},
        // Generator line-ups.
        {"ranged kinds first",
         change("levels/lineups.json",
                [](Json& j) {
                    // The list must run through the five colours with melee models first and
                    // ranged from the fourth. Swapping indexes 0 and 3 puts a ranged model in
                    // front and a melee one in the ranged part, with the same five models still
                    // present.
                    Json& classes = j["player_LineUp"][0]["teams"][1]["availableClass"];
                    std::swap(classes[0], classes[3]);
                }),
         "levels/lineups.json: player_LineUp[0].teams[1].availableClass: " + tierOneMessage},
        {"four classes",
         change("levels/lineups.json", [](Json& j) { j["player_LineUp"][2]["teams"][0]["availableClass"].erase(4); }),
         "levels/lineups.json: player_LineUp[2].teams[0].availableClass: needs the 5 tier-1 models"},
        {"two player line-ups", change("levels/lineups.json", [](Json& j) { j["player_LineUp"].erase(2); }),
         "levels/lineups.json: player_LineUp: 2 line-ups, at least 3 needed"},
        {"no stage-1 line-up", change("levels/lineups.json", [](Json& j) { j["lineUp_s2"] = Json::array(); }),
         "levels/lineups.json: lineUp_s2: empty"},
        {"marker off the formation",
         change("levels/lineups.json",
                [](Json& j) {
                    // Markers are compared with a formation place moved by (0, 0, -2), so a place
                    // at (100, 0, 0) would match a marker at (100, 0, -2). The marker is replaced
                    // whole, since only its final position counts.
                    j["player_LineUp"][1]["teams"][2]["playerPos"][0] = {0.25, 0, 0};
                }),
         "levels/lineups.json: player_LineUp[1].teams[2].playerPos[0]: not on a formation place (a place of "
         "units/formation.json plus (0, 0, -2))"},
        {"level-20 enemy without power",
         change("levels/lineups.json",
                [](Json& j) {
                    // This enemy sits beside the teams of the line-up and has its own power check.
                    // With both values at zero the power is 0, and the expected line names
                    // maxLvEnemy as a whole, without an entry index.
                    Json& top = j["lineUp_s1"][0]["maxLvEnemy"]["actorEvolutionType"][0];
                    top["health"] = 0;
                    top["damage"] = 0;
                }),
         "levels/lineups.json: lineUp_s1[0].maxLvEnemy: power (health + damage) / 2 below 1"},
        // Sounds, framework settings, screens.
        {"a clip without recipe", [](const BrokenCopy& c) { fs::remove(c.path("sounds/UI_Click.json")); },
         "sounds/UI_Click.json: (file): missing: the game plays this clip"},
        {"a bad recipe", change("sounds/CoinSFX.json", [](Json& j) { j["layers"][0]["wave"] = "kazoo"; }),
         "sounds/CoinSFX.json: layers[0].wave: ..."},
        {"first loading into no scene",
         change("framework/first_loading.json", [](Json& j) { j["sceneName"] = "Nowhere"; }),
         "framework/first_loading.json: sceneName: \"Nowhere\" is not a scene of the game"},
        {"fill rate above one",
         change("framework/sdk_standins.json", [](Json& j) { j["mobileAds"]["fillRate"] = 1.5; }),
         "framework/sdk_standins.json: mobileAds.fillRate: a fill rate lies in [0, 1]"},
        {"unknown ad library", change("framework/nlx_settings.json", [](Json& j) { j["adsLibrary"] = "Nope"; }),
         "framework/nlx_settings.json: adsLibrary: ..."},
        {"a screen that is not an object", [](const BrokenCopy& c) { c.write("ui/UICTest.json", "[1, 2]"); },
         "ui/UICTest.json: (root): expected an object, found array"},
        {"a layout field of the wrong shape",
         change("ui/hud.json", [](Json& j) { j["widgets"]["StartButton"]["size"] = "big"; }),
         "ui/hud.json: widgets.StartButton.size: ..."},
        {"a screen without its layout", [](const BrokenCopy& c) { fs::remove(c.path("ui/win.json")); },
         "ui/win.json: (file): missing"},
        {"a widget the layout leaves out", change("ui/hud.json", [](Json& j) { j["widgets"].erase("StartLabel"); }),
         "ui/hud.json: widgets.StartLabel: missing: this screen's object has no place without an entry"},
        {"a layout entry for no widget",
         change("ui/fail.json", [](Json& j) { j["widgets"]["SkipButton"] = j["widgets"]["SkipLevelButton"]; }),
         "ui/fail.json: widgets.SkipButton: no object of that name on this screen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Created inside the loop so that edits do not pile up: each case starts again from the
        // shipped content.
        BrokenCopy copy;
        c.breakIt(copy);
        const ContentReport report = ValidateContent(copy.dir.str());
        // A trailing "..." asks for a comparison of the start only. The length is tested first
        // because size() is unsigned: for a line of two characters, size() - 3 would wrap to a
        // huge position and compare would throw.
        const bool prefix = c.line.size() > 3 && c.line.compare(c.line.size() - 3, 3, "...") == 0;
        // Only the three dots are cut, so "ui/hud.json: widgets.StartButton.size: ..." still
        // requires the file, the field and the colon with its space.
        const std::string want = prefix ? c.line.substr(0, c.line.size() - 3) : c.line;
        bool found = false;
        // rfind with position 0 can match only at the very start, which makes it a starts-with
        // test. Without "..." the whole line must be equal, so a changed wording fails the case.
        for (const ContentProblem& p : report.problems)
            found = found || (prefix ? p.line().rfind(want, 0) == 0 : p.line() == want);
        // EXPECT lets the later cases run after a failure, and the message prints the full report,
        // where a reworded line is easy to spot.
        EXPECT_TRUE(found) << "expected: " << c.line << "\nreported:\n" << Lines(report);
    }
}

TEST(ContentValidator, AFolderThatIsNotContentIsRefused) {
    testing_support::TempDir empty;
    const ContentReport report = ValidateContent(empty.str());
    // front() on an empty vector is undefined, so the test must stop here if nothing was reported.
    ASSERT_FALSE(report.ok());
    // This also fixes the order of the report: in an empty folder the first problem is the missing
    // actor table.
    EXPECT_EQ(report.problems.front().line(), "units/actors.json: (file): missing") << Lines(report);
    // A folder path that leads nowhere must also come back as a report with problems. An exception
    // out of the validator would fail the test.
    EXPECT_FALSE(ValidateContent(empty.file("nowhere")).ok());
}

}  // namespace
