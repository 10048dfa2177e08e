// Every loader of the player record, the framework's settings, the stand-in settings, the screen
// layouts and the sound mix meets the same hostile texts: broken syntax, numbers no double or
// field holds, nesting a million deep, values of the wrong kind. None may throw; each gives one
// line naming the file (or key), the field and the problem, and leaves something the game plays.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/scene/World.h"
#include "engine/scene/WorldConfig.h"
#include "game/Game.h"
#include "game/core/PlayerDataCheck.h"
#include "game/framework/FrameworkContent.h"
#include "game/framework/NLXSettingConfig.h"
#include "game/ui/ScreenLayout.h"
#include "game/ui/SoundManager.h"
#include "tests/TempDir.h"

namespace {

using testing_support::TempDir;

// Feeds bad texts to a table of loaders and judges each by the lines it leaves in an engine::Log.
// Each Loader adapter hides how its loader takes input and reports: the player record is read
// straight from the text, the others from a file written into a TempDir, and their problems all
// end up in the log passed in. The first test crosses every loader with every text and asks for at
// least one short error. The second looks a loader up by name and asks for exactly one error with
// the given words, so a new loader joins the first test at once but needs its own rows in the
// second.
void Write(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The temporary stream closes at the end of this statement, so the loader that opens the path
    // next finds the whole text. Binary mode keeps control bytes and zeros as given.
    std::ofstream(path, std::ios::binary) << text;
}

/// One loader: reads `text` as its file and writes its lines to `log`.
struct Loader {
    // Also the key by which the second test's rows pick their loader, so renaming one here means
    // renaming it in those rows.
    const char* name;
    std::function<void(const TempDir& dir, const std::string& text, engine::Log& log)> load;
};

// The list is built on the first call and lives until the program ends, so pointers to its entries
// stay valid between calls.
const std::vector<Loader>& Loaders() {
    static const std::vector<Loader> loaders = {
        {"player record",
         [](const TempDir&, const std::string& text, engine::Log& log) {
             const PlayerDataReading read = ReadPlayerData(text);
             if (read.damaged || read.unreadable) log.error("gamedata: " + read.error);
             // Only fixes marked wrong count as errors; a fix without that mark leaves no line
             // here.
             for (const auto& fix : read.fixes)
                 if (fix.wrong) log.error("gamedata: " + fix.line);
             // Checked whatever the text was, so even a damaged or unreadable one must yield a
             // record within its ranges.
             EXPECT_TRUE(PlayerDataRangeProblems(read.record).empty());
         }},
        {"framework settings",
         [](const TempDir& dir, const std::string& text, engine::Log& log) {
             const std::string file = dir.file("nlx_settings.json");
             Write(file, text);
             std::string error;
             const NLX::NLXSettingConfig config = NLX::NLXSettingConfig::FromFile(file, error);
             // FromFile reports through this string alone, and an empty one means the settings
             // were accepted.
             if (!error.empty()) {
                 log.error(error);
                 EXPECT_FALSE(config.enableAds) << "bad settings fall back to ads off";
             }
         }},
        {"stand-in settings",
         [](const TempDir& dir, const std::string& text, engine::Log& log) {
             Write(dir.file("content/framework/sdk_standins.json"), text);
             engine::WorldConfig config;
             config.contentDir = dir.file("content");
             // The loader is given only the world, so the file must be in place and contentDir
             // must point at its folder before the load.
             engine::World world(config);
             NLX::LoadStandInSettings(world);
             // The world writes to its own log; copying the severity along with the text lets the
             // caller's errorCount see the errors.
             for (const auto& line : world.log().lines()) log.write(line.severity, line.text);
         }},
        {"screen layout",
         [](const TempDir& dir, const std::string& text, engine::Log& log) {
             const std::string file = dir.file("hud.json");
             Write(file, text);
             ScreenLayout layout;
             layout.loadFile(file, log);
         }},
        {"sound mix",
         [](const TempDir& dir, const std::string& text, engine::Log& log) {
             const std::string file = dir.file("sound.json");
             Write(file, text);
             engine::World world;
             RegisterGame(world);
             SoundManager* sound = SoundManager::Instance(world);
             // Drops whatever the registration and the manager's creation logged, so that only
             // lines from LoadMix count towards the totals checked later.
             world.log().clear();
             sound->LoadMix(file);
             for (const auto& line : world.log().lines()) log.write(line.severity, line.text);
         }},
    };
    return loaders;
}

// Nested(2) gives "[[]]": the brackets balance, so depth is the only thing wrong with the syntax.
std::string Nested(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

}  // namespace

TEST(HostileTexts, EveryLoaderGivesOneLinePerProblemAndNeverThrows) {
    // A text added here must be an error for all five loaders, not just for one. The padded text
    // is built with a count because a plain literal turned into a string would stop at its first
    // zero byte.
    const std::vector<std::pair<const char*, std::string>> texts = {
        {"empty", ""},
        {"cut short", "{\"level\":"},
        {"not JSON", "\x01\xff garbage"},
        {"a number no double holds", "1e999"},
        {"a field no double holds", R"({"level":1e999,"widgets":{},"enableAds":-1e999})"},
        {"a million brackets deep", Nested(1000000)},
        {"deep inside a field", "{\"widgets\":" + Nested(20000) + "}"},
        {"an array", "[1,2,3]"},
        {"a string", "\"text\""},
        {"null", "null"},
        {"a torn write's padding", std::string("{}") + std::string(8, '\0')},
    };
    for (const Loader& loader : Loaders()) {
        for (const auto& [what, text] : texts) {
            SCOPED_TRACE(std::string(loader.name) + ": " + what);
            TempDir dir;
            engine::Log log;
            EXPECT_NO_THROW(loader.load(dir, text, log));
            // At least one rather than exactly one, since a single text may break several fields.
            EXPECT_GE(log.errorCount(), 1u);
            for (const auto& line : log.lines()) {
                EXPECT_EQ(line.text.find('\n'), std::string::npos) << line.text;
                // Keeps a loader from echoing its input: the deepest text alone is 2,000,000
                // characters long.
                EXPECT_LT(line.text.size(), 400u) << "one readable line";
            }
        }
    }
}

TEST(HostileTexts, AFieldOfTheWrongKindOrRangeIsNamed) {
    // Several numbers sit just past a type's limit: 4294967296 is 2^32, 18446744073709551615 is
    // 2^64 - 1, 3000000000 is above the signed 32-bit maximum of 2147483647, and 1e39 fits a
    // double but not a float.
    const struct {
        const char* loader;
        std::string text;
        const char* named;  ///< the field and the problem as the line must name them
    } cases[] = {
        {"player record", R"({"gold":"lots"})", "gold: expected a whole number, found string"},
        {"player record", R"({"powerLevel":-1e300})", "powerLevel: expected a whole number"},
        {"player record", R"({"incomeLevel":18446744073709551615})",
         "incomeLevel: 18446744073709551615 is beyond the 32-bit range"},
        {"framework settings", R"({"enableAds":"yes"})", "enableAds: expected a boolean, found string"},
        {"framework settings", R"({"adType":4294967296})", "adType: integer 4294967296 out of range"},
        {"framework settings", R"({"debugLogLevel":["Debug",{}]})",
         "debugLogLevel: expected a number, a name or a list"},
        {"framework settings", R"({"bannerPosition":"SIDE"})", "bannerPosition: unknown name \"SIDE\""},
        {"framework settings", R"({"maxAppId":12})", "maxAppId: expected a string, found number"},
        {"stand-in settings", R"({"analytics":{"dependencyCheckMs":1e300}})",
         "analytics.dependencyCheckMs: number 1e+300 out of range"},
        {"stand-in settings", R"({"mobileAds":{"loadFailures":3000000000}})",
         "mobileAds.loadFailures: integer 3000000000 out of range"},
        {"screen layout", R"({"widgets":{"Panel":{"size":[1e300,1]}}})", "widgets.Panel.size: expected [x, y] numbers"},
        {"screen layout", R"({"widgets":{"Panel":{"fontSize":1e39}}})",
         "widgets.Panel.fontSize: expected a number above 0"},
        {"screen layout", R"({"widgets":{"Panel":{"anchor":[0,0,1e300,1]}}})",
         "widgets.Panel.anchor: expected a preset name"},
        {"screen layout", R"({"widgets":[]})", "widgets: expected an object of named entries"},
        {"sound mix", R"({"Win_SFX":{"volume":1e300}})", "Win_SFX.volume: expected a number from 0 to 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.loader) + ": " + c.text);
        const Loader* loader = nullptr;
        for (const Loader& l : Loaders())
            if (std::string(l.name) == c.loader) loader = &l;
        // A row with a misspelt loader name leaves the pointer null; the assertion ends the test
        // before it is dereferenced.
        ASSERT_NE(loader, nullptr);
        TempDir dir;
        engine::Log log;
        EXPECT_NO_THROW(loader->load(dir, c.text, log));
        // Each text breaks one field, so a second error would mean the same problem was reported
        // twice.
        EXPECT_EQ(log.errorCount(), 1u);
        EXPECT_TRUE(log.contains(c.named));
    }
}
