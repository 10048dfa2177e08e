// The gameplay HUD on the booted game: the start panel's texts, upgrades and progress, the
// developer panel, the switches, notifications and the layout rules of the built screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "engine/anim/LegacyAnimation.h"
#include "engine/app/App.h"
#include "engine/audio/Audio.h"
#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/scene/FindObjects.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Widgets.h"
#include "game/core/GameManager.h"
#include "game/ui/HudTemplate.h"
#include "game/ui/LoadingCanvas.h"
#include "game/ui/ScreenLayout.h"
#include "game/ui/SoundManager.h"
#include "game/units/ActorSpawner.h"
#include "game/units/BossBase.h"
#include "game/units/PlayerSide.h"
#include "game/units/PlayerSideManager.h"
#include "tests/TempDir.h"
#include "tests/game/ui/HudFixture.h"

using hudtest::HudWorld;
using hudtest::Record;

// Walks the price table across its three growth rates. Up to level 19 a price is about 1.4 times
// the one before (50, 70, 98), from 20 to 59 it grows by about 3% a level (21984, 22644), and from
// 60 by about 1% (69625 to 70321). The expected price at 20 is lower than at 19, so prices don't
// rise at the first join. The levels on both sides of each join are listed, which makes a shifted
// boundary show up as a wrong price.
TEST(HudUpgradeCost, FollowsTheThreeSegmentCurve) {
    const std::pair<int, int> cases[] = {
        {0, 50},     {1, 70},     {2, 98},     {3, 137},    {4, 192},      {5, 269},
        {9, 1033},   {10, 1446},  {18, 21344}, {19, 29882}, {20, 21984},   {21, 22644},
        {30, 29545}, {56, 63716}, {59, 69625}, {60, 70321}, {100, 104698},
    };
    for (const auto& [level, cost] : cases) EXPECT_EQ(GamePlayCanvas::ComputeUpgradeGold(level), cost) << level;
    // Endless upgrades stop at the largest price instead of overflowing.
    EXPECT_EQ(GamePlayCanvas::ComputeUpgradeGold(100000), 2147483647);
}

