// The win and fail screens as the player meets them: the factor the swinging arrow picks and
// the amount it offers, the texts and payouts of ordinary and boss levels, the exits that take
// only the first tap, the rewarded exits switched off without internet, the shipped layouts, and
// the floating gold label the pool reuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/app/App.h"
#include "engine/audio/Audio.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/render/Renderers.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Templates.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/time/Clock.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/Game.h"
#include "game/core/DataManager.h"
#include "game/ui/EffectGold.h"
#include "game/ui/EndScreenTemplates.h"
#include "game/ui/FailCanvas.h"
#include "game/ui/LoadingCanvas.h"
#include "game/ui/RewardEndgame.h"
#include "game/ui/SoundManager.h"
#include "game/ui/SwingTween.h"
#include "game/ui/UIManager.h"
#include "game/ui/WinCanvas.h"
#include "tests/TempDir.h"

namespace {

// Boots the real game in a test world, opens the win and fail screens with a chosen stored level,
// and checks what the screens show, pay and write back to the player record. The fixture writes
// the level into the record first, because opening a screen is what turns it into texts, payouts
// and the next level. Time moves only through tick, so each delay is spent as whole frames, and
// taps go through the world's input or straight to the button methods. The arrow table, the hidden
// swing and the layout builds need no booted game, so they run without the fixture.
constexpr float kFrame = 1.0f / 60.0f;

// GoogleTest builds a new fixture for each test, so gold, levels and open screens do not carry
// over between tests. The two pointers are borrowed from the world's own instances and last as
// long as it does.
struct EndScreens : ::testing::Test {
    engine::World w;
    UIManager* ui = nullptr;
    DataManager* data = nullptr;

    EndScreens() {
        RegisterGame(w);
        ui = UIManager::Instance(w);
        data = DataManager::Instance(w);
        w.tick(kFrame);  // the record is read on the first frame
    }

