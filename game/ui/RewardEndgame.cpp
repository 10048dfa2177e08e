#include "game/ui/RewardEndgame.h"

#include <string>

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/core/Catalogue.h"
#include "game/core/DataManager.h"
#include "game/ui/SwingTween.h"

RewardEndgame::RewardEndgame(engine::GameObject& owner) : engine::Component(owner) {}

void RewardEndgame::onEnable() {
    if (arrowAnim) arrowAnim->Play();
    const int level = DataManager::Instance(world())->playerData.level;
    gold = level % 10 != 0 ? Constant::GOLD_EARN_PER_MATCH : Constant::KILL_BOSS_GOLD;
    // The button must not show the last match's amount for a frame.
    if (canMoveArrow) FollowArrow();
}

void RewardEndgame::onLateUpdate() {
    if (canMoveArrow) FollowArrow();
}

int RewardEndgame::CheckTimeValue(float anglesZ) {
    // The x2 zone straddles the upright position, so small angles belong to the top of the turn.
    if (anglesZ < 30.0f) anglesZ += 360.0f;
    if (anglesZ > x2limit) return 2;
    if (anglesZ > x3limit) return 3;
    if (anglesZ > x4limit) return 4;
    return 5;
}

void RewardEndgame::FollowArrow() {
    if (!arrow) return;
    timesValue = CheckTimeValue(arrow->transform().localEulerAngles().z);
    goldEarn = timesValue * gold;
    if (moneyTxt) moneyTxt->setText("GET + " + std::to_string(goldEarn));
}

void RewardEndgame::GetAdReward() {
    if (arrowAnim) arrowAnim->Pause();
    canMoveArrow = false;
}
