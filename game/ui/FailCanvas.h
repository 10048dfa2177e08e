// The fail screen (UICFail): "Level N" just lost, and two exits: retry the same level at once,
// or skip it for a rewarded video (the reload waits for the video's answer and goes one level
// on only when it was watched). Each opening accepts only its first exit.
#pragma once

#include "engine/time/Routine.h"
#include "game/ui/UICanvas.h"

namespace engine {
class Button;
class GameObject;
class LegacyAnimation;
class Text;
}  // namespace engine

class FailCanvas : public UICanvas {
  public:
    explicit FailCanvas(engine::GameObject& owner);

    /// Every opening: buttons by reachability, the level text, the sound.
    void onEnable() override;

    void Btn_SkipLevel();
    void Btn_Retry();

    engine::Button* btn_SkipLevel = nullptr;
    engine::GameObject* btn_NoThank = nullptr;
    engine::Text* levelTxt = nullptr;
    bool canClick = true;
    /// The popup's entrance; the screen works without one.
    engine::LegacyAnimation* showPopupAnim = nullptr;

    static constexpr float kNoThankDelay = 0.5f;  ///< seconds before "Retry" is offered

  private:
    engine::Routine ShowLater(engine::GameObject* object, float seconds);
};