    // Ticks until the clock reaches the end time, so the wait is rounded up to whole frames. A
    // zero or negative duration ticks no frame, which the offline rows of the decline test rely
    // on.
    void run(float seconds) {
        const float end = w.clock().time() + seconds;
        while (w.clock().time() < end) w.tick(kFrame);
    }
    // Opening the win screen already moves the record on: after openWin(3) the stored level is 4.
    // A test that wants to see whether a button changes the level must take its reference after
    // this call.
    WinCanvas* openWin(int storedLevel) {
        data->playerData.level = storedLevel;
        return ui->OpenUI<WinCanvas>(UIID::UICVictory);
    }
    FailCanvas* openFail(int storedLevel) {
        data->playerData.level = storedLevel;
        return ui->OpenUI<FailCanvas>(UIID::UICFail);
    }
    /// Holds the arrow at `degrees` and lets one frame read it.
    void holdArrow(RewardEndgame& reward, float degrees) {
        // A running swing would turn the arrow again during the tick below, and the reward would
        // read some other angle than the one asked for.
        reward.arrowAnim->Pause();
        reward.arrow->transform().setLocalEulerAngles(engine::Vector3(0.0f, 0.0f, degrees));
        w.tick(kFrame);
    }
    /// A press and release on the middle of the named widget, as a finger does it.
    void tap(engine::GameObject& screen, const std::string& name) {
        engine::GameObject* target = nullptr;
        // The search includes inactive objects and does not stop at the first hit, so with
        // duplicate names the last one found is tapped.
        for (auto* r : screen.getComponentsInChildren<engine::RectTransform>(true))
            if (r->gameObject().name() == name) target = &r->gameObject();
        // A failed ASSERT leaves only this helper; the calling test runs on.
        ASSERT_NE(target, nullptr) << name;
        // Corners 0 and 2 lie diagonally opposite, so their average is the centre of the widget.
        const auto c = target->getComponent<engine::RectTransform>()->screenCorners();
        const engine::Vector2 centre((c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f);
        // Press and release each get a frame of their own, so the input code sees two separate
        // events.
        w.input().pointerDown(centre);
        w.tick(kFrame);
        w.input().pointerUp(centre);
        w.tick(kFrame);
    }
    // Counts the click clips the effects source has played so far, not since the last call, so
    // callers compare a value from before an action with one from after it.
    int clicksHeard() {
        const auto played =
            engine::audioOf(w).nullBackend()->clipsPlayedBy(SoundManager::Instance(w)->SFxSound->sourceId());
        return static_cast<int>(std::count(played.begin(), played.end(), "UI_Click"));
    }
};

}  // namespace

TEST(EndScreenArrow, AngleSelectsFactorWithStrictLimitsAndTheWrapBelowThirty) {
    // Neighbouring rows close in on the limits: 337.5 still gives 2 but 337 gives 3, 300 gives 3
    // but 290 gives 4, and 250 gives 4 but 245 gives 5. Factor 2 also covers the angles past the
    // wrap, from 0 up to but not including 30; 30 itself already gives 5.
    const struct {
        float angle;
        int factor;
    } cases[] = {
        {350.0f, 2}, {20.0f, 2},  {29.9f, 2},  {337.5f, 2}, {337.0f, 3}, {300.0f, 3},
        {290.0f, 4}, {250.0f, 4}, {245.0f, 5}, {200.0f, 5}, {30.0f, 5},  {0.0f, 2},
    };
    for (const auto& c : cases) EXPECT_EQ(RewardEndgame::CheckTimeValue(c.angle), c.factor) << c.angle << "°";
}

TEST_F(EndScreens, WinningLevelThreeOffersTwoToFiveTimesFifty) {
    WinCanvas* win = openWin(3);
    ASSERT_NE(win, nullptr);
    // Stored levels count from 0 and the text counts from 1, so stored level 3 reads as 4.
    EXPECT_EQ(win->levelTxt->text(), "Level 4");
    EXPECT_EQ(win->goldTxt->text(), "+ 50");
    // The next level is stored by the opening itself, before any button is pressed.
    EXPECT_EQ(data->playerData.level, 4);
    RewardEndgame& reward = *win->rewardEndgame;
    EXPECT_EQ(reward.gold, 50);
    const struct {
        float angle;
        int factor;
    } cases[] = {{350.0f, 2}, {20.0f, 2}, {300.0f, 3}, {250.0f, 4}, {200.0f, 5}};
    for (const auto& c : cases) {
        // One frame at a held angle must update the factor, the amount and the text together: 250°
        // gives factor 4, goldEarn 200 and "GET + 200".
        holdArrow(reward, c.angle);
        EXPECT_EQ(reward.timesValue, c.factor) << c.angle << "°";
        EXPECT_EQ(reward.goldEarn, 50 * c.factor) << c.angle << "°";
        EXPECT_EQ(reward.moneyTxt->text(), "GET + " + std::to_string(50 * c.factor)) << c.angle << "°";
    }
}

TEST_F(EndScreens, TheLevelTextCountsPastTheTopOfTheStoredRange) {
    const struct {
        int stored;
        // The last row needs a sum wider than int: INT_MAX + 1 is 2147483648, which an int cannot
        // hold.
        const char* text;
    } cases[] = {{0, "Level 1"}, {INT_MAX - 1, "Level 2147483647"}, {INT_MAX, "Level 2147483648"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        FailCanvas* fail = openFail(c.stored);
        EXPECT_EQ(fail->levelTxt->text(), c.text);
        ui->CloseUI(UIID::UICFail);
        // The win screen comes after the fail screen because it advances the record; openWin
        // writes the stored level again, so both screens start from the same number.
        WinCanvas* win = openWin(c.stored);
        EXPECT_EQ(win->levelTxt->text(), c.text);
        // INT_MAX - 1 moves up to INT_MAX, and INT_MAX stays where it is instead of wrapping to a
        // negative level.
        EXPECT_EQ(data->playerData.level, c.stored == INT_MAX ? INT_MAX : c.stored + 1) << "the next level saturates";
        ui->CloseUI(UIID::UICVictory);
        run(1.0f);
    }
}

TEST_F(EndScreens, WinningTheBossLevelPaysFiveHundredAndTheArrowOffersUpToFiveTimesThat) {
    // Stored level 9 is the tenth level and pays 500 where level 3 pays 50.
    WinCanvas* win = openWin(9);
    EXPECT_EQ(win->levelTxt->text(), "Level 10");
    EXPECT_EQ(win->goldTxt->text(), "+ 500");
    EXPECT_EQ(data->playerData.level, 10);
    RewardEndgame& reward = *win->rewardEndgame;
    EXPECT_EQ(reward.gold, 500);
    std::vector<int> offers;
    // The angles are ordered by rising factor, 2 to 5, so the offers come out as 500 times each in
    // the same order.
    for (float a : {350.0f, 300.0f, 250.0f, 200.0f}) {
        holdArrow(reward, a);
        offers.push_back(reward.goldEarn);
    }
    EXPECT_EQ(offers, (std::vector<int>{1000, 1500, 2000, 2500}));

    // Declining pays the boss payout itself.
    const int gold = data->playerData.gold;
    // The arrow still rests at 200°, where the offer is 2500, so a gain of exactly 500 shows that
    // the factor plays no part in declining.
    win->Btn_NoThank();
    EXPECT_EQ(data->playerData.gold, gold + 500);
}

TEST_F(EndScreens, TheSwingSweepsEveryZoneAndAChosenRewardFreezesTheAmount) {
    WinCanvas* win = openWin(3);
    RewardEndgame& reward = *win->rewardEndgame;
    std::vector<int> seen;
    // 150 frames are 2.5 seconds. Each new factor is noted once, and sorting afterwards makes the
    // check independent of the order in which the arrow crosses the zones.
    for (int i = 0; i < 150; ++i) {
        w.tick(kFrame);
        if (std::find(seen.begin(), seen.end(), reward.timesValue) == seen.end()) seen.push_back(reward.timesValue);
    }
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<int>{2, 3, 4, 5})) << "one back-and-forth covers the four zones";

