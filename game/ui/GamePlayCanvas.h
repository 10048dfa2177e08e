// The gameplay HUD (screen UICGamePlay). This holds the operations the match flow, the armies,
// the cards and the level builder call: start, retry button, in-game element, bonus/offer and
// new-card popups, notifications, gold text, switches and haptics, tutorial fields.
#pragma once

#include <string>

#include "engine/core/Math.h"
#include "game/core/Catalogue.h"
#include "game/ui/UICanvas.h"

namespace engine {
class GameObject;
}
class CardAlignment;

class GamePlayCanvas : public UICanvas {
public:
    explicit GamePlayCanvas(engine::GameObject& owner);

    void onEnable() override;

    void Btn_StartGame();
    void Btn_Retry();
    void ShowNotification(const std::string& noti);
    void HideNotification();
    /// Shows (true) or hides the retry button.
    void HideRetryButton(bool show);
    void InGameHiding(bool show);
    void SetupBonusCard(EnumPrefab bonusCardType, int number, bool isCloseThen);
    void SetupOfferCard(EnumPrefab offerCardType, int number);
    void SetupUnlockCard(const std::string& img);
    void Show_Popup_NewCard();
    void Btn_Close_NewCard();
    void UpdateGoldText(int gold);
    void ReadSwitches();
    void Vibrate_Trigger();
    void Vibrate_LightImpact();
    void InitTutorial(int cardIdx, bool hasTut, engine::Vector3 initTut, engine::Vector3 targetTut, float timeTut);

    engine::GameObject* startBtn = nullptr;
    engine::GameObject* retryBtn = nullptr;
    engine::GameObject* inGameHiding = nullptr;
    engine::GameObject* startPanel = nullptr;
    engine::GameObject* gamePanel = nullptr;
    engine::GameObject* newCardPanel = nullptr;
    engine::GameObject* offerCardPanel = nullptr;
    engine::GameObject* notification = nullptr;
    CardAlignment* cardAlignment = nullptr;
    std::string notiTxt;
    std::string levelTxt;
    std::string goldTxt;
    EnumPrefab offerCardType = EnumPrefab::Prefab_Transform_Card;
    int offerCardInt = 3;
    std::string bonusCardTxt;
    EnumPrefab bonusCardType = EnumPrefab::Prefab_Transform_Card;
    int bonusCardInt = 3;
    std::string newCard_img;
    engine::Vector3 initTut{0.0f};
    engine::Vector3 targetTut{0.0f};
    bool hasTut = false;
    float timeTut = 0.0f;
    int tutCardIdx = 0;
    bool isSound = true;
    bool isVibra = true;
    bool isShowingNoti = false;
    bool showTut = false;
};
