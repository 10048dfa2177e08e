// The win screen's multiplier: the swinging arrow's turn about z picks a factor of 2 to 5 for
// the rewarded payout, which the reward button shows as "GET + " and the amount. The factor
// follows the arrow every frame until a reward is chosen.
#pragma once

#include "engine/scene/Component.h"

namespace engine {
class RectTransform;
class Text;
}  // namespace engine
class SwingTween;

class RewardEndgame : public engine::Component {
  public:
    explicit RewardEndgame(engine::GameObject& owner);

    /// Runs after the win screen's own enable step, so the player level is already the next one.
    void onEnable() override;
    /// After the tweens have turned the arrow: the amount shown is the one a tap now would get.
    void onLateUpdate() override;

    /// The factor for an arrow turned `anglesZ` degrees about z (0..360): angles below 30 count
    /// as a full turn more; 2 above x2limit, 3 above x3limit, 4 above x4limit, else 5.
    static int CheckTimeValue(float anglesZ);
    /// Stops the arrow: the factor and the amount stay as they are now.
    void GetAdReward();

    engine::RectTransform* arrow = nullptr;
    SwingTween* arrowAnim = nullptr;
    engine::Text* moneyTxt = nullptr;
    int goldEarn = 0;                         ///< timesValue × gold
    int gold = 0;                             ///< the level's base payout
    static constexpr float x2limit = 337.0f;  ///< degrees
    static constexpr float x3limit = 290.0f;  ///< degrees
    static constexpr float x4limit = 245.0f;  ///< degrees
    int timesValue = 2;                       ///< 2..5
    bool canMoveArrow = true;

  private:
    void FollowArrow();
};