    win->Btn_Reward();
    // Amount and angle are taken after the button call, since the arrow was free to move until
    // then. The 0.3 seconds that follow would carry a swinging arrow visibly further.
    const int frozen = reward.goldEarn;
    const float angle = reward.arrow->transform().localEulerAngles().z;
    run(0.3f);
    EXPECT_FALSE(reward.canMoveArrow);
    EXPECT_FLOAT_EQ(reward.arrow->transform().localEulerAngles().z, angle) << "the arrow stops where it was";
    EXPECT_EQ(reward.goldEarn, frozen);
}

// The twin stands outside the screen and is never switched off, so it shows where an undisturbed
// swing would be. The hidden arrow must match it at each opening, so its turn has to follow the
// time passed and not the frames it was active for.
TEST(EndScreenArrow, ASwingBehindAClosedScreenShowsTheSameTurnAsOneInSight) {
    // A component above the arrow that plays it and reads it as the screen opens, before the
    // arrow's own enable step has run (the order of a reopened win screen).
    struct Opener : engine::Component {
        using engine::Component::Component;
        SwingTween* arrow = nullptr;
        float readOnOpen = -1.0f;
        void onEnable() override {
            // The component can be enabled before the test has handed it the arrow, and then there
            // is nothing to play.
            if (!arrow) return;
            // Play on a swing that is already under way must not start it over; a restart would
            // read the starting angle here and not the twin's.
            arrow->Play();
            readOnOpen = arrow->transform().localEulerAngles().z;
        }
    };
    engine::World w;
    engine::GameObject& screen = w.createObject("Screen");
    Opener& opener = screen.addComponent<Opener>();
    // Both swings get the same range and duration and are started with no tick between them, so
    // they share one phase and can be compared for exact equality.
    SwingTween& hidden = w.createObject("Arrow", &screen.transform()).addComponent<SwingTween>(27.0f, -122.0f, 0.9f);
    SwingTween& seen = w.createObject("Twin").addComponent<SwingTween>(27.0f, -122.0f, 0.9f);
    opener.arrow = &hidden;
    hidden.Play();
    seen.Play();
    screen.setActive(false);
    // The counts add up, since neither swing is restarted: the stops come after 37 and 132 frames,
    // about 0.62 and 2.2 seconds.
    for (const int frames : {37, 95}) {  // one stop inside the first sweep, one on the way back
        for (int i = 0; i < frames; ++i) w.tick(kFrame);
        // No tick lies between the opening and the comparisons, so the angle has to be right at
        // once and not one frame later.
        screen.setActive(true);
        const float z = seen.transform().localEulerAngles().z;
        EXPECT_EQ(opener.readOnOpen, z) << "after " << frames << " more frames";
        EXPECT_EQ(hidden.transform().localEulerAngles().z, z);
        EXPECT_EQ(hidden.transform().localRotation(), seen.transform().localRotation());
        screen.setActive(false);
    }
}

