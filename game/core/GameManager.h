// Prepares the display once and has the gameplay scene loaded; logs focus and pause changes.
// Lives in the start-up scene (loading "GamePlay" from inside that scene would repeat forever).
#pragma once

#include "engine/core/Object.h"
#include "game/framework/Singleton.h"

class TestLevel;

class GameManager : public PersistentSingleton<GameManager> {
  public:
    explicit GameManager(engine::GameObject& owner);

    void onCreate() override;  ///< registers, then sets up the display
    void onStart() override;   ///< loads "GamePlay" through the loading screen, shows the banner
    void onApplicationFocus(bool focused) override;
    void onApplicationPause(bool paused) override;

    /// Width kept at height 1280: width / height * 1280 in floats, halves to even.
    static int ScaledWidth(int width, int height);

    engine::Handle<TestLevel> testLevel;  ///< when set and testing, replaces the stored level
    bool enableCheat = false;             ///< shows the HUD's developer panel
};
