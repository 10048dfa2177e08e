// The gameplay HUD (screen UICGamePlay): the start panel with the level, gold, the two permanent
// upgrades and the ten-level progress; the in-game panel with the hand, the bonus and offer cards
// and retry; notifications, the new-card popup, the card catalogue, settings, the tutorial hand
// and the developer panel. The widgets are built by HudTemplate; this class holds the behaviour.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Widgets.h"
#include "game/core/Catalogue.h"
#include "game/ui/UICanvas.h"

namespace engine {
class Button;
class Camera;
class GameObject;
class InputField;
class LegacyAnimation;
class RectTransform;
}  // namespace engine
class CardAlignment;

class GamePlayCanvas : public UICanvas {
  public:
    explicit GamePlayCanvas(engine::GameObject& owner);

    void onEnable() override;
    void onUpdate() override;  ///< dismisses the tutorial hand on the first press

    // --- buttons ---------------------------------------------------------------------------------
    void Btn_StartGame();
    void Btn_Bonus_Action_Card();
    void Btn_GetOffer();
    void Show_Popup_Offer(bool show);
    void Btn_Close_NewCard();
    void Btn_Retry();
    void Btn_OpenCard_Panel();
    void Btn_Close_CardPanel();
    /// Shows description `id` (0..Desc_Card.size()-1) and hides the others.
    void OpenDescription(int id);
    void CloseDescription();
    void Btn_CheatLevel();
    void Btn_No_Ads();

    // --- called by the match flow, cards and level builder ----------------------------------------
    void ShowNotification(const std::string& noti);
    void HideNotification();
    /// Shows (true) or hides the retry button.
    void HideRetryButton(bool show);
    void InGameHiding(bool show);
    void SetupBonusCard(EnumPrefab bonusCardType, int number, bool isCloseThen);
    void SetupOfferCard(EnumPrefab offerCardType, int number);
    /// `img` is a sprite name; empty = no picture.
    void SetupUnlockCard(const std::string& img);
    void Show_Popup_NewCard();

    // --- start-panel upgrades and progress ---------------------------------------------------------
    /// Cost of raising an upgrade from `level` (>= 0); saturates at the 32-bit limit.
    static int ComputeUpgradeGold(int level);
    void InitCoinUpgrade();
    void InitPowerUpgrade();
    void UpgradeIncome();
    void UpgradePower();
    void Reward_Upgrade_Btn(bool isCoinUpgrade);
    void InitProgressBar();
    /// `goldTxt` = `gold`; on the start panel both upgrade buttons are refreshed for it too.
    void UpdateGoldText(int gold);

    // --- settings and haptics -----------------------------------------------------------------------
    /// Reads the stored switches (creating missing ones as 1) and shows them.
    void ReadSwitches();
    void RefreshSound();
    void RefreshVibration();
    void SwitchStageSound();
    void SwitchStageVibration();
    void Btn_OpenSetting();
    void Btn_CloseSetting();
    void Vibrate_Trigger();
    void Vibrate_LightImpact();

    // --- tutorial hand ------------------------------------------------------------------------------
    void InitTutorial(int cardIdx, bool hasTut, engine::Vector3 initTut, engine::Vector3 targetTut, float timeTut);
    void ShowTutPanel(bool show);
    void DragHandToPos(engine::Vector3 initPos, engine::Vector3 target);
    static engine::Vector2 WorldToCanvasPosition(const engine::RectTransform& canvas, const engine::Camera& camera,
                                                 engine::Vector3 position);
    engine::Routine IE_WaitToShowTut(engine::Vector3 initPos, engine::Vector3 targetPos, float time);

    /// The object the notification clip runs on (the owner of notificationAnim), or null.
    engine::GameObject* notificationObject() const;

