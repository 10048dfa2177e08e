// Application services: resolution and its hook, switches forwarded to late-attached hooks,
// haptics recorded with their time and passed to a device, and the command line.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/app/App.h"
#include "engine/app/CommandLine.h"
#include "engine/log/Log.h"
#include "engine/scene/World.h"
#include "engine/time/Clock.h"
#include "tests/TempDir.h"

using namespace engine;

TEST(App, ResolutionChangesTheWorldScreenAndReachesTheWindow) {
    World world;
    App& app = world.app();
    EXPECT_EQ(app.screenWidth(), 591);
    EXPECT_EQ(app.screenHeight(), 1280);
    std::vector<std::tuple<int, int, bool>> seen;
    // Attaching does not replay the current size: the list at the end has no 591 x 1280 entry,
    // unlike the multi-touch and sleep hooks, which are told the value already set.
    app.setResolutionHook([&](int w, int h, bool f) { seen.emplace_back(w, h, f); });

    app.setResolution(720, 1280, true);
    EXPECT_EQ(app.screenWidth(), 720);
    EXPECT_TRUE(app.fullscreen());
    app.setResolution(0, 1280, false);  // refused, one error line
    EXPECT_EQ(app.screenWidth(), 720);
    EXPECT_EQ(world.log().errorCount(), 1u);
    app.screenResized(600, 1300);  // from the window: no echo back to it
    EXPECT_EQ(app.screenHeight(), 1300);
    // Three changes were asked for and one reached the hook: the refused width of 0 stopped before
    // it, and 600 x 1300 came from the window side.
    EXPECT_EQ(seen, (std::vector<std::tuple<int, int, bool>>{{720, 1280, true}}));
}

TEST(App, SwitchesReachHooksAttachedBeforeOrAfter) {
    World world;
    App& app = world.app();
    // Both values are set while no hook is attached, so they have to be kept until one arrives.
    app.setMultiTouchEnabled(false);
    app.setSleepTimeout(SleepTimeout::Never);
    std::vector<bool> touch;
    std::vector<SleepTimeout> sleep;
    app.setMultiTouchHook([&](bool on) { touch.push_back(on); });
    app.setSleepHook([&](SleepTimeout s) { sleep.push_back(s); });
    app.setMultiTouchEnabled(true);
    // The false is the kept value handed over on attaching, the true is the later change. The
    // sleep hook sees no change after attaching, so it hears Never once.
    EXPECT_EQ(touch, (std::vector<bool>{false, true}));
    EXPECT_EQ(sleep, (std::vector<SleepTimeout>{SleepTimeout::Never}));
    EXPECT_TRUE(app.multiTouchEnabled());

    app.setTargetFrameRate(60);
    EXPECT_EQ(app.targetFrameRate(), 60);
    // Zero does not leave the earlier 60 in place: it reads back as -1.
    app.setTargetFrameRate(0);
    EXPECT_EQ(app.targetFrameRate(), -1);
    EXPECT_TRUE(app.internetReachable());
    app.setInternetReachable(false);
    EXPECT_FALSE(app.internetReachable());
}

TEST(App, ConfigFlagsAndDataPath) {
    // Declared before the world so that it outlives the world whose data path it names.
    testing_support::TempDir dir;
    WorldConfig config;
    config.developmentBuild = true;
    config.dataDir = dir.str();
    config.screenWidth = 1080;
    config.screenHeight = 2340;
    World world(config);
    EXPECT_TRUE(world.app().isDevelopmentBuild());
    EXPECT_EQ(world.app().persistentDataPath(), dir.str());
    EXPECT_EQ(world.app().screenWidth(), 1080);
    // The counter-check: a world built without a config has the flag off.
    EXPECT_FALSE(World().app().isDevelopmentBuild());
}

TEST(App, HapticsAreRecordedWithTimeAndReachTheDevice) {
    World world;
    App& app = world.app();
    std::vector<HapticKind> device;
    app.lightImpact();  // before a device: recorded only
    app.setHapticDevice([&](HapticKind k) { device.push_back(k); });
    // Moves the clock between the calls, so the first record keeps 0.0 and the next carries 0.5,
    // which float and double both hold exactly.
    world.tick(0.5f);
    app.vibrate();
    app.lightImpact();

    EXPECT_EQ(app.vibrationCount(), 1u);
    // The count includes the impact made before the device was attached, while the device list has
    // only one: earlier haptics are not replayed to it.
    EXPECT_EQ(app.lightImpactCount(), 2u);
    EXPECT_EQ(device, (std::vector<HapticKind>{HapticKind::DefaultVibration, HapticKind::LightImpact}));
    ASSERT_EQ(app.hapticEvents().size(), 3u);
    EXPECT_EQ(app.hapticEvents()[0].kind, HapticKind::LightImpact);
    EXPECT_DOUBLE_EQ(app.hapticEvents()[0].time, 0.0);
    EXPECT_DOUBLE_EQ(app.hapticEvents()[1].time, 0.5);
}

