// The shipped screen layout files against the code that reads screens by object name: the
// autoplay bot presses widgets it finds by name, and so do the screen tests. A name that the
// file lost or renamed would leave the widget unplaced and the look-up pressing nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "game/ui/ScreenLayout.h"

TEST(ScreenLayoutFiles, EveryWidgetLookedUpByNameHasAnEntry) {
    const struct {
        const char* file;
        std::vector<const char*> names;
    } screens[] = {
        {kHudLayoutFile,
         {// the bot
          "StartPanel", "StartButton", "Upgrade1Button", "Upgrade2Button", "RetryButton", "NewCardPanel",
          "NewCardCloseButton", "OfferCardPanel", "OfferCloseButton", "SettingPanel", "SettingCloseButton",
          "CataloguePanel", "CatalogueCloseButton", "DescCloseButton",
          // the screen tests
          "GamePanel", "InGameHiding", "TutPanel", "Notification", "CheatLevelPanel", "DescPanel", "StartLabel",
          "SettingButton", "CatalogueButton", "CatalogueCard_0", "BonusCardButton", "OfferGetButton", "SoundButton",
          "SoundOn", "SoundOff", "VibrationButton", "Upgrade1Ads", "Upgrade2Ads", "Upgrade2Coin", "LevelText",
          "GoldPill", "ProgressBar", "Hand", "Cards", "SpawnPoint", "ControlPoint"}},
        {kWinLayoutFile, {"NoThankButton", "RewardButton", "Popup"}},
        {kFailLayoutFile, {"NoThankButton", "SkipLevelButton", "Popup"}},
    };
    for (const auto& screen : screens) {
        SCOPED_TRACE(screen.file);
        engine::Log log;
        ScreenLayout layout;
        EXPECT_TRUE(layout.loadFile(std::string(HEXHORDE_CONTENT_DIR) + "/" + screen.file, log));
        EXPECT_EQ(log.errorCount(), 0u);
        for (const char* name : screen.names) EXPECT_NE(layout.find(name), nullptr) << name;
    }
}
