/*
 * Runs the screen that follows a lost level and turns the player's choice into a reload of the
 * gameplay scene. onEnable sets both buttons, arms canClick, then starts the popup and the losing
 * sound. Either exit clears canClick before doing anything else, so a second tap is ignored, and
 * either puts the theme away and closes the screen. A retry asks for the reload before that
 * clean-up, while a skip leaves it to the video callback.
 */
#include "game/ui/FailCanvas.h"

#include <string>

#include "engine/anim/LegacyAnimation.h"
#include "engine/app/App.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Widgets.h"
#include "game/core/Catalogue.h"
#include "game/core/DataManager.h"
#include "game/framework/analytics/AnalysticManager.h"
#include "game/levels/LevelSpawner.h"
#include "game/ui/EndScreenServices.h"
#include "game/ui/SoundManager.h"
#include "game/ui/UIManager.h"

using end_screens::Analytics;
using end_screens::MatchTime;
using end_screens::PlayerLevel;

FailCanvas::FailCanvas(engine::GameObject& owner) : UICanvas(owner) {}

// The wait holds a handle, not the raw pointer: if the object is destroyed meanwhile, the handle
// tests false and nothing is shown.
engine::Routine FailCanvas::ShowLater(engine::GameObject* object, float seconds) {
    engine::Handle<engine::GameObject> h(object);
    co_await engine::WaitSeconds{seconds};
    if (h) h->setActive(true);
}

void FailCanvas::onEnable() {
    engine::World& w = world();
    if (app().internetReachable()) {
        if (btn_SkipLevel) btn_SkipLevel->setInteractable(true);
        if (btn_NoThank) {
            // Hidden first, then brought back by ShowLater. Offline no video can be offered, so
            // the other branch shows this button at once.
            btn_NoThank->setActive(false);
            startRoutine(ShowLater(btn_NoThank, kNoThankDelay));
        }
    } else {
        if (btn_SkipLevel) btn_SkipLevel->setInteractable(false);
        if (btn_NoThank) btn_NoThank->setActive(true);
    }
    canClick = true;
    if (levelTxt) levelTxt->setText(end_screens::LevelText(PlayerLevel(w)));
    if (showPopupAnim) showPopupAnim->play();
    SoundManager* sound = SoundManager::Instance(w);
    sound->PlaySound(sound->Lose_SFX);
}

void FailCanvas::Btn_SkipLevel() {
    if (!canClick) return;
    canClick = false;
    engine::World& w = world();
    SoundManager* sound = SoundManager::Instance(w);
    sound->PlaySound(sound->UI_Click);
    const int level = PlayerLevel(w);
    const std::string& placement = Constant::LOSE_LEVEL_PLACEMENT;
    if (auto* a = Analytics(w)) {
        a->Log_LevelLose(level, MatchTime(w));
        a->Log_RewardedAdsShow(level, placement);
    }
    // The reload waits for the answer: a watched video moves the player on first.
    end_screens::ShowRewardedVideo(w, placement, [&w, placement](bool gotReward) {
        // The callback captures the world and its own copy of the placement, not the screen, which
        // is closed below without waiting for the answer.
        if (gotReward) {
            DataManager* data = DataManager::Instance(w);
            data->ChangeLevel(1, false);
            if (auto* a = Analytics(w)) a->Log_RewardedAdsSuccessed(data->playerData.level, placement);
        }
        end_screens::ReloadGamePlay(w);
    });
    LevelSpawner::Instance(w)->DespawnTheme();
    UIManager::Instance(w)->CloseUI(UIID::UICFail);
}

void FailCanvas::Btn_Retry() {
    if (!canClick) return;
    canClick = false;
    engine::World& w = world();
    SoundManager* sound = SoundManager::Instance(w);
    sound->PlaySound(sound->UI_Click);
    end_screens::ReloadGamePlay(w);
    LevelSpawner::Instance(w)->DespawnTheme();
    UIManager::Instance(w)->CloseUI(UIID::UICFail);
    const int level = PlayerLevel(w);
    const std::string& placement = Constant::LOSE_LEVEL_PLACEMENT;
    auto* a = Analytics(w);
    if (a) {
        a->Log_LevelLose(level, MatchTime(w));
        a->Log_IntersitialAdsShow(level, placement);
    }
    end_screens::ShowInterstitial(w, placement);
    if (a) a->Log_IntersitialAdsSuccessed(level, placement);
}