TEST_F(EndScreens, EveryExitTakesOnlyTheFirstTap) {
    // Each row names the exit tapped first and its rival on the same screen. The win flag decides
    // which screen is opened and must agree with the cast inside the row's functions.
    struct Exit {
        const char* name;
        bool win;
        void (*first)(UICanvas&);
        void (*other)(UICanvas&);
    };
    const Exit exits[] = {
        {"reward", true, [](UICanvas& c) { static_cast<WinCanvas&>(c).Btn_Reward(); },
         [](UICanvas& c) { static_cast<WinCanvas&>(c).Btn_NoThank(); }},
        {"no thanks", true, [](UICanvas& c) { static_cast<WinCanvas&>(c).Btn_NoThank(); },
         [](UICanvas& c) { static_cast<WinCanvas&>(c).Btn_Reward(); }},
        {"skip", false, [](UICanvas& c) { static_cast<FailCanvas&>(c).Btn_SkipLevel(); },
         [](UICanvas& c) { static_cast<FailCanvas&>(c).Btn_Retry(); }},
        {"retry", false, [](UICanvas& c) { static_cast<FailCanvas&>(c).Btn_Retry(); },
         [](UICanvas& c) { static_cast<FailCanvas&>(c).Btn_SkipLevel(); }},
    };
    for (const Exit& e : exits) {
        SCOPED_TRACE(e.name);
        UICanvas* screen = e.win ? static_cast<UICanvas*>(openWin(3)) : static_cast<UICanvas*>(openFail(3));
        // Read after the opening, because the win screen has by then raised level 3 to 4.
        const int level = data->playerData.level;
        const int gold = data->playerData.gold;
        const int clicks = clicksHeard();
        // The same exit twice and then the other one: three calls, of which only the first may
        // sound a click or have an effect.
        e.first(*screen);
        e.first(*screen);
        e.other(*screen);
        EXPECT_EQ(clicksHeard(), clicks + 1);
        run(4.0f);  // the reload has run its course
        // The limit fits exits that pay nothing as well as a decline paying 50; a second payment
        // would make it 100 and fail.
        EXPECT_LE(data->playerData.gold - gold, 50) << "paid once at most";
        EXPECT_EQ(data->playerData.level, level) << "without a watched video the level stays";
        EXPECT_FALSE(ui->IsOpenedUI(e.win ? UIID::UICVictory : UIID::UICFail));
        EXPECT_TRUE(ui->IsOpenedUI(UIID::UICGamePlay));
        EXPECT_EQ(w.scenes().activeSceneName(), "GamePlay");
    }
}