TEST(CommandLine, ParsesEveryOption) {
    std::string error;
    // Mixes both spellings, the value as the next argument and the value after an equals sign.
    const auto line = parseCommandLine({"--headless", "--frames", "120", "--seconds=2.5", "--seed", "42", "--data-dir",
                                        "/tmp/d", "--content=/tmp/c", "--msaa", "4"},
                                       error);
    ASSERT_TRUE(line) << error;
    EXPECT_TRUE(line->headless);
    EXPECT_EQ(line->frames, 120u);
    EXPECT_EQ(line->seconds, 2.5);
    EXPECT_EQ(line->seed, 42u);
    EXPECT_EQ(line->dataDir, "/tmp/d");
    EXPECT_EQ(line->contentDir, "/tmp/c");
    EXPECT_EQ(line->multisampling, 4);
    EXPECT_EQ(parseCommandLine({"--msaa=0"}, error)->multisampling, 0);
    EXPECT_FALSE(parseCommandLine({}, error)->multisampling);  // the window's default
    EXPECT_FALSE(line->help);
    EXPECT_FALSE(line->version);
    EXPECT_TRUE(parseCommandLine({"--help"}, error)->help);
    EXPECT_TRUE(parseCommandLine({"--version"}, error)->version);
}

TEST(CommandLine, BadArgumentsGiveOneLineNamingThem) {
    // A number must use up its whole text, so 10x does not pass as 10. A switch takes no value, so
    // --headless=1 is quoted whole as an unknown option.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--frames"}, "--frames: missing value"},
        {{"--frames", "10x"}, "--frames: \"10x\" is not a positive whole number"},
        {{"--frames", "0"}, "--frames: \"0\" is not a positive whole number"},
        {{"--frames", "-5"}, "--frames: \"-5\" is not a positive whole number"},
        {{"--seconds", "nan"}, "--seconds: \"nan\" is not a positive number of seconds"},
        {{"--seed", "abc"}, "--seed: \"abc\" is not a whole number"},
        {{"--data-dir="}, "--data-dir: empty folder name"},
        {{"--msaa", "3"}, "--msaa: \"3\" is not 0, 2 or 4 samples"},
        {{"--msaa", "-4"}, "--msaa: \"-4\" is not 0, 2 or 4 samples"},
        {{"--fast"}, "unknown option \"--fast\""},
        {{"--headless=1"}, "unknown option \"--headless=1\""},
        {{"--version=2"}, "unknown option \"--version=2\""},
    };
    for (const auto& [args, expected] : cases) {
        // Fresh for each case, so a message left from the case before cannot satisfy the
        // comparison.
        std::string error;
        EXPECT_FALSE(parseCommandLine(args, error)) << expected;
        EXPECT_EQ(error, expected);
    }
}

TEST(CommandLine, DefaultDataFolderFollowsTheEnvironment) {
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    // Copied into strings because setenv may invalidate what getenv returned. After this the old
    // pointer only tells whether the variable was set at all, which an empty string could not.
    const std::string savedXdg = oldXdg ? oldXdg : "";
    const std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("XDG_DATA_HOME", "/x/data", 1);
    setenv("HOME", "/home/p", 1);
    EXPECT_EQ(defaultDataDir(), "/x/data/hexhorde");
    // An empty variable must count as unset: both this case and the unsetenv below fall back to
    // .local/share under HOME.
    setenv("XDG_DATA_HOME", "", 1);
    EXPECT_EQ(defaultDataDir(), "/home/p/.local/share/hexhorde");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(defaultDataDir(), "/home/p/.local/share/hexhorde");
    // The checks above are EXPECT, not ASSERT, so a failure still gets here and later tests see
    // the old value. If the variable was unset before, the unsetenv above has already restored
    // that.
    if (oldXdg) setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    setenv("HOME", savedHome.c_str(), 1);
}
