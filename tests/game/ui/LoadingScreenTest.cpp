// The loading screen's look follows its count: the bar fills with the percentage, the panel
// stays opaque while counting, then fades out through its canvas group before the HUD opens.
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Widgets.h"
#include "game/Game.h"
#include "game/core/CoreRegistry.h"
#include "game/ui/LoadingCanvas.h"
#include "game/ui/UIManager.h"

TEST(LoadingScreen, BarFollowsTheCountThenTheGroupFadesOutBeforeTheHudOpens) {
    engine::World w;
    RegisterGame(w);
    w.scenes().loadScene(kStartupScene);
    w.tick(1.0f / 60.0f);
    w.tick(1.0f / 60.0f);
    UIManager* ui = UIManager::Instance(w);
    LoadingCanvas* loading = ui->FindUI<LoadingCanvas>(UIID::UICLoading);
    ASSERT_NE(loading, nullptr);
    ASSERT_NE(loading->canvasGroup, nullptr);
    ASSERT_NE(loading->progressFill, nullptr);
    // The screen destroys itself in the frame the HUD opens: read it through handles.
    engine::Handle<LoadingCanvas> screen(loading);
    engine::Handle<engine::CanvasGroup> group(loading->canvasGroup);
    engine::Handle<engine::Image> bar(loading->progressFill);

    float lastAlpha = 1.0f, lastFill = 0.0f;
    int fadeFrames = 0;
    for (int frame = 0; frame < 600 && !ui->IsOpenedUI(UIID::UICGamePlay); ++frame) {
        ASSERT_TRUE(screen && group && bar);
        const std::string shown = screen->ProgressText();
        if (!shown.empty() && shown != "100%") {
            EXPECT_FLOAT_EQ(group->alpha(), 1.0f) << "opaque while counting, at " << shown;
            EXPECT_NEAR(bar->fillAmount(), std::stof(shown) / 100.0f, 1e-4f) << shown;
        }
        EXPECT_LE(group->alpha(), lastAlpha) << "the fade only goes one way";
        if (group->alpha() < lastAlpha) ++fadeFrames;
        lastAlpha = group->alpha();
        lastFill = bar->fillAmount();
        w.tick(1.0f / 60.0f);
    }
    ASSERT_TRUE(ui->IsOpenedUI(UIID::UICGamePlay));
    EXPECT_LT(lastAlpha, 0.1f) << "faded almost out before the HUD opened";
    EXPECT_GE(fadeFrames, 15) << "a fade, not a cut";
    EXPECT_FLOAT_EQ(lastFill, 1.0f);
    EXPECT_FALSE(screen) << "the loading screen is gone once it has handed over";
}