TEST_F(EndScreens, WithoutInternetTheRewardedExitsAreOffAndTheDeclineIsOfferedAtOnce) {
    const struct {
        bool win;
        bool online;
        float declineAfter;
    } cases[] = {{true, true, 2.0f}, {true, false, 0.0f}, {false, true, 0.5f}, {false, false, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.win ? "win" : "fail") + (c.online ? " online" : " offline"));
        // Set before the screen opens, since the button states are checked right after the opening
        // without a frame between.
        w.app().setInternetReachable(c.online);
        engine::Button* rewarded = nullptr;
        engine::GameObject* decline = nullptr;
        engine::GameObject* screen = nullptr;
        if (c.win) {
            WinCanvas* win = openWin(3);
            rewarded = win->btn_Reward;
            decline = win->btn_NoThank;
            screen = &win->gameObject();
        } else {
            FailCanvas* fail = openFail(3);
            rewarded = fail->btn_SkipLevel;
            decline = fail->btn_NoThank;
            screen = &fail->gameObject();
        }
        EXPECT_EQ(rewarded->isInteractable(), c.online);
        EXPECT_EQ(decline->activeSelf(), !c.online);
        // Stops just short of the delay, for example at 1.9 seconds for the online win screen, and
        // the next run carries it to about 2.1. Offline the duration is negative and no frame
        // passes.
        run(c.declineAfter - 0.1f);
        EXPECT_EQ(decline->activeSelf(), !c.online || c.declineAfter < 0.1f);
        run(0.2f);
        EXPECT_TRUE(decline->activeSelf());
        if (!c.online) {
            // A finger on the greyed button does nothing.
            const int clicks = clicksHeard();
            tap(*screen, c.win ? "RewardButton" : "SkipLevelButton");
            EXPECT_EQ(clicksHeard(), clicks);
        }
        ui->CloseUI(c.win ? UIID::UICVictory : UIID::UICFail);
        w.tick(kFrame);
    }
}

TEST_F(EndScreens, TheDeclineButtonsWorkThroughThePointer) {
    WinCanvas* win = openWin(3);
    // Online the decline button appears only after 2 seconds on the win screen, and after half a
    // second on the fail screen below, so both waits run slightly past that.
    run(2.1f);
    const int gold = data->playerData.gold;
    tap(win->gameObject(), "NoThankButton");
    EXPECT_EQ(data->playerData.gold, gold + 50);
    // Lets the reload started by the decline finish before the next screen is opened.
    run(4.0f);

    FailCanvas* fail = openFail(4);
    run(0.6f);
    // canClick is the guard behind the single tap: true once the screen is ready, false as soon as
    // an exit is taken.
    EXPECT_TRUE(fail->canClick);
    tap(fail->gameObject(), "NoThankButton");
    EXPECT_FALSE(fail->canClick);
    EXPECT_FALSE(ui->IsOpenedUI(UIID::UICFail));
}

// The loading screen is built again for every level from the same layout file: a sound file
// places every build alike, and a faulty one names its fault at every build, not only the first.
TEST(EndScreenLayouts, EveryBuildIsPlacedAlikeAndAFaultyFileNamesItsFaultEachTime) {
    // ASSERT macros cannot be used in a function that returns a value, so a missing text is
    // recorded with ADD_FAILURE and a zero position is returned.
    const auto progressPosition = [](engine::GameObject& screen) {
        for (auto* r : screen.getComponentsInChildren<engine::RectTransform>(true))
            if (r->gameObject().name() == "ProgressTxt") return r->anchoredPosition();
        ADD_FAILURE() << "no ProgressTxt";
        return engine::Vector2(0.0f);
    };
    for (const bool faulty : {false, true}) {
        SCOPED_TRACE(faulty ? "faulty" : "sound");
        // Each round gets its own content folder holding just this one layout, so the shipped file
        // is only read.
        testing_support::TempDir dir;
        std::filesystem::create_directories(dir.file("ui"));
        if (faulty) {
            // Valid JSON with a number where the widgets object belongs, so the fault lies in the
            // structure and not in the parsing. The temporary stream closes at the end of the
            // statement, before the world reads the file.
            std::ofstream(dir.file("ui/loading.json")) << "{\"widgets\": 3}";
        } else {
            std::filesystem::copy_file(std::string(HEXHORDE_CONTENT_DIR) + "/ui/loading.json",
                                       dir.file("ui/loading.json"));
        }
        engine::WorldConfig config;
        config.contentDir = dir.str();
        engine::World w(config);
        RegisterEndScreenTemplates(w);
        engine::GameObject* first = w.templates().instantiate("UI/UICLoading");
        // The second build in the same world is the point of the test: anything kept from the
        // first must neither shift the text nor swallow the error.
        engine::GameObject* second = w.templates().instantiate("UI/UICLoading");
        ASSERT_TRUE(first && second);
        EXPECT_EQ(progressPosition(*first), progressPosition(*second));
        EXPECT_EQ(w.log().count("ui/loading.json: widgets"), faulty ? 2u : 0u);
        EXPECT_EQ(w.log().errorCount(), faulty ? 2u : 0u);
    }
}

