/*
 * Runs a loading screen as one coroutine: show the panel, start the scene load, count to 100,
 * start the music, fade out, then open the gameplay HUD and close itself. LoadScene is the way in,
 * and loading_ turns away further calls until the routine nears its end. The progress and alpha
 * helpers skip widgets that were not wired.
 */
#include "game/ui/LoadingCanvas.h"

#include "engine/core/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Widgets.h"
#include "game/core/Yielders.h"
#include "game/levels/LevelSpawner.h"
#include "game/ui/SoundManager.h"
#include "game/ui/UIManager.h"

LoadingCanvas::LoadingCanvas(engine::GameObject& owner) : UICanvas(owner) { IsDestroyOnClose = true; }

void LoadingCanvas::LoadScene(const std::string& nameScene) {
    if (loading_) return;  // one load at a time
    loading_ = true;
    startRoutine(LoadSceneRoutine(nameScene));
}

std::string LoadingCanvas::ProgressText() const { return txtProgress ? txtProgress->text() : std::string(); }

void LoadingCanvas::SetProgress(int counter) {
    if (txtProgress) txtProgress->setText(std::to_string(counter) + "%");
    if (progressFill) progressFill->setFillAmount(static_cast<float>(counter) / 100.0f);
}

void LoadingCanvas::SetAlpha(float alpha) {
    if (canvasGroup) canvasGroup->setAlpha(alpha);
}

// The name is taken by value because the routine outlives the LoadScene call; a reference could
// dangle after the first co_await.
engine::Routine LoadingCanvas::LoadSceneRoutine(std::string nameScene) {
    engine::World& w = world();
    // Count up while the scene loads behind the panel.
    int counter = 0;
    // An earlier run ends at alpha 0 with the panel inactive, so both are restored before loading
    // starts.
    SetAlpha(1.0f);
    if (progressFill) progressFill->setFillAmount(0.0f);
    if (loadingPanel) loadingPanel->setActive(true);
    scenes().loadSceneAsync(nameScene);
    co_await engine::WaitFrames{1};
    while (counter < 100) {
        ++counter;
        SetProgress(counter);
        co_await Yielders::Get(w, 0.0125f);
    }
    // Music of the start panel.
    SoundManager* sound = SoundManager::Instance(w);
    sound->PlayBackgroundSound(random().range(0, 10) < 5 ? &sound->InGameBg1 : &sound->InGameBg2, true);
    co_await engine::WaitEndOfFrame{};
    // Fade out.
    SetProgress(100);
    float fade = 1.0f;
    do {
        SetAlpha(fade);
        fade -= 0.05f;
        co_await engine::WaitEndOfFrame{};
    } while (fade > 0.0f);
    // Hand over to the HUD.
    SetAlpha(0.0f);
    if (loadingPanel) loadingPanel->setActive(false);
    UIManager* ui = UIManager::Instance(w);
    ui->OpenUI(UIID::UICGamePlay);
    LevelSpawner* spawner = LevelSpawner::Instance(w);
    spawner->SetupExtraCard();
    spawner->SetupTutorial();
    loading_ = false;
    // Closing comes last: IsDestroyOnClose is set, so no member is touched after it.
    ui->CloseUI(UIID::UICLoading);
}
