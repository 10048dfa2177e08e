// The loading screen: (re)loads a scene behind a counting progress text, fades out, then opens
// the gameplay HUD and hands the level's extra cards and tutorial to it.
#pragma once

#include <string>

#include "engine/time/Routine.h"
#include "game/ui/UICanvas.h"

namespace engine {
class CanvasGroup;
class GameObject;
class Image;
class Text;
}  // namespace engine

class LoadingCanvas : public UICanvas {
  public:
    explicit LoadingCanvas(engine::GameObject& owner);

    /// Starts the loading sequence on this screen (one at a time).
    void LoadScene(const std::string& nameScene);
    void Show(const std::string& nameScene) { LoadScene(nameScene); }

    engine::GameObject* loadingPanel = nullptr;
    engine::Text* txtProgress = nullptr;         ///< "1%" .. "100%"
    engine::CanvasGroup* canvasGroup = nullptr;  ///< group alpha of the panel
    /// A bar that fills with the count; the screen works without one.
    engine::Image* progressFill = nullptr;

    /// The text now shown, "" without a text.
    std::string ProgressText() const;

  private:
    bool loading_ = false;
    engine::Routine LoadSceneRoutine(std::string nameScene);
    void SetProgress(int counter);
    void SetAlpha(float alpha);
};
