/*
 * Sets up the screen, then starts the game. On creation it fixes touch, frame rate, sleep and, on
 * tall screens, the resolution; on start it asks the loading canvas for the gameplay scene and
 * then requests the banner. Gaining focus reports to analytics, while pause changes only write log
 * lines.
 */
#include "game/core/GameManager.h"

#include <cmath>

#include "engine/app/App.h"
#include "engine/log/Log.h"
#include "game/framework/ads/AdsManager.h"
#include "game/framework/analytics/AnalysticManager.h"
#include "game/levels/TestLevel.h"
#include "game/ui/LoadingCanvas.h"
#include "game/ui/UIManager.h"

GameManager::GameManager(engine::GameObject& owner) : PersistentSingleton<GameManager>(owner) {}

int GameManager::ScaledWidth(int width, int height) {
    // The casts matter: integer division would turn a portrait ratio into 0. For 1080 x 2400 the
    // ratio is 0.45 and the width 576. The height must not be 0.
    const float scaled = static_cast<float>(width) / static_cast<float>(height) * 1280.0f;
    // The default rounding mode takes exact halves to the even neighbour.
    return static_cast<int>(std::nearbyint(scaled));
}

void GameManager::onCreate() {
    PersistentSingleton<GameManager>::onCreate();
    engine::App& app = this->app();
    app.setMultiTouchEnabled(false);
    app.setTargetFrameRate(60);
    app.setSleepTimeout(engine::SleepTimeout::Never);
    // Only scales down: a screen 1280 high or less keeps its own resolution.
    if (app.screenHeight() > 1280) app.setResolution(ScaledWidth(app.screenWidth(), app.screenHeight()), 1280, true);
}

void GameManager::onStart() {
    engine::World& w = world();
    if (auto* loading = UIManager::Instance(w)->GetUI<LoadingCanvas>(UIID::UICLoading))
        loading->LoadScene(Constant::GAME_PLAY_SCENE);
    if (auto* ads = NLX::Ads::AdsManager::Instance(w)) ads->ShowBanner();
}

void GameManager::onApplicationFocus(bool focused) {
    engine::World& w = world();
    log().info("============ON APPLICATION FOCUS============");
    // Losing focus ends here; only gaining it reports the active screen.
    if (!focused) return;
    if (auto* analytics = NLX::Analystic::AnalysticManager::Instance(w))
        analytics->Log_UserInteract(std::string(UIIDName(UIManager::Instance(w)->OnActiveUI())));
    log().info("============APPLICATION FOCUSING============");
}

void GameManager::onApplicationPause(bool paused) {
    log().info("============ON APPLICATION PAUSE============");
    if (paused) log().info("============APPLICATION PAUSING============");
}
