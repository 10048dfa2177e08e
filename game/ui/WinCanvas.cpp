/*
 * Runs the win screen from its opening to the reload of the game scene. Each activation goes
 * through onEnable, which sets up the exits, shows the level just won with its payout, and only
 * then moves the stored level on. Both exits therefore work with the level already advanced.
 * Either one clears canClick and queues the reload, theme despawn and closing of the screen, while
 * gold is added by the video's callback or directly by Btn_NoThank.
 */
#include "game/ui/WinCanvas.h"

#include <string>

#include "engine/anim/LegacyAnimation.h"
#include "engine/app/App.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Widgets.h"
#include "game/core/Catalogue.h"
#include "game/core/CounterHelper.h"
#include "game/core/DataManager.h"
#include "game/framework/analytics/AnalysticManager.h"
#include "game/levels/LevelSpawner.h"
#include "game/ui/EndScreenServices.h"
#include "game/ui/RewardEndgame.h"
#include "game/ui/SoundManager.h"
#include "game/ui/SwingTween.h"
#include "game/ui/UIManager.h"

using end_screens::Analytics;
using end_screens::MatchTime;
using end_screens::PlayerLevel;

WinCanvas::WinCanvas(engine::GameObject& owner) : UICanvas(owner) {}

int WinCanvas::WinPayout(int wonLevel) {
    // A stored level of 19 leaves 9 and pays KILL_BOSS_GOLD; 20 leaves 0 and pays
    // GOLD_EARN_PER_MATCH.
    return wonLevel % 10 == 9 ? Constant::KILL_BOSS_GOLD : Constant::GOLD_EARN_PER_MATCH;
}

engine::Routine WinCanvas::ShowLater(engine::GameObject* object, float seconds) {
    // The object may be destroyed during the wait, so it is held by handle and tested again
    // afterwards.
    engine::Handle<engine::GameObject> h(object);
    co_await engine::WaitSeconds{seconds};
    if (h) h->setActive(true);
}

void WinCanvas::onEnable() {
    engine::World& w = world();
    canClick = true;
    if (app().internetReachable()) {
        if (btn_Reward) btn_Reward->setInteractable(true);
        if (btn_NoThank) {
            // Hidden again on each opening, since an earlier one may have left it shown; ShowLater
            // brings it back after 2 seconds.
            btn_NoThank->setActive(false);
            startRoutine(ShowLater(btn_NoThank, kNoThankDelay));
        }
    } else {
        if (btn_Reward) btn_Reward->setInteractable(false);
        // Without a connection this is the only usable exit, so it is offered at once.
        if (btn_NoThank) btn_NoThank->setActive(true);
    }
    // Offline the multiplier cannot be had: it fades back so the dial does not beckon.
    if (rewardEndgame)
        if (auto* group = rewardEndgame->gameObject().getComponent<engine::CanvasGroup>())
            group->setAlpha(app().internetReachable() ? 1.0f : 0.4f);
    DataManager* data = DataManager::Instance(w);
    // Must be read before ChangeLevel below: the text and the payout belong to the level just won.
    const int won = data->playerData.level;
    if (levelTxt) levelTxt->setText(end_screens::LevelText(won));
    if (goldTxt) goldTxt->setText("+ " + std::to_string(WinPayout(won)));
    if (rewardEndgame) rewardEndgame->canMoveArrow = true;
    if (showPopupAnim) showPopupAnim->play();
    SoundManager* sound = SoundManager::Instance(w);
    sound->PlaySound(sound->Win_SFX);
    data->ChangeLevel(1, false);
    if (arrowAnim) arrowAnim->Play();
}

void WinCanvas::Btn_Reward() {
    if (!canClick) return;
    // Stays false until the next onEnable, so a second press on either button during the exit
    // delay cannot pay or queue twice.
    canClick = false;
    engine::World& w = world();
    if (rewardEndgame) rewardEndgame->GetAdReward();
    SoundManager* sound = SoundManager::Instance(w);
    sound->PlaySound(sound->UI_Click);
    const int level = PlayerLevel(w);
    const std::string& placement = Constant::WIN_LEVEL_PLACEMENT;
    if (auto* a = Analytics(w)) a->Log_RewardedAdsShow(level, placement);
    // The amount is fixed now; the answer may come after the scene has been reloaded, and the
    // player record outlives the scene.
    const int earned = rewardEndgame ? rewardEndgame->goldEarn : 0;
    // Captures copies of the amount, level and placement and no pointer to this screen, which may
    // be gone when the answer comes.
    end_screens::ShowRewardedVideo(w, placement, [&w, earned, level, placement](bool gotReward) {
        // Without a reward no gold is added here; the exit queued below happens either way.
        if (!gotReward) return;
        SoundManager* s = SoundManager::Instance(w);
        s->PlaySound(s->Reward_SFX);
        DataManager* data = DataManager::Instance(w);
        data->ChangeGold(earned);
        data->GameSave();  // the answer may come after the reload has saved the level
        if (auto* a = Analytics(w)) {
            a->Log_CoinEarn(earned, placement);
            a->Log_RewardedAdsSuccessed(level, placement);
        }
    });
    if (auto* a = Analytics(w)) a->Log_LevelWin(level, MatchTime(w));
    engine::Handle<WinCanvas> self(this);
    CounterHelper::Instance(w)->QueueAction(
        kExitDelay,
        [&w, self]() {
            end_screens::ReloadGamePlay(w);
            LevelSpawner::Instance(w)->DespawnTheme();
            // The reload may have destroyed the screen, so the arrow is reached through the
            // handle.
            if (WinCanvas* win = self.get())
                if (win->arrowAnim) win->arrowAnim->Play();
            // Closes by identifier, which does nothing if no live screen is left.
            UIManager::Instance(w)->CloseUI(UIID::UICVictory);
        },
        1);
}

void WinCanvas::Btn_NoThank() {
    if (!canClick) return;
    canClick = false;
    engine::World& w = world();
    SoundManager* sound = SoundManager::Instance(w);
    sound->PlaySound(sound->UI_Click);
    DataManager* data = DataManager::Instance(w);
    // The stored level has already moved on, so one is taken off to price the level just won: 10
    // becomes 9, the boss payout.
    data->ChangeGold(rewardEndgame ? rewardEndgame->gold : WinPayout(PlayerLevel(w) - 1));
    data->GameSave();  // the level is won and paid: kept even if the game dies before the reload
    // Queued before the interstitial is requested, and it captures only the world, so it does not
    // depend on this screen still existing.
    CounterHelper::Instance(w)->QueueAction(
        kExitDelay,
        [&w]() {
            end_screens::ReloadGamePlay(w);
            LevelSpawner::Instance(w)->DespawnTheme();
            UIManager::Instance(w)->CloseUI(UIID::UICVictory);
        },
        1);
    const int level = PlayerLevel(w);
    const std::string& placement = Constant::WIN_LEVEL_PLACEMENT;
    auto* a = Analytics(w);
    if (a) {
        a->Log_LevelWin(level, MatchTime(w));
        a->Log_IntersitialAdsShow(level, placement);
    }
    end_screens::ShowInterstitial(w, placement);
    if (a) a->Log_IntersitialAdsSuccessed(level, placement);
}