// Boots one world per record and compares the start panel with it. The stored level counts from
// zero, so 13 reads "Level 14". The marks count the position within the current ten levels: 13
// lights 4, and 29 lights all 10. The last-boss picture trails the next one by one boss, except at
// bossLevel 0, where both show the first boss.
TEST(HudStartPanel, ShowsLevelGoldAndTheTenLevelProgress) {
    struct Case {
        int level;
        int bossLevel;
        const char* levelText;
        int doneMarks;
        const char* lastBoss;
        const char* nextBoss;
    } cases[] = {
        {0, 0, "Level 1", 1, "boss_brontle", "boss_brontle"},
        {13, 1, "Level 14", 4, "boss_brontle", "boss_vesk"},
        {29, 2, "Level 30", 10, "boss_vesk", "boss_pellow"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        PlayerData r = Record(c.level, 1234);
        // The boss count is a record field of its own, so each case sets it next to the level
        // instead of relying on one following from the other.
        r.bossLevel = c.bossLevel;
        HudWorld h(r);
        EXPECT_EQ(h.hud->levelTxt->text(), c.levelText);
        EXPECT_EQ(h.hud->goldTxt->text(), "1234");
        // A fatal check, because the loop below indexes ten marks and would read past the end of a
        // shorter list.
        ASSERT_EQ(h.hud->progress_imgs.size(), 10u);
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(h.hud->progress_imgs[static_cast<std::size_t>(i)]->sprite().name,
                      i < c.doneMarks ? "progress_done" : "progress_todo")
                << "mark " << i;
        EXPECT_EQ(h.hud->last_boss_img->sprite().name, c.lastBoss);
        EXPECT_EQ(h.hud->next_boss_img->sprite().name, c.nextBoss);
        EXPECT_TRUE(h.shown("StartButton"));
        EXPECT_FALSE(h.shown("GamePanel"));
        EXPECT_FALSE(h.shown("CheatLevelPanel")) << "only developer set-ups show it";
    }
}

// Both upgrades start at a price of 50, so 60 gold covers either one but not both. Buying income
// leaves 10, which is too little for either next price, 70 or 50.
TEST(HudUpgrades, SixtyGoldBuysIncomeOnceAndTurnsPowerIntoAnAdButton) {
    HudWorld h(Record(3, 60));
    GamePlayCanvas& hud = *h.hud;
    for (const char* coin : {"Upgrade1Coin", "Upgrade2Coin"}) EXPECT_TRUE(h.shown(coin)) << coin;
    EXPECT_EQ(hud.upg1_gold_require_text->text(), "50");
    EXPECT_EQ(hud.upg2_gold_require_text->text(), "50");

    h.press("Upgrade1Button");
    EXPECT_EQ(h.data().gold, 10);
    EXPECT_EQ(h.data().incomeLevel, 1);
    EXPECT_EQ(hud.goldTxt->text(), "10");
    EXPECT_EQ(hud.upg1_lv_text->text(), "Level 2");
    EXPECT_EQ(hud.upg1_gold_require_text->text(), "70");
    // Nobody pressed the power button. It changes because the income purchase took the shared gold
    // below its price of 50, so one purchase has to refresh both buttons. It stays pressable,
    // since an ad can still pay for it.
    EXPECT_TRUE(h.shown("Upgrade2Ads"));
    EXPECT_FALSE(h.shown("Upgrade2Coin"));
    EXPECT_TRUE(hud.upg2_btn->isInteractable());
}

// Gold that arrives while the start panel shows (a reward paid after the reload) must turn an ad
// button into a purchase at once, and gold that leaves must turn it back.
TEST(HudUpgrades, GoldArrivingOnTheStartPanelRefreshesBothButtons) {
    PlayerData record = Record(3, 0);
    // Giving the two upgrades different prices, 70 for income and 50 for power, shows that each
    // button is judged against its own price.
    record.incomeLevel = 1;  // costs 70
    HudWorld h(record);
    GamePlayCanvas& hud = *h.hud;
    ASSERT_TRUE(h.shown("Upgrade1Ads"));
    ASSERT_TRUE(h.shown("Upgrade2Ads"));

    // 145 covers either price. After income takes 70, the 75 left no longer reaches the next
    // income price of 98.
    DataManager::Instance(h.w)->ChangeGold(145);
    // The gold is changed through the data manager and not by a HUD button, so a frame is run
    // before the buttons are read.
    h.w.tick(hudtest::kFrame);
    for (const char* coin : {"Upgrade1Coin", "Upgrade2Coin"}) EXPECT_TRUE(h.shown(coin)) << coin;
    for (const char* ads : {"Upgrade1Ads", "Upgrade2Ads"}) EXPECT_FALSE(h.shown(ads)) << ads;
    h.press("Upgrade1Button");
    EXPECT_EQ(h.data().gold, 75) << "the income button spends gold instead of playing an ad";
    EXPECT_EQ(h.data().incomeLevel, 2);
    EXPECT_EQ(hud.upg1_gold_require_text->text(), "98");

    DataManager::Instance(h.w)->ChangeGold(-40);  // 35 left: neither 98 nor 50 is affordable
    h.w.tick(hudtest::kFrame);
    EXPECT_TRUE(h.shown("Upgrade1Ads"));
    EXPECT_TRUE(h.shown("Upgrade2Ads"));
}

// The new-card popup names the unlocked card and shows the value its catalogue entry shows, so
// the player is not left with a bare picture.
TEST(HudNewCard, ThePopupNamesTheCardAndShowsItsValue) {
    struct Case {
        const char* picture;
        const char* name;
        const char* value;
    };
    const Case cases[] = {
        {"card_multiply", "Multiply", "x3"}, {"card_add", "Add", "+5"},           {"card_transform", "Transform", ""},
        {"card_action", "Lightning", ""},    {"card_color_purple", "Colour", ""}, {"", "", ""},
    };
    // One HUD serves all the rows, so their order matters: text left over from an earlier card
    // would show. The "+5" of card_add must be gone when card_transform is set up, and "Colour"
    // must be gone at the empty row.
    HudWorld h(Record(3));
    GamePlayCanvas& hud = *h.hud;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        hud.SetupUnlockCard(c.picture);
        EXPECT_EQ(hud.newCard_img->sprite().name, c.picture);
        EXPECT_EQ(hud.newCard_name->text(), c.name);
        EXPECT_EQ(hud.newCard_value->text(), c.value);
    }
    // The loop ended on the empty card, so a card with both a name and a value is set up again
    // before the popup opens.
    hud.SetupUnlockCard("card_add");
    hud.Show_Popup_NewCard();
    h.w.tick(hudtest::kFrame);
    EXPECT_TRUE(h.shown("NewCardName"));
    EXPECT_TRUE(h.shown("NewCardValue"));
}