TEST_F(EndScreens, ShippedLayoutsLoadCleanAndKeepButtonsThumbSizedOnScreen) {
    // A baseline, so that errors logged while booting are not blamed on the layouts.
    const std::size_t errors = w.log().errorCount();
    std::vector<engine::GameObject*> screens = {&openWin(3)->gameObject(), &openFail(3)->gameObject(),
                                                &ui->GetUI<LoadingCanvas>(UIID::UICLoading)->gameObject()};
    EXPECT_EQ(w.log().errorCount(), errors) << "a shipped layout refused a field";
    run(0.5f);  // the popups have grown to their full size
    for (engine::GameObject* screen : screens) {
        SCOPED_TRACE(screen->name());
        // Inactive buttons are included, so a decline button that has not appeared yet is measured
        // too.
        for (engine::Button* b : screen->getComponentsInChildren<engine::Button>(true)) {
            const auto c = b->gameObject().getComponent<engine::RectTransform>()->canvasCorners();
            EXPECT_GE(c[1].y - c[0].y, 140.0f) << b->gameObject().name() << " is too small for a thumb";
        }
        // Everything drawn stays inside the 1080 × 1920 reference area every phone shows.
        for (engine::Graphic* g : screen->getComponentsInChildren<engine::Graphic>(true)) {
            // With differing anchors the size follows the parent, so the reference area does not
            // bound it.
            if (g->rectTransform().anchorMin() != g->rectTransform().anchorMax()) continue;  // stretches
            for (const auto& p : g->rectTransform().canvasCorners()) {
                // Canvas coordinates have their origin in the middle, so the limits are half of
                // 1080 and half of 1920, with half a unit for rounding.
                EXPECT_LE(std::abs(p.x), 540.5f) << g->gameObject().name();
                EXPECT_LE(std::abs(p.y), 960.5f) << g->gameObject().name();
            }
        }
    }
}

TEST_F(EndScreens, TheGoldLabelShowsItsAmountAndRisesAfreshOnEveryReuse) {
    engine::GameObject* obj = w.templates().instantiate("Prefab_GoldEffect", nullptr);
    ASSERT_NE(obj, nullptr);
    EffectGold* label = obj->getComponent<EffectGold>();
    ASSERT_NE(label, nullptr);
    label->Init(25);
    EXPECT_EQ(label->goldTxt->text, "+25$");
    // The first round leaves the label raised and faded, so the second shows that enabling resets
    // both height and alpha.
    for (int use = 0; use < 2; ++use) {
        SCOPED_TRACE(use);
        obj->setActive(false);  // back to the pool, then out again
        obj->setActive(true);
        EXPECT_FLOAT_EQ(label->txtTrans->localPosition().y, 0.0f);
        EXPECT_FLOAT_EQ(label->goldTxt->colour.a, 1.0f);
        run(0.6f);
        EXPECT_GT(label->txtTrans->localPosition().y, 0.8f);
        EXPECT_FLOAT_EQ(label->goldTxt->colour.a, 1.0f);
        // At 0.6 seconds the label has risen but is still opaque; by about 1.3 seconds it has
        // faded out.
        run(0.7f);
        EXPECT_LT(label->goldTxt->colour.a, 0.05f);
    }
}
