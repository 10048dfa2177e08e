// Screens: one per identifier, recreated after a destroying close, the active-screen report,
// the back-key stack, and the loading screen's count from 1 % to 100 % before the HUD opens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/time/Clock.h"
#include "game/Game.h"
#include "game/core/CoreRegistry.h"
#include "game/ui/LoadingCanvas.h"
#include "game/ui/UIManager.h"

namespace {

// Drives the real UI manager in a world where the whole game is registered, and checks how screens
// are created, opened, closed and reported. The fixture registers the game before it asks for the
// manager, and the tests share that one pointer. Getting a screen creates it without showing it,
// opening makes it active and puts it on the back stack, and closing takes it off again. The last
// test runs the start-up scene frame by frame until the HUD replaces the loading screen.
constexpr float kFrame = 1.0f / 60.0f;

struct Screens : ::testing::Test {
    engine::World w;
    UIManager* ui = nullptr;
    Screens() {
        RegisterGame(w);
        ui = UIManager::Instance(w);
    }
};

}  // namespace

TEST_F(Screens, GetUIKeepsOneScreenPerIdentifierUntilADestroyingClose) {
    UICanvas* victory = ui->GetUI(UIID::UICVictory);
    ASSERT_NE(victory, nullptr);
    EXPECT_EQ(ui->GetUI(UIID::UICVictory), victory);
    EXPECT_FALSE(ui->IsOpenedUI(UIID::UICVictory));  // getting does not open
    // IsOpened is true for a screen that merely exists, while IsOpenedUI also needs it to be
    // showing.
    EXPECT_TRUE(ui->IsOpened(UIID::UICVictory));

    LoadingCanvas* loading = ui->GetUI<LoadingCanvas>(UIID::UICLoading);
    ASSERT_NE(loading, nullptr);
    EXPECT_TRUE(loading->IsDestroyOnClose);
    // The id is taken before the close because the object is destroyed afterwards. Comparing
    // pointers would prove little, since the new screen could land at the same address.
    const engine::ObjectId before = engine::Handle<UICanvas>(loading).id();
    loading->Close();
    w.tick(kFrame);
    LoadingCanvas* again = ui->GetUI<LoadingCanvas>(UIID::UICLoading);
    ASSERT_NE(again, nullptr);
    EXPECT_NE(engine::Handle<UICanvas>(again).id(), before);
}

TEST_F(Screens, ClosingANeverRequestedScreenCreatesNothing) {
    ui->CloseUI(UIID::UICFail);
    EXPECT_FALSE(ui->IsOpened(UIID::UICFail));
    // Closing must look the screen up without creating it, so the collection stays empty.
    EXPECT_TRUE(ui->UICanvas_.empty());
}

TEST_F(Screens, ActiveScreenIsTheFirstActiveOneOrTheHud) {
    ui->GetUI(UIID::UICFail);
    ui->GetUI(UIID::UICVictory);
    // Two screens exist but neither is active, so the HUD's identifier is the fallback, even
    // though this test never requested the HUD.
    EXPECT_EQ(ui->OnActiveUI(), UIID::UICGamePlay);
    ui->OpenUI(UIID::UICVictory);
    EXPECT_EQ(ui->OnActiveUI(), UIID::UICVictory);
    // Fail is opened after Victory but was requested before it, so the result shows that request
    // order decides and opening order does not.
    ui->OpenUI(UIID::UICFail);
    EXPECT_EQ(ui->OnActiveUI(), UIID::UICFail);  // requested first
    ui->CloseUI(UIID::UICFail);
    ui->CloseUI(UIID::UICVictory);
    EXPECT_EQ(ui->OnActiveUI(), UIID::UICGamePlay);
}

TEST_F(Screens, BackStackFollowsOpenAndCloseAndKeepsTheFirstAction) {
    UICanvas* fail = ui->OpenUI(UIID::UICFail);
    UICanvas* victory = ui->OpenUI(UIID::UICVictory);
    EXPECT_EQ(ui->BackTop(), victory);
    int first = 0, second = 0;
    ui->BackActionEvents.clear();  // Setup stored the screens' own actions; replace them
    ui->PushBackAction(fail, [&]() { ++first; });
    // A second action for the same screen is ignored, so only the first counter moves when the
    // back action runs.
    ui->PushBackAction(fail, [&]() { ++second; });
    ui->CloseUI(UIID::UICVictory);
    EXPECT_EQ(ui->BackTop(), fail);
    ui->RunBackAction();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    ui->ClearBackKey();
    EXPECT_EQ(ui->BackTop(), nullptr);
    ui->RunBackAction();  // an empty stack does nothing
    EXPECT_EQ(first, 1);
}

TEST_F(Screens, LoadingCountsFromOneToAHundredThenOpensTheHud) {
    w.scenes().loadScene(kStartupScene);
    w.tick(kFrame);  // the start-up scene is built at the end of this frame
    w.tick(kFrame);  // its first run starts the load
    LoadingCanvas* loading = ui->FindUI<LoadingCanvas>(UIID::UICLoading);
    ASSERT_NE(loading, nullptr);
    std::vector<std::string> shown;
    const float start = w.clock().time();
    // The limit of five simulated seconds makes a load that never finishes fail the assertion
    // below instead of looping forever.
    while (!ui->IsOpenedUI(UIID::UICGamePlay) && w.clock().time() - start < 5.0f) {
        w.tick(kFrame);
        // The screen is looked up again on each pass because it is destroyed when loading ends,
        // and a kept pointer would then dangle. Only changes of text are recorded.
        if (LoadingCanvas* l = ui->FindUI<LoadingCanvas>(UIID::UICLoading))
            if (shown.empty() || shown.back() != l->ProgressText()) shown.push_back(l->ProgressText());
    }
    ASSERT_TRUE(ui->IsOpenedUI(UIID::UICGamePlay));
    EXPECT_GE(w.clock().time() - start, 1.25f);
    EXPECT_EQ(w.scenes().activeSceneName(), "GamePlay");
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), "1%");
    EXPECT_EQ(shown.back(), "100%");
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "0%"), 0);
    // With one reading per frame, a hundred different texts need at least 99 frames, about 1.65 s
    // at 60 frames a second. A counter that jumps over a percentage leaves fewer than a hundred.
    EXPECT_EQ(shown.size(), 100u);
    w.tick(kFrame);
    EXPECT_FALSE(ui->IsOpened(UIID::UICLoading));  // it closes (and is destroyed) at the end
}