// Only the first of two quick presses may count. The first costs 50 (1000 to 950), the second
// changes nothing, and a third press after the lock costs the level 1 price of 70 (950 to 880).
TEST(HudUpgrades, TwoTapsWithinTheLockBuyOnce) {
    HudWorld h(Record(3, 1000));
    h.press("Upgrade1Button");
    h.press("Upgrade1Button");  // 2 frames later: still inside the 0.2 s lock
    EXPECT_EQ(h.data().incomeLevel, 1);
    EXPECT_EQ(h.data().gold, 950);
    // 0.25 s outlasts the 0.2 s lock, so the next press is a fresh purchase.
    h.run(0.25f);
    h.press("Upgrade1Button");
    EXPECT_EQ(h.data().incomeLevel, 2);
    EXPECT_EQ(h.data().gold, 880);
}

// With no gold both buttons offer an ad, and one watched ad uses up the offer for both until the
// panel is opened again.
TEST(HudUpgrades, OneRewardedUpgradePerStartPanelVisit) {
    engine::WorldConfig config = hudtest::Config();
    config.developmentBuild = true;  // rewarded videos answer at once
    HudWorld h(Record(3, 0), config);
    GamePlayCanvas& hud = *h.hud;
    EXPECT_TRUE(h.shown("Upgrade1Ads"));
    h.press("Upgrade1Button");
    // The reward is awaited rather than expected in the frame of the press. The check is fatal
    // because the rest of the test describes the state after the reward.
    ASSERT_TRUE(h.runUntil([&] { return h.data().incomeLevel == 1; }, 8.0f));
    EXPECT_EQ(h.data().gold, 0) << "an ad costs no gold";
    EXPECT_TRUE(hud.hasWatchedAds);
    for (auto* btn : {hud.upg1_btn, hud.upg2_btn}) EXPECT_FALSE(btn->isInteractable());
    // Gold is still 0 here, so the coin look does not mean the upgrade is affordable. Once the ad
    // is spent the button drops its ad look and is disabled as well.
    EXPECT_TRUE(h.shown("Upgrade2Coin"));
    EXPECT_FALSE(h.shown("Upgrade2Ads"));

    // The reference taken before the reopen is read again afterwards, so the test counts on the
    // same HUD object being reused, with its ad flag cleared. As gold is still 0, the power button
    // goes back to offering an ad.
    h.reopen();
    EXPECT_FALSE(hud.hasWatchedAds);
    EXPECT_TRUE(hud.upg2_btn->isInteractable());
    EXPECT_TRUE(h.shown("Upgrade2Ads"));
}

