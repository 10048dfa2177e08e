#include "game/ui/GamePlayCanvas.h"

#include "engine/app/App.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/store/Store.h"
#include "engine/tween/Tweens.h"
#include "game/cards/CardAlignment.h"
#include "game/cards/CardManager.h"
#include "game/core/CounterHelper.h"
#include "game/core/DataManager.h"
#include "game/core/GameManager.h"
#include "game/core/MatchManager.h"
#include "game/framework/ads/AdsManager.h"
#include "game/framework/analytics/AnalysticManager.h"
#include "game/levels/LevelRandom.h"
#include "game/levels/LevelSpawner.h"
#include "game/ui/LoadingCanvas.h"
#include "game/ui/SoundManager.h"
#include "game/ui/UIManager.h"
#include "game/units/ActorSpawner.h"

namespace {
void Show(engine::GameObject* obj, bool show) {
    if (obj) obj->setActive(show);
}
}  // namespace

GamePlayCanvas::GamePlayCanvas(engine::GameObject& owner) : UICanvas(owner) {}

void GamePlayCanvas::onEnable() {
    engine::World& w = world();
    const PlayerData& data = DataManager::Instance(w)->playerData;
    levelTxt = "Level " + std::to_string(data.level + 1);
    goldTxt = std::to_string(data.gold);
    Show(startPanel, true);
    Show(startBtn, true);
    Show(gamePanel, false);
    Show(newCardPanel, false);
    Show(notification, false);
    Show(offerCardPanel, false);
    Show(retryBtn, true);
    ReadSwitches();
}

void GamePlayCanvas::ReadSwitches() {
    engine::Store& store = world().store();
    if (!store.hasKey(Settings::SOUND)) store.setInt(Settings::SOUND, 1);
    if (!store.hasKey(Settings::VIBRATION)) store.setInt(Settings::VIBRATION, 1);
    isSound = store.getInt(Settings::SOUND, 1) == 1;
    isVibra = store.getInt(Settings::VIBRATION, 1) == 1;
}

void GamePlayCanvas::Btn_StartGame() {
    engine::World& w = world();
    Show(startBtn, false);
    Show(inGameHiding, true);
    SoundManager* sound = SoundManager::Instance(w);
    sound->PlaySound(sound->UI_Click);
    engine::Handle<GamePlayCanvas> self(this);
    CounterHelper::Instance(w)->QueueAction(
        0.5f,
        [self, &w]() {
            GamePlayCanvas* hud = self.get();
            if (!hud) return;
            Show(hud->startPanel, false);
            Show(hud->gamePanel, true);
            SoundManager* s = SoundManager::Instance(w);
            s->PlayBackgroundSound(&s->InGameBattle, true);
            CardManager* cards = CardManager::Instance(w);
            cards->cardAlignment = hud->cardAlignment;
            const int level = DataManager::Instance(w)->playerData.level;
            LevelSpawner* spawner = LevelSpawner::Instance(w);
            const int stage = MatchManager::Instance(w)->currentStage;
            if (level < Constant::TOTAL_LEVEL) {
                if (spawner->currentLevel && stage >= 0 &&
                    stage < static_cast<int>(spawner->currentLevel->stages.size()))
                    cards->SpawnCardFormData(spawner->currentLevel->stages[static_cast<std::size_t>(stage)].cards);
            } else if (spawner->levelRandom) {
                cards->SpawnCardFormData(spawner->levelRandom->listCards);
            }
            ActorSpawner::Instance(w)->ActiveAllHealthBar(true);
            if (auto* analytics = NLX::Analystic::AnalysticManager::Instance(w)) analytics->Log_LevelStart(level);
            // The tutorial hand itself comes with the HUD's tutorial; here it is only armed.
            if (hud->hasTut) hud->showTut = true;
            if (spawner->hasOfferCard)
                CounterHelper::Instance(w)->QueueAction(
                    0.2f,
                    [self]() {
                        if (GamePlayCanvas* h = self.get()) Show(h->offerCardPanel, true);
                    },
                    1);
        },
        1);
}

void GamePlayCanvas::Btn_Retry() {
    engine::World& w = world();
    CounterHelper::Instance(w)->ClearQueue();
    SoundManager* sound = SoundManager::Instance(w);
    sound->PlaySound(sound->UI_Click);
    ActorSpawner::Instance(w)->DespawnAllMatch();
    if (cardAlignment) cardAlignment->ClearCard();
    w.tweens().killAll();
    // The theme goes back to the pool too, or it would be lost with the scene.
    LevelSpawner::Instance(w)->DespawnTheme();
    UIManager* ui = UIManager::Instance(w);
    if (auto* loading = ui->GetUI<LoadingCanvas>(UIID::UICLoading)) loading->LoadScene(Constant::GAME_PLAY_SCENE);
    ui->CloseUI(UIID::UICGamePlay);
    if (auto* ads = NLX::Ads::AdsManager::Instance(w)) ads->ShowInterstitial(Constant::RETRY_PLACEMENT, nullptr);
}

void GamePlayCanvas::ShowNotification(const std::string& noti) {
    if (!noti.empty()) notiTxt = noti;
    isShowingNoti = true;
    Show(notification, true);
}

void GamePlayCanvas::HideNotification() {
    isShowingNoti = false;
    Show(notification, false);
}

void GamePlayCanvas::HideRetryButton(bool show) { Show(retryBtn, show); }

void GamePlayCanvas::InGameHiding(bool show) { Show(inGameHiding, show); }

void GamePlayCanvas::SetupBonusCard(EnumPrefab type, int number, bool isCloseThen) {
    bonusCardType = type;
    bonusCardInt = number;
    bonusCardTxt = "x" + std::to_string(number);
    if (isCloseThen) UIManager::Instance(world())->CloseUI(UIID::UICGamePlay);
}

void GamePlayCanvas::SetupOfferCard(EnumPrefab type, int number) {
    offerCardType = type;
    offerCardInt = number;
}

void GamePlayCanvas::SetupUnlockCard(const std::string& img) { newCard_img = img; }

void GamePlayCanvas::Show_Popup_NewCard() {
    Show(newCardPanel, true);
    SoundManager* sound = SoundManager::Instance(world());
    sound->PlaySound(sound->Reward_SFX);
}

void GamePlayCanvas::Btn_Close_NewCard() {
    Show(newCardPanel, false);
    UIManager* ui = UIManager::Instance(world());
    ui->OpenUI(UIID::UICVictory);
    ui->CloseUI(UIID::UICGamePlay);
}

void GamePlayCanvas::UpdateGoldText(int gold) { goldTxt = std::to_string(gold); }

void GamePlayCanvas::Vibrate_Trigger() {
    if (isVibra) world().app().vibrate();
}

void GamePlayCanvas::Vibrate_LightImpact() {
    if (isVibra) world().app().lightImpact();
}

void GamePlayCanvas::InitTutorial(int cardIdx, bool has, engine::Vector3 init, engine::Vector3 target, float time) {
    if (has) {
        timeTut = time;
        tutCardIdx = cardIdx;
        initTut = init;
        targetTut = target;
        hasTut = true;
    } else {
        hasTut = false;
    }
}