    // Fields, in the design's order. Objects and widgets belong to the HUD's own tree.
    engine::GameObject* startBtn = nullptr;
    engine::GameObject* retryBtn = nullptr;
    engine::GameObject* inGameHiding = nullptr;
    engine::LegacyAnimation* startPanelAnim = nullptr;
    engine::LegacyAnimation* notificationAnim = nullptr;
    engine::GameObject* startPanel = nullptr;
    engine::RectTransform* upperPanel = nullptr;
    engine::RectTransform* lowerPanel = nullptr;
    engine::GameObject* gamePanel = nullptr;
    engine::GameObject* settingPanel = nullptr;
    engine::GameObject* cataloguePanel = nullptr;
    CardAlignment* cardAlignment = nullptr;
    engine::Text* notiTxt = nullptr;
    engine::Text* levelTxt = nullptr;
    engine::Text* goldTxt = nullptr;
    std::vector<engine::Sprite> bosses;  ///< one per ten-level block; at least TOTAL_BOSS
    engine::Image* last_boss_img = nullptr;
    engine::Image* next_boss_img = nullptr;
    std::vector<engine::Image*> progress_imgs;  ///< one per level of a ten-level block
    engine::Sprite finishLevel_sprite;
    engine::Sprite unfinishLevel_sprite;
    engine::Button* upg1_btn = nullptr;
    engine::Text* upg1_lv_text = nullptr;
    engine::Text* upg1_gold_require_text = nullptr;
    engine::GameObject* upg1_btn_ads = nullptr;
    engine::GameObject* upg1_btn_coin = nullptr;
    int requireGoldCoin = 0;
    engine::Button* upg2_btn = nullptr;
    engine::Text* upg2_lv_text = nullptr;
    engine::Text* upg2_gold_require_text = nullptr;
    engine::GameObject* upg2_btn_ads = nullptr;
    engine::GameObject* upg2_btn_coin = nullptr;
    int requireGoldPower = 0;
    engine::GameObject* offerCardPanel = nullptr;
    engine::Image* offerCard_Img = nullptr;
    engine::Text* offerCard_Txt = nullptr;  ///< the offered card's value, on its picture
    EnumPrefab offerCardType = EnumPrefab::Prefab_Transform_Card;
    int offerCardInt = 3;
    engine::Text* bonusCardTxt = nullptr;
    EnumPrefab bonusCardType = EnumPrefab::Prefab_Transform_Card;
    int bonusCardInt = 3;
    engine::GameObject* newCardPanel = nullptr;
    engine::Image* newCard_img = nullptr;
    engine::Text* newCard_name = nullptr;   ///< the new card's name, under its picture
    engine::Text* newCard_value = nullptr;  ///< the value its catalogue entry shows, on the picture
    engine::GameObject* SoundOn = nullptr;
    engine::GameObject* SoundOff = nullptr;
    engine::GameObject* VibraOn = nullptr;
    engine::GameObject* vibraOff = nullptr;
    engine::GameObject* tutPanel = nullptr;
    engine::RectTransform* handAnim = nullptr;
    engine::Image* handImg = nullptr;
    engine::Handle<engine::GameObject> obj_TargetVFX;  ///< pooled marker; none when not shown
    engine::Vector3 initTut{0.0f};                     ///< hand start, HUD anchored position (x, y used)
    engine::Vector3 targetTut{0.0f};                   ///< world point the hand drags to
    bool hasTut = false;
    float timeTut = 0.0f;  ///< seconds of one drag
    int tutCardIdx = 0;
    engine::Sequence seq;
    engine::GameObject* Desc_Panel = nullptr;
    std::vector<engine::GameObject*> Desc_Card;  ///< one per card kind
    bool isSound = true;
    bool isVibra = true;
    bool isShowingNoti = false;
    bool hasWatchedAds = false;
    bool canClick = true;
    bool showTut = false;
    engine::GameObject* cheatLevelPanel = nullptr;
    engine::InputField* levelCheat_if = nullptr;
    engine::InputField* goldCheat_if = nullptr;
    int levelCheat = 0;
    int goldCheat = 0;

  private:
    /// The widgets of one upgrade button (income: upg1_, power: upg2_).
    struct UpgradeWidgets {
        engine::Button* button;
        engine::Text* levelText;
        engine::Text* costText;
        engine::GameObject* ads;
        engine::GameObject* coin;
    };
    void PlayClick();
    void RewireUpgrade(engine::Button* button, std::function<void()> action);
    /// Shows an upgrade's level and cost (stored in `cost`) and wires its button to `buy`, to
    /// the rewarded video, or greys it after this visit's rewarded upgrade.
    void RefreshUpgrade(const UpgradeWidgets& ui, int level, int& cost, std::function<void()> buy, bool isCoinUpgrade);
    /// The bonus and offer buttons: a rewarded video that, once watched, deals the card named by the
    /// two fields into the hand from 200 above it and then runs `granted`.
    void GrantCardForVideo(const std::string& placement, EnumPrefab GamePlayCanvas::*type, int GamePlayCanvas::*number,
                           void (*granted)(GamePlayCanvas&));
};
