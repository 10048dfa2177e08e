// The win screen (UICVictory): "Level N" just won, its base payout, and two exits that both go
// on to the next level: the rewarded video that multiplies the payout by the arrow's factor, or
// "No, thanks" that takes the base payout (and may show an interstitial). Each opening accepts
// only its first exit.
#pragma once

#include "engine/time/Routine.h"
#include "game/ui/UICanvas.h"

namespace engine {
class Button;
class GameObject;
class LegacyAnimation;
class Text;
}  // namespace engine
class RewardEndgame;
class SwingTween;

class WinCanvas : public UICanvas {
  public:
    explicit WinCanvas(engine::GameObject& owner);

    /// Every opening: buttons by reachability, texts, popup, sound, then the player level moves on.
    void onEnable() override;

    void Btn_Reward();
    void Btn_NoThank();

    /// The base payout of a won stored level: the boss payout on the last level of each ten.
    static int WinPayout(int wonLevel);

    engine::LegacyAnimation* showPopupAnim = nullptr;
    SwingTween* arrowAnim = nullptr;
    RewardEndgame* rewardEndgame = nullptr;  ///< on a child, so its enable step runs after this one
    engine::Text* levelTxt = nullptr;
    engine::Text* goldTxt = nullptr;
    engine::Button* btn_Reward = nullptr;
    engine::GameObject* btn_NoThank = nullptr;
    bool canClick = true;

    static constexpr float kNoThankDelay = 2.0f;  ///< seconds before "No, thanks" is offered
    static constexpr float kExitDelay = 0.5f;     ///< seconds from an exit to the reload

  private:
    engine::Routine ShowLater(engine::GameObject* object, float seconds);
};