// Compares a unit already on the field before and after one power upgrade. Health rises by 5 in
// each case, while damage depends on the level and on the route: buying from 10 adds none, buying
// from 11 adds 1, and the reward that goes from 10 to 11 adds 1. Merging the two routes would
// break one of these rows.
TEST(HudUpgrades, PowerAddsDamageOnlyBeyondTheTenthUpgrade) {
    struct Case {
        const char* name;
        int powerLevel;
        int gold;
        bool rewarded;
        int addedDamage;
    } cases[] = {
        {"bought from 11", 11, 1000000, false, 1},
        {"bought from 10", 10, 1000000, false, 0},
        {"rewarded from 10 to 11", 10, 0, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::WorldConfig config = hudtest::Config();
        config.developmentBuild = true;
        PlayerData r = Record(3, c.gold);
        r.powerLevel = c.powerLevel;
        HudWorld h(r, config);
        auto& army = ActorSpawner::Instance(h.w)->playerSideManager->playerSides;
        // Guards the front() call below, which is undefined on an empty list.
        ASSERT_FALSE(army.empty());
        PlayerSide* unit = army.front().get();
        // Both values are read before the upgrade because the test checks the gain, not the unit's
        // absolute strength.
        const int damage = unit->damage;
        const int health = unit->health;
        if (c.rewarded)
            h.hud->Reward_Upgrade_Btn(false);
        else
            h.hud->UpgradePower();
        // One wait serves both routes. The stats are compared only after the stored power level
        // has moved, so a late reward can't be mistaken for a missing gain.
        ASSERT_TRUE(h.runUntil([&] { return h.data().powerLevel == c.powerLevel + 1; }, 8.0f));
        EXPECT_EQ(unit->damage, damage + c.addedDamage);
        EXPECT_EQ(unit->health, health + 5);
    }
}

// Each case starts at level 7 with 500 gold. The level field replaces the level and is held
// between 0 and 29, so 45 becomes 29 and -3 becomes 0. The gold field is added to the total, so
// -100 leaves 400. An empty field changes nothing and still lets the reload go ahead.
TEST(HudDeveloperPanel, ClampsTheLevelAddsGoldAndReloads) {
    struct Case {
        const char* level;
        const char* gold;
        int wantLevel;
        int wantGold;
        bool reloads;
    } cases[] = {
        {"45", "", 29, 500, true},
        {"", "-100", 7, 400, true},
        {"-3", "", 0, 500, true},     // a negative level never reaches the level builder
        {"12", "-", 12, 500, false},  // stops at the bad field; the level already changed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.level) + " / " + c.gold);
        HudWorld h(Record(7, 500));
        h.hud->levelCheat_if->setText(c.level);
        h.hud->goldCheat_if->setText(c.gold);
        h.hud->Btn_CheatLevel();
        EXPECT_EQ(h.data().level, c.wantLevel);
        EXPECT_EQ(h.data().gold, c.wantGold);
        // The HUD's open state, read straight after the call, tells whether a reload began: a
        // reload has closed it by then, while a rejected field leaves it open.
        EXPECT_EQ(!UIManager::Instance(h.w)->IsOpenedUI(UIID::UICGamePlay), c.reloads);
        if (c.reloads) {
            // The new level loads and the HUD comes back with it.
            EXPECT_TRUE(h.runUntil([&] { return UIManager::Instance(h.w)->IsOpenedUI(UIID::UICGamePlay); }, 6.0f));
            // Reads the label after the reload to show that the rebuilt HUD uses the clamped
            // level: typing 45 ends as "Level 30".
            EXPECT_EQ(h.hud->levelTxt->text(), "Level " + std::to_string(c.wantLevel + 1));
        }
    }
}

// Runs two worlds one after the other on the same directory. The directory is declared outside the
// inner block so that it outlives the first world, and the block ends that world before the second
// one reads what it stored.
TEST(HudSettings, SwitchesDefaultToOnAndPersistAcrossRuns) {
    testing_support::TempDir dir;
    {
        HudWorld h(Record(3), hudtest::Config(dir.str()));
        // The fallback of -1 separates a stored value from a missing one: reading 1 proves that
        // the first run wrote the default to the store.
        EXPECT_EQ(h.w.store().getInt("sound", -1), 1);
        EXPECT_EQ(h.w.store().getInt("vibration", -1), 1);
        EXPECT_TRUE(h.shown("SettingButton"));
        h.press("SettingButton");
        EXPECT_TRUE(h.shown("SettingPanel"));
        EXPECT_FALSE(h.shown("StartPanel"));
        EXPECT_TRUE(h.shown("SoundOn"));
        SoundManager* sound = SoundManager::Instance(h.w);
        h.press("SoundButton");
        EXPECT_FALSE(h.hud->isSound);
        EXPECT_EQ(h.w.store().getInt("sound", -1), 0);
        EXPECT_TRUE(h.shown("SoundOff"));
        EXPECT_EQ(sound->BackgroundSound->volume(), 0.0f) << "the music is silenced at once";
        h.press("VibrationButton");
        EXPECT_EQ(h.w.store().getInt("vibration", -1), 0);
        // The count is taken after vibration is switched off, so an unchanged number shows that
        // the request was dropped and not passed on to the app.
        const std::size_t impacts = h.w.app().lightImpactCount();
        h.hud->Vibrate_LightImpact();
        EXPECT_EQ(h.w.app().lightImpactCount(), impacts);
        h.press("SettingCloseButton");
        EXPECT_TRUE(h.shown("StartPanel"));
        EXPECT_FALSE(h.shown("SettingPanel"));
    }
    // A fresh world on the same directory, so the switches can have their off state only from the
    // store. The settings panel is not opened in this run.
    HudWorld again(Record(3), hudtest::Config(dir.str()));
    EXPECT_FALSE(again.hud->isSound);
    EXPECT_FALSE(again.hud->isVibra);
    EXPECT_TRUE(again.on("SoundOff"));
    EXPECT_FALSE(again.on("SoundOn"));
    // Turning it back on restarts one of the two calm tracks, audibly.
    again.hud->SwitchStageSound();
    SoundManager* sound = SoundManager::Instance(again.w);
    EXPECT_TRUE(sound->CurrentBgClip == "InGameBg1" || sound->CurrentBgClip == "InGameBg2") << sound->CurrentBgClip;
    EXPECT_GT(sound->BackgroundSound->volume(), 0.0f);
    EXPECT_EQ(again.w.store().getInt("sound", -1), 1);
}

// Follows two overlapping messages. The second comes 1.0 s after the first and rewinds the clip,
// so after another 1.2 s the text is still up, although 2.2 s have passed since the first message.
TEST(HudNotification, ANewOneRestartsTheClipAndTheClipEndHidesIt) {
    HudWorld h(Record(3));
    GamePlayCanvas& hud = *h.hud;
    hud.ShowNotification("No units here");
    EXPECT_TRUE(h.shown("Notification"));
    h.run(1.0f);
    hud.ShowNotification("Pick your own units");
    EXPECT_EQ(hud.notiTxt->text(), "Pick your own units");
    EXPECT_LT(hud.notificationAnim->time(), 0.05f) << "the clip starts again";
    h.run(1.2f);  // past the first clip's end, not the second's
    EXPECT_TRUE(h.shown("Notification"));
    hud.ShowNotification("");
    EXPECT_EQ(hud.notiTxt->text(), "Pick your own units") << "an empty text keeps the last one";
    // By now 3.2 s have passed since the last real message and 2.0 s since the empty one, and the
    // clip must have ended, hiding the text and clearing the flag.
    h.run(2.0f);
    EXPECT_FALSE(h.shown("Notification"));
    EXPECT_FALSE(hud.isShowingNoti);
}

// Checks the shipped layout from two sides: the log must hold no complaint about the file, and the
// objects that other code finds by name must exist, with a button component on those that get
// pressed.
TEST(HudLayout, BuildsCleanlyWithEveryNamedPressableOnAButton) {
    HudWorld h(Record(3));
    EXPECT_EQ(h.w.log().count("hud.json"), 0u) << "the shipped layout matches the screen";
    EXPECT_EQ(h.w.log().count("no object of that name"), 0u);
    const char* objects[] = {"StartPanel",   "GamePanel",    "InGameHiding",   "OfferCardPanel",  "NewCardPanel",
                             "Notification", "SettingPanel", "CataloguePanel", "CheatLevelPanel", "Hand",
                             "Cards",        "SpawnPoint",   "ControlPoint",   "Anchors_1",       "Anchors_8"};
    for (const char* name : objects) EXPECT_NE(h.find(name), nullptr) << name;
    const char* pressables[] = {"StartButton",      "RetryButton",        "BonusCardButton", "OfferGetButton",
                                "OfferCloseButton", "NewCardCloseButton", "Upgrade1Button",  "Upgrade2Button",
                                "SettingButton",    "CatalogueButton"};
    for (const char* name : pressables) {
        engine::GameObject* obj = h.find(name);
        // Fatal, unlike the plain existence check above, because the next line uses the pointer.
        ASSERT_NE(obj, nullptr) << name;
        EXPECT_NE(obj->getComponent<engine::Button>(), nullptr) << name;
    }
    // Every button is thumb-sized.
    for (engine::Button* b : h.hud->gameObject().getComponentsInChildren<engine::Button>(true))
        EXPECT_GE(b->gameObject().getComponent<engine::RectTransform>()->rect().height, 140.0f)
            << b->gameObject().name();
}

TEST(HudLayout, StartPanelWidgetsDoNotOverlap) {
    // Phones from 16:9 to 9:21: the bars hang from the edges, so the middle takes up the slack.
    for (const auto& [width, height] : {std::pair{1080, 1920}, std::pair{591, 1280}, std::pair{1080, 2520}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        engine::WorldConfig config;
        config.screenWidth = width;
        config.screenHeight = height;
        HudWorld h(Record(3), config);
        const char* names[] = {"SettingButton", "LevelText",      "GoldPill",       "CatalogueButton",
                               "ProgressBar",   "Upgrade1Button", "Upgrade2Button", "StartButton"};
        std::vector<std::pair<std::string, engine::Rect>> boxes;
        for (const char* name : names) {
            const auto c = h.find(name)->getComponent<engine::RectTransform>()->screenCorners();
            // Corner 0 is the lower end and corner 2 the upper end on both axes, so their
            // difference gives the width and height. The corners are in screen pixels, which is
            // why they can be compared with the configured screen size.
            boxes.push_back({name, engine::Rect{c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y}});
            EXPECT_GE(c[0].x, 0.0f) << name;
            EXPECT_LE(c[2].x, static_cast<float>(width)) << name;
            EXPECT_GE(c[0].y, 0.0f) << name;
            EXPECT_LE(c[2].y, static_cast<float>(height)) << name;
        }
        // Starting j after i compares each pair once and never a box with itself: 8 widgets give
        // 28 pairs.
        for (std::size_t i = 0; i < boxes.size(); ++i)
            for (std::size_t j = i + 1; j < boxes.size(); ++j) {
                const engine::Rect& a = boxes[i].second;
                const engine::Rect& b = boxes[j].second;
                // Two boxes are apart when a gap separates them on at least one axis. Touching
                // edges count as apart because the comparisons allow equality.
                const bool apart =
                    a.xMax() <= b.xMin() || b.xMax() <= a.xMin() || a.yMax() <= b.yMin() || b.yMax() <= a.yMin();
                EXPECT_TRUE(apart) << boxes[i].first << " overlaps " << boxes[j].first;
            }
    }
}

// At a boss level the boss stands in the first stage, far up the screen: no start-panel widget
// may cover it (its body from the feet up, nor the health number over its head).
TEST(HudLayout, NoStartPanelWidgetCoversTheBossOfABossLevel) {
    struct Case {
        int level;
        int bossLevel;
    };
    for (const Case c : {Case{9, 0}, Case{19, 1}, Case{29, 2}}) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        PlayerData record = Record(c.level);
        record.bossLevel = c.bossLevel;
        HudWorld h(record);
        engine::Camera* camera = engine::Camera::main(h.w);
        ASSERT_NE(camera, nullptr);
        BossBase* boss = nullptr;
        // Inactive bosses are skipped, as they are not on the screen and would give the wrong box.
        for (BossBase* b : engine::findObjectsOfType<BossBase>(h.w))
            if (b->gameObject().activeInHierarchy()) boss = b;
        ASSERT_NE(boss, nullptr);
        // The boss on the screen: its collider's box, and up to the top of its health bar.
        const engine::Bounds box = boss->gameObject().getComponent<engine::Collider>()->bounds();
        // The limits start inverted, so the first projected point replaces both, and each later
        // point can only widen the rectangle.
        engine::Vector2 lo(1e9f), hi(-1e9f);
        // Projects a world point and grows the rectangle to include it. The depth is dropped,
        // because overlap is judged on the flat screen.
        auto cover = [&](const engine::Vector3& world) {
            const engine::Vector3 p = camera->worldToScreenPoint(world);
            lo = glm::min(lo, engine::Vector2(p));
            hi = glm::max(hi, engine::Vector2(p));
        };
        // The bits of i pick the minimum or maximum on each axis, which visits the eight corners
        // of the box: i = 5 has bits 1 and 4 set and gives max x, min y, max z. The corners are
        // projected one by one because the box's extremes in the world need not be its extremes on
        // the screen.
        for (int i = 0; i < 8; ++i)
            cover({i & 1 ? box.max().x : box.min().x, i & 2 ? box.max().y : box.min().y,
                   i & 4 ? box.max().z : box.min().z});
        ASSERT_NE(boss->healthBar, nullptr);
        // The health bar's corners are taken in world space and sent through the same camera, so
        // the bar and the body end up in one rectangle.
        for (const engine::Vector3& p : boss->healthBar->getComponent<engine::RectTransform>()->worldCorners())
            cover(p);
        std::vector<engine::Transform*> stack{&h.find("StartPanel")->transform()};
        while (!stack.empty()) {
            engine::GameObject& go = stack.back()->gameObject();
            stack.pop_back();
            // Skipping an inactive object before its children are pushed drops its whole branch,
            // so hidden panels can't raise a false overlap.
            if (!go.activeInHierarchy()) continue;
            // Children are queued before the check for an image or text, so a bare container is
            // still searched although it draws nothing itself.
            for (engine::Transform* child : go.transform().children()) stack.push_back(child);
            if (!go.getComponent<engine::Image>() && !go.getComponent<engine::Text>()) continue;
            const auto r = go.getComponent<engine::RectTransform>()->screenCorners();
            // The same test as for two widgets: being clear of the boss on one axis is enough, and
            // touching edges are allowed.
            const bool apart = r[2].x <= lo.x || r[0].x >= hi.x || r[2].y <= lo.y || r[0].y >= hi.y;
            EXPECT_TRUE(apart) << go.name() << " covers the boss";
        }
    }
}

// Damages a private copy of the layout file in four ways and boots the game on each. The screen
// must still be built with its buttons, one log line must name the problem, and the placement lost
// must be no more than the damage explains. A bad size on the start button, for example, costs
// neither its sprite nor its position.
TEST(HudLayout, ABrokenLayoutFileIsNamedAndLeavesOnlyWhatItCannotPlaceUnplaced) {
    struct Case {
        const char* what;
        std::function<void(engine::Json&)> change;  ///< null = no file at all
        const char* line;                           ///< the one error line about the file
        bool buttonPlaced;                          ///< the start button's sprite and position count
        bool labelPlaced;                           ///< its label stretches over it
    } cases[] = {
        {"no file", nullptr, "; the screen's widgets stay unplaced", false, false},
        {"a wrong field", [](engine::Json& j) { j["widgets"]["StartButton"]["size"] = "big"; },
         "ui/hud.json: widgets.StartButton.size: expected [x, y] numbers", true, true},
        {"an object left out", [](engine::Json& j) { j["widgets"].erase("StartLabel"); },
         "ui/hud.json: widgets.StartLabel: missing: this screen's object has no place", true, false},
        {"an entry for no object", [](engine::Json& j) { j["widgets"]["StartBtn"] = j["widgets"]["StartButton"]; },
         "ui/hud.json: widgets.StartBtn: no object of that name on this screen", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::TempDir dir;
        // The whole content directory is copied because the world boots from it, and the shipped
        // file must not be altered by the test.
        std::filesystem::copy(HEXHORDE_CONTENT_DIR, dir.str(), std::filesystem::copy_options::recursive);
        const std::string file = dir.file("ui/hud.json");
        if (c.change) {
            std::string error;
            // The file is loaded, changed and written back, so apart from the one edit it holds
            // the shipped values. A failed load stops the test before the empty optional is used.
            std::optional<engine::Json> json = engine::loadJsonFile(file, error);
            ASSERT_TRUE(json) << error;
            c.change(*json);
            // The stream is a temporary that is closed at the end of this statement, so the text
            // is on disk before the world opens the file.
            std::ofstream(file) << json->dump();
        } else {
            std::filesystem::remove(file);
        }
        engine::WorldConfig config;
        config.contentDir = dir.str();
        HudWorld h(Record(3), config);
        // Counts the log lines that mention the file at all, while the next check looks for the
        // expected wording. Together they show that the one line logged is the right one.
        EXPECT_EQ(h.w.log().count("hud.json"), 1u) << "one line, not one per widget";
        EXPECT_EQ(h.w.log().count(c.line), 1u);
        engine::GameObject* start = h.find("StartButton");
        ASSERT_NE(start, nullptr) << "the screen is built whatever its file says";
        EXPECT_NE(start->getComponent<engine::Button>(), nullptr);
        const auto* rect = start->getComponent<engine::RectTransform>();
        // Comparing the match itself with the flag tests both directions: the button must stand at
        // (0, 200) when the file places it and must not stand there when the file is missing.
        EXPECT_EQ(rect->anchoredPosition() == engine::Vector2(0.0f, 200.0f), c.buttonPlaced);
        EXPECT_EQ(start->getComponent<engine::Image>()->sprite().name == "button_green", c.buttonPlaced);
        // An upper anchor of (1, 1) is the sign of the label stretched over its button. With its
        // entry erased the label must lack that anchor, while the button keeps its own place.
        EXPECT_EQ(h.find("StartLabel")->getComponent<engine::RectTransform>()->anchorMax() == engine::Vector2(1.0f),
                  c.labelPlaced);
    }
}
