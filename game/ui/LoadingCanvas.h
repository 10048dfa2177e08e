// The loading screen: (re)loads a scene behind a counting progress text, fades out, then opens
// the gameplay HUD and hands the level's extra cards and tutorial to it.
#pragma once

#include <string>

#include "engine/time/Routine.h"
#include "game/ui/UICanvas.h"

namespace engine {
class GameObject;
}

class LoadingCanvas : public UICanvas {
public:
    explicit LoadingCanvas(engine::GameObject& owner);

    /// Starts the loading sequence on this screen (one at a time).
    void LoadScene(const std::string& nameScene);
    void Show(const std::string& nameScene) { LoadScene(nameScene); }

    engine::GameObject* loadingPanel = nullptr;
    std::string txtProgress;       ///< the progress text, "1%" .. "100%"
    float canvasGroupAlpha = 1.0f; ///< group alpha of the panel

private:
    bool loading_ = false;
    engine::Routine LoadSceneRoutine(std::string nameScene);
};
