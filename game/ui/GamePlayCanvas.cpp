/*
 * Drives the gameplay HUD from the start panel through the battle to popups, retry and settings.
 * onEnable resets the panels, prices both upgrades and reads the switches. Btn_StartGame swaps to
 * the game panel after a short delay, deals the cards and may start the tutorial hand and the
 * offer popup, using fields the setup methods filled earlier. Gold and levels live in DataManager,
 * and the upgrade buttons are rebuilt from it when they change. Queued actions and video answers
 * reach the HUD through a handle and do nothing once it is gone.
 */
#include "game/ui/GamePlayCanvas.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "engine/anim/LegacyAnimation.h"
#include "engine/app/App.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/store/Store.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "game/cards/CardAlignment.h"
#include "game/cards/CardFace.h"
#include "game/cards/CardManager.h"
#include "game/core/CounterHelper.h"
#include "game/core/DataManager.h"
#include "game/core/GameManager.h"
#include "game/core/MatchManager.h"
#include "game/core/PoolingSystem.h"
#include "game/framework/ads/AdsManager.h"
#include "game/framework/analytics/AnalysticManager.h"
#include "game/levels/LevelRandom.h"
#include "game/levels/LevelSpawner.h"
#include "game/ui/LoadingCanvas.h"
#include "game/ui/SoundManager.h"
#include "game/ui/UIManager.h"
#include "game/units/ActorSpawner.h"
#include "game/units/PlayerSideManager.h"

namespace {

// Panels and widgets are optional: a null one is ignored, so callers can switch them without
// checking first.
void Show(engine::GameObject* obj, bool show) {
    if (obj) obj->setActive(show);
}

void SetText(engine::Text* text, const std::string& value) {
    if (text) text->setText(value);
}

NLX::Analystic::AnalysticManager* Analytics(engine::World& w) { return NLX::Analystic::AnalysticManager::Instance(w); }
NLX::Ads::AdsManager* Ads(engine::World& w) { return NLX::Ads::AdsManager::Instance(w); }

// A whole decimal number, nothing else; none for "", "12a", "1.5" or out of range.
std::optional<int> ParseWhole(const std::string& text) {
    int value = 0;
    const char* begin = text.data();
    const char* end = begin + text.size();
    // from_chars takes a leading minus but rejects a plus, so the plus is stepped over by hand:
    // "+5" gives 5. A lone "+" leaves an empty range and gives none.
    if (begin != end && *begin == '+') ++begin;
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    // Stopping short of the end means trailing characters: "12a" parses 12 but leaves the "a", so
    // the whole text is refused.
    if (ec != std::errc() || ptr != end || begin == end) return std::nullopt;
    return value;
}

// A flipped switch is flushed at once: it must outlive a game that is killed rather than closed.
void StoreSwitch(engine::Store& store, const std::string& key, bool on) {
    const int value = on ? 1 : 0;
    // The key must be tested as well as the value: getInt falls back to 1, so a missing key would
    // pass for a stored "on" and never be written.
    if (store.hasKey(key) && store.getInt(key, 1) == value) return;
    store.setInt(key, value);
    store.flush();
}

// Extra damage of a power upgrade: only upgrades beyond the tenth hit harder.
int PowerDamage(int powerLevel) { return powerLevel > 10 ? 1 : 0; }

}  // namespace

GamePlayCanvas::GamePlayCanvas(engine::GameObject& owner) : UICanvas(owner) {}

// The notification has no pointer of its own: it is the object that carries the animation. Without
// an animation this is null and Show ignores it.
engine::GameObject* GamePlayCanvas::notificationObject() const {
    return notificationAnim ? &notificationAnim->gameObject() : nullptr;
}

void GamePlayCanvas::PlayClick() {
    SoundManager* sound = SoundManager::Instance(world());
    sound->PlaySound(sound->UI_Click);
}

// --- enable set-up ---------------------------------------------------------------------------------

void GamePlayCanvas::onEnable() {
    engine::World& w = world();
    GameManager* game = GameManager::Instance(w);
    // With cheats enabled the panel is left as it is; nothing here opens it.
    if (!game || !game->enableCheat) Show(cheatLevelPanel, false);
    // Must be cleared before the upgrade set-up below, which reads it to decide whether a video
    // may still be offered.
    hasWatchedAds = false;
    const PlayerData& data = DataManager::Instance(w)->playerData;
    // Levels count from 0 and are shown from 1. The sum is made in long long, so the largest int
    // does not overflow.
    SetText(levelTxt, "Level " + std::to_string(static_cast<long long>(data.level) + 1));
    SetText(goldTxt, std::to_string(data.gold));
    // The start panel's bars slide back from wherever the leave animation left them.
    for (engine::RectTransform* bar : {upperPanel, lowerPanel}) {
        if (!bar) continue;
        // A tween still running on the bar would write the same position as the new one, so it is
        // killed first.
        w.tweens().kill(*bar);
        w.tweens().tweenVector2(
            bar, [bar] { return bar->anchoredPosition(); },
            [bar](const engine::Vector2& p) { bar->setAnchoredPosition(p); }, engine::Vector2(0.0f), 0.15f);
    }
    Show(startPanel, true);
    Show(startBtn, true);
    Show(gamePanel, false);
    Show(settingPanel, false);
    Show(newCardPanel, false);
    Show(cataloguePanel, false);
    Show(notificationObject(), false);
    InitCoinUpgrade();
    InitPowerUpgrade();
    InitProgressBar();
    Show(offerCardPanel, false);
    Show(retryBtn, true);
    ReadSwitches();
}

void GamePlayCanvas::onUpdate() {
    // Any press dismisses the tutorial, whether the hand is already moving or still waiting to
    // appear.
    if (!showTut || !world().input().pointerPressed()) return;
    showTut = false;
    ShowTutPanel(false);
    // A tutorial still waiting for its 0.65 s never shows.
    stopAllRoutines();
}

// --- start, bonus and offer -------------------------------------------------------------------------

void GamePlayCanvas::Btn_StartGame() {
    engine::World& w = world();
    Show(startBtn, false);
    if (startPanelAnim) startPanelAnim->play();
    Show(inGameHiding, true);
    PlayClick();
    // The queued action runs half a second later, when the HUD may be gone, so it holds a handle
    // and not the object.
    engine::Handle<GamePlayCanvas> self(this);
    CounterHelper::Instance(w)->QueueAction(
        0.5f,
        [self, &w]() {
            GamePlayCanvas* hud = self.get();
            if (!hud) return;
            // Deal the hand.
            Show(hud->startPanel, false);
            Show(hud->gamePanel, true);
            SoundManager* s = SoundManager::Instance(w);
            s->PlayBackgroundSound(&s->InGameBattle, true);
            CardManager* cards = CardManager::Instance(w);
            // The tutorial later finds the hand through CardManager, so the HUD's hand is handed
            // over here, before the cards are spawned.
            cards->cardAlignment = hud->cardAlignment;
            const int level = DataManager::Instance(w)->playerData.level;
            LevelSpawner* spawner = LevelSpawner::Instance(w);
            // Levels below TOTAL_LEVEL are authored and take their cards from the current stage;
            // from TOTAL_LEVEL on, the random level supplies the list.
            if (level < Constant::TOTAL_LEVEL) {
                const int stage = MatchManager::Instance(w)->currentStage;
                // A missing level or a stage index outside its list deals no cards instead of
                // reading past the end.
                if (spawner && spawner->currentLevel && stage >= 0 &&
                    stage < static_cast<int>(spawner->currentLevel->stages.size()))
                    cards->SpawnCardFormData(spawner->currentLevel->stages[static_cast<std::size_t>(stage)].cards);
            } else if (spawner && spawner->levelRandom) {
                cards->SpawnCardFormData(spawner->levelRandom->listCards);
            }
            ActorSpawner::Instance(w)->ActiveAllHealthBar(true);
            if (auto* analytics = Analytics(w)) analytics->Log_LevelStart(level);
            // Tutorial and offer popup.
            if (hud->hasTut) {
                // Raised together with the routine and not when the hand appears, so that onUpdate
                // can cancel the tutorial during its wait.
                hud->showTut = true;
                hud->startRoutine(hud->IE_WaitToShowTut(hud->initTut, hud->targetTut, 0.65f));
            }
            // The popup follows 0.2 s after the deal and takes the handle again, since the HUD can
            // disappear in that time too.
            if (spawner && spawner->hasOfferCard)
                CounterHelper::Instance(w)->QueueAction(
                    0.2f,
                    [self]() {
                        if (GamePlayCanvas* h = self.get()) h->Show_Popup_Offer(true);
                    },
                    1);
        },
        1);
}

// The bonus and the offer share one grant path. They differ in the placement, the fields that hold
// the card, and what is hidden once the card is given.
void GamePlayCanvas::Btn_Bonus_Action_Card() {
    GrantCardForVideo(Constant::GAME_PLAY_ACTION_CARD_PLACEMENT, &GamePlayCanvas::bonusCardType,
                      &GamePlayCanvas::bonusCardInt, [](GamePlayCanvas& hud) { hud.InGameHiding(false); });
}

void GamePlayCanvas::Btn_GetOffer() {
    GrantCardForVideo(Constant::GAME_PLAY_BONUS_CARD_PLACEMENT, &GamePlayCanvas::offerCardType,
                      &GamePlayCanvas::offerCardInt, [](GamePlayCanvas& hud) { hud.Show_Popup_Offer(false); });
}

// Asks for a video and gives the card only if it was watched. The type and number come as member
// pointers, not values, so the lambda can look them up on the HUD at answer time.
void GamePlayCanvas::GrantCardForVideo(const std::string& placement, EnumPrefab GamePlayCanvas::*type,
                                       int GamePlayCanvas::*number, void (*granted)(GamePlayCanvas&)) {
    engine::World& w = world();
    PlayClick();
    const int level = DataManager::Instance(w)->playerData.level;
    if (auto* analytics = Analytics(w)) analytics->Log_RewardedAdsShow(level, placement);
    engine::Handle<GamePlayCanvas> self(this);
    // The card is read when the video answers: a level built meanwhile may have changed it.
    auto grant = [self, &w, type, number, granted](bool gotReward) {
        GamePlayCanvas* hud = self.get();
        // An unwatched video or a vanished HUD ends here: no card, no sound, and the bonus or
        // offer stays on screen.
        if (!gotReward || !hud) return;
        SoundManager* s = SoundManager::Instance(w);
        s->PlaySound(s->Reward_SFX);
        CardManager::Instance(w)->SpawnCard(hud->*type, hud->*number, 200.0f);
        // The hand is laid out again after the new card has joined it, and the offer is hidden
        // last through the caller's function.
        if (hud->cardAlignment) hud->cardAlignment->AlignCard(false);
        granted(*hud);
    };
    // Without an ads manager the callback is never called, so no card is given.
    if (auto* ads = Ads(w)) ads->ShowRewardedVideo(placement, grant);
}

void GamePlayCanvas::Show_Popup_Offer(bool show) {
    // The popup shows the card it offers, whichever level filled the offer fields.
    if (show && offerCard_Img)
        if (const std::optional<CardType> kind = CardTypeOf(offerCardType)) {
            // The sprite is copied and only its name replaced, so the rest of it stays as it was.
            // A type with no card kind skips this and keeps the former picture and text.
            engine::Sprite face = offerCard_Img->sprite();
            face.name = CardFaceSprite(*kind, offerCardInt);
            offerCard_Img->setSprite(face);
            if (offerCard_Txt) offerCard_Txt->setText(CardFaceText(*kind, offerCardInt));
        }
    Show(offerCardPanel, show);
}

// The card waits in these fields until Btn_Bonus_Action_Card is pressed. With isCloseThen the HUD
// is closed as soon as they are filled.
void GamePlayCanvas::SetupBonusCard(EnumPrefab type, int number, bool isCloseThen) {
    bonusCardType = type;
    bonusCardInt = number;
    SetText(bonusCardTxt, "x" + std::to_string(number));
    if (isCloseThen) UIManager::Instance(world())->CloseUI(UIID::UICGamePlay);
}

// Only stores the card; Show_Popup_Offer draws its face from these fields each time it opens.
void GamePlayCanvas::SetupOfferCard(EnumPrefab type, int number) {
    offerCardType = type;
    offerCardInt = number;
}

void GamePlayCanvas::SetupUnlockCard(const std::string& img) {
    if (!newCard_img) return;
    const engine::Vector2 size = newCard_img->rectTransform().sizeDelta();
    newCard_img->setSprite(img.empty() ? engine::Sprite() : engine::Sprite(img, size));
    // A bare picture says little: the popup names the card and shows the value its catalogue
    // entry shows. Colour cards share one entry whatever their colour.
    const auto kindOf = [](const std::string& sprite) {
        // "card_color_" followed by any suffix is cut to the bare prefix, so two colours compare
        // equal. Other names are compared whole.
        const std::string colour = "card_color_";
        return sprite.compare(0, colour.size(), colour) == 0 ? colour : sprite;
    };
    std::string name, value;
    for (engine::GameObject* entry : Desc_Card) {
        if (!entry) continue;
        std::string picture, title, shownValue;
        // An explicit stack walks the entry's whole subtree, so the picture, title and value are
        // found at any depth. They are recognised by the start of their object names.
        std::vector<engine::Transform*> stack{&entry->transform()};
        while (!stack.empty()) {
            engine::GameObject& go = stack.back()->gameObject();
            stack.pop_back();
            const std::string& n = go.name();
            if (auto* image = go.getComponent<engine::Image>(); image && n.rfind("DescImage_", 0) == 0)
                picture = image->sprite().name;
            if (auto* text = go.getComponent<engine::Text>()) {
                if (n.rfind("DescTitle_", 0) == 0) title = text->text();
                if (n.rfind("DescValue_", 0) == 0) shownValue = text->text();
            }
            for (engine::Transform* c : go.transform().children()) stack.push_back(c);
        }
        // The first matching entry wins. An empty image name matches nothing, otherwise it would
        // pair with an entry that has no picture.
        if (!img.empty() && kindOf(picture) == kindOf(img)) {
            name = title;
            value = shownValue;
            break;
        }
    }
    // Also written when no entry matched: the empty strings clear the name and value of the card
    // shown before.
    SetText(newCard_name, name);
    SetText(newCard_value, value);
}

// --- new-card popup, notifications, retry -----------------------------------------------------------

void GamePlayCanvas::Show_Popup_NewCard() {
    Show(newCardPanel, true);
    SoundManager* sound = SoundManager::Instance(world());
    sound->PlaySound(sound->Reward_SFX);
}

// Closing this popup is what leads on to the win screen; the HUD itself is closed only after that
// screen has been opened.
void GamePlayCanvas::Btn_Close_NewCard() {
    Show(newCardPanel, false);
    UIManager* ui = UIManager::Instance(world());
    ui->OpenUI(UIID::UICVictory);
    ui->CloseUI(UIID::UICGamePlay);
}

// An empty message keeps the text already in the label and only shows it again.
void GamePlayCanvas::ShowNotification(const std::string& noti) {
    if (!noti.empty()) SetText(notiTxt, noti);
    // A message arriving while another is up stops the running animation first, so that play()
    // below begins it again for the new text.
    if (isShowingNoti) {
        if (notificationAnim) notificationAnim->stop();
    } else {
        isShowingNoti = true;
    }
    Show(notificationObject(), true);
    if (notificationAnim) notificationAnim->play();
}

void GamePlayCanvas::HideNotification() {
    isShowingNoti = false;
    Show(notificationObject(), false);
}

// The argument is the wanted visibility: true shows the retry button, false hides it.
void GamePlayCanvas::HideRetryButton(bool show) { Show(retryBtn, show); }

// Here too true shows the group and false hides it, as the bonus card does once it has been
// granted.
void GamePlayCanvas::InGameHiding(bool show) { Show(inGameHiding, show); }

void GamePlayCanvas::Btn_Retry() {
    engine::World& w = world();
    // Comes first: a queued action, such as the delayed deal of Btn_StartGame, would otherwise run
    // on a match that is being taken down.
    CounterHelper::Instance(w)->ClearQueue();
    PlayClick();
    ActorSpawner::Instance(w)->DespawnAllMatch();
    if (cardAlignment) cardAlignment->ClearCard();
    // Stops every tween in the world, not just the HUD's own, once the actors and cards are put
    // away.
    w.tweens().killAll();
    // The theme goes back to the pool too, or it would be lost with the scene.
    if (LevelSpawner* spawner = LevelSpawner::Instance(w)) spawner->DespawnTheme();
    UIManager* ui = UIManager::Instance(w);
    if (auto* loading = ui->GetUI<LoadingCanvas>(UIID::UICLoading)) loading->LoadScene(Constant::GAME_PLAY_SCENE);
    ui->CloseUI(UIID::UICGamePlay);
    // No callback is passed, so the reload above does not wait for the ad.
    if (auto* ads = Ads(w)) ads->ShowInterstitial(Constant::RETRY_PLACEMENT, nullptr);
}

// --- catalogue --------------------------------------------------------------------------------------

void GamePlayCanvas::Btn_OpenCard_Panel() {
    PlayClick();
    Show(cataloguePanel, true);
    Show(startPanel, false);
}

void GamePlayCanvas::Btn_Close_CardPanel() {
    engine::World& w = world();
    if (auto* analytics = Analytics(w))
        analytics->Log_IntersitialAdsShow(DataManager::Instance(w)->playerData.level,
                                          Constant::CLOSE_CATALOGUE_PLACEMENT);
    // The ad is requested without a callback; the panels switch back right away, whether or not
    // one is shown.
    if (auto* ads = Ads(w)) ads->ShowInterstitial(Constant::CLOSE_CATALOGUE_PLACEMENT, nullptr);
    PlayClick();
    Show(cataloguePanel, false);
    Show(startPanel, true);
}

void GamePlayCanvas::OpenDescription(int id) {
    PlayClick();
    Show(Desc_Panel, true);
    // The id is an index into Desc_Card. Every other entry is hidden in the same pass, and an id
    // outside the list, such as -1, leaves none visible.
    for (std::size_t i = 0; i < Desc_Card.size(); ++i) Show(Desc_Card[i], static_cast<int>(i) == id);
}

void GamePlayCanvas::CloseDescription() {
    PlayClick();
    Show(Desc_Panel, false);
}

// --- developer panel --------------------------------------------------------------------------------

void GamePlayCanvas::Btn_CheatLevel() {
    engine::World& w = world();
    DataManager* data = DataManager::Instance(w);
    // An empty field means "leave as it is", so level and gold can be changed separately.
    if (levelCheat_if && !levelCheat_if->text().empty()) {
        const std::optional<int> level = ParseWhole(levelCheat_if->text());
        if (!level) {
            w.log().error("developer panel: level \"" + levelCheat_if->text() + "\" is not a whole number");
            return;
        }
        // The typed number is the stored level, which counts from 0: typing 4 leads to the level
        // shown as "Level 5". Numbers past the authored levels are cut to the last one.
        levelCheat = *level;
        if (levelCheat >= Constant::TOTAL_LEVEL) levelCheat = Constant::TOTAL_LEVEL - 1;
        // Authored levels start at 0; a negative level would reach the level builder.
        if (levelCheat < 0) levelCheat = 0;
        data->playerData.level = levelCheat;
    }
    if (goldCheat_if && !goldCheat_if->text().empty()) {
        const std::optional<int> gold = ParseWhole(goldCheat_if->text());
        if (!gold) {
            w.log().error("developer panel: gold \"" + goldCheat_if->text() + "\" is not a whole number");
            return;
        }
        goldCheat = *gold;
        // The number is a change and not a new balance: 500 adds 500 and -500 takes it away, just
        // as the upgrades pay with a negative amount.
        data->ChangeGold(goldCheat);
    }
    data->GameSave();  // a jump ends the level like a win or a loss
    ActorSpawner::Instance(w)->DespawnAllMatch();
    if (LevelSpawner* spawner = LevelSpawner::Instance(w)) spawner->DespawnTheme();
    UIManager* ui = UIManager::Instance(w);
    if (auto* loading = ui->GetUI<LoadingCanvas>(UIID::UICLoading)) loading->LoadScene(Constant::GAME_PLAY_SCENE);
    ui->CloseUI(UIID::UICGamePlay);
}

void GamePlayCanvas::Btn_No_Ads() { PlayClick(); }

// --- upgrades and progress --------------------------------------------------------------------------

int GamePlayCanvas::ComputeUpgradeGold(int level) {
    // Powers are raised in double from the float constants and rounded to float; products in float.
    const auto power = [](float base, int exponent) {
        return static_cast<float>(std::pow(static_cast<double>(base), exponent));
    };
    const float base = static_cast<float>(Constant::UPGRADE_BASE);
    float cost;
    if (level <= 19) {
        // A negative level is priced as level 0, where the power is 1 and the cost is the plain
        // base.
        cost = base * power(Constant::UPGRADE_OFFSET_1, level < 0 ? 0 : level);
    } else if (level <= 59) {
        cost = base * power(Constant::UPGRADE_OFFSET_1, 18) * power(Constant::UPGRADE_OFFSET_2, level - 19);
    } else {
        // Past level 59 the first two exponents stay fixed and only the third grows: level 70 uses
        // 18, 40 and 11.
        cost = base * power(Constant::UPGRADE_OFFSET_1, 18) * power(Constant::UPGRADE_OFFSET_2, 40) *
               power(Constant::UPGRADE_OFFSET_3, level - 59);
    }
    // Hundreds of upgrades would overflow an int: the price stops at the largest one.
    constexpr float kMax = 2147483520.0f;  // largest float below 2^31
    // Written as a negated comparison so that infinity and NaN also take this exit; converting
    // either to int would be undefined.
    if (!(cost < kMax)) return std::numeric_limits<int>::max();
    // Halves go to the even neighbour: 112.5 becomes 112 and 113.5 becomes 114.
    return static_cast<int>(std::nearbyint(cost));  // the default rounding mode sends halves to even
}

// Refreshes happen many times per visit, so the old listeners are removed first. If they piled up,
// one tap would run several purchases.
void GamePlayCanvas::RewireUpgrade(engine::Button* button, std::function<void()> action) {
    if (!button) return;
    button->onClick().removeAllListeners();
    button->onClick().addListener(std::move(action));
}

// Puts one upgrade button into one of three states: buy with gold, greyed out, or offer a video.
// The price goes out through cost, which is the field the purchase later checks and charges.
void GamePlayCanvas::RefreshUpgrade(const UpgradeWidgets& ui, int level, int& cost, std::function<void()> buy,
                                    bool isCoinUpgrade) {
    const int gold = DataManager::Instance(world())->playerData.gold;
    // Undoes the greyed state of an earlier refresh; the branch below disables the button again if
    // it still applies.
    if (ui.button) ui.button->setInteractable(true);
    SetText(ui.levelText, "Level " + std::to_string(static_cast<long long>(level) + 1));
    cost = ComputeUpgradeGold(level);
    SetText(ui.costText, std::to_string(cost));
    // Exactly enough gold counts as affordable: with a price of 120, 120 gold buys and 119 falls
    // through to the video or the grey button.
    if (gold >= cost) {
        Show(ui.ads, false);
        Show(ui.coin, true);
        RewireUpgrade(ui.button, std::move(buy));
    } else if (hasWatchedAds) {
        // One rewarded upgrade per visit: the rest wait, greyed, for the next start panel.
        Show(ui.ads, false);
        Show(ui.coin, true);
        if (ui.button) ui.button->setInteractable(false);
    } else {
        Show(ui.ads, true);
        Show(ui.coin, false);
        RewireUpgrade(ui.button, [this, isCoinUpgrade] { Reward_Upgrade_Btn(isCoinUpgrade); });
    }
}

// requireGoldCoin is passed by reference and filled here, so this must have run before
// UpgradeIncome compares the gold with it.
void GamePlayCanvas::InitCoinUpgrade() {
    RefreshUpgrade(
        {upg1_btn, upg1_lv_text, upg1_gold_require_text, upg1_btn_ads, upg1_btn_coin},
        DataManager::Instance(world())->playerData.incomeLevel, requireGoldCoin, [this] { UpgradeIncome(); }, true);
}

void GamePlayCanvas::InitPowerUpgrade() {
    RefreshUpgrade(
        {upg2_btn, upg2_lv_text, upg2_gold_require_text, upg2_btn_ads, upg2_btn_coin},
        DataManager::Instance(world())->playerData.powerLevel, requireGoldPower, [this] { UpgradePower(); }, false);
}

void GamePlayCanvas::UpgradeIncome() {
    engine::World& w = world();
    DataManager* data = DataManager::Instance(w);
    // The price is checked again at the tap, and canClick is shared with UpgradePower: one
    // purchase blocks both buttons for 0.2 s.
    if (data->playerData.gold < requireGoldCoin || !canClick) return;
    canClick = false;
    engine::Handle<GamePlayCanvas> self(this);
    CounterHelper::Instance(w)->QueueAction(0.2f, [self] {
        if (GamePlayCanvas* hud = self.get()) hud->canClick = true;
    });
    SoundManager* s = SoundManager::Instance(w);
    s->PlaySound(s->Upgrade_SFX);
    // Payment and log come before the level rises: the refresh after it overwrites requireGoldCoin
    // with the next price.
    data->ChangeGold(-requireGoldCoin);
    if (auto* analytics = Analytics(w))
        analytics->Log_CoinSpent(requireGoldCoin, Constant::START_LEVEL_PLACEMENT, Constant::UPGRADE_COIN_ITEM);
    UpdateGoldText(data->playerData.gold);
    data->playerData.incomeLevel += 1;
    InitCoinUpgrade();
    // The other upgrade is refreshed too, because the gold just spent may have put it out of
    // reach.
    InitPowerUpgrade();
}

void GamePlayCanvas::UpgradePower() {
    engine::World& w = world();
    DataManager* data = DataManager::Instance(w);
    if (data->playerData.gold < requireGoldPower || !canClick) return;
    canClick = false;
    engine::Handle<GamePlayCanvas> self(this);
    CounterHelper::Instance(w)->QueueAction(0.2f, [self] {
        if (GamePlayCanvas* hud = self.get()) hud->canClick = true;
    });
    SoundManager* s = SoundManager::Instance(w);
    s->PlaySound(s->Upgrade_SFX);
    if (PlayerSideManager* side = ActorSpawner::Instance(w)->playerSideManager)
        side->UpgradeAll(Constant::ADDED_HEALTH, PowerDamage(data->playerData.powerLevel));
    // As in UpgradeIncome, the old price must be charged and logged before the refresh below
    // replaces it.
    data->ChangeGold(-requireGoldPower);
    if (auto* analytics = Analytics(w))
        analytics->Log_CoinSpent(requireGoldPower, Constant::START_LEVEL_PLACEMENT, Constant::UPGRADE_POWER_ITEM);
    UpdateGoldText(data->playerData.gold);
    data->playerData.powerLevel += 1;
    InitCoinUpgrade();
    InitPowerUpgrade();
}

// The video route to an upgrade: the level rises without any gold being taken, and only if the
// video was watched.
void GamePlayCanvas::Reward_Upgrade_Btn(bool isCoinUpgrade) {
    engine::World& w = world();
    DataManager* data = DataManager::Instance(w);
    if (auto* analytics = Analytics(w))
        analytics->Log_RewardedAdsShow(data->playerData.level, Constant::START_LEVEL_PLACEMENT);
    engine::Handle<GamePlayCanvas> self(this);
    auto grant = [self, &w, isCoinUpgrade](bool gotReward) {
        GamePlayCanvas* hud = self.get();
        if (!gotReward || !hud) return;
        PlayerData& record = DataManager::Instance(w)->playerData;
        // Set before the refreshes below, which read it: an upgrade that is still too dear then
        // turns grey instead of offering a second video.
        hud->hasWatchedAds = true;
        (isCoinUpgrade ? record.incomeLevel : record.powerLevel) += 1;
        hud->InitCoinUpgrade();
        hud->InitPowerUpgrade();
        if (!isCoinUpgrade)
            if (PlayerSideManager* side = ActorSpawner::Instance(w)->playerSideManager)
                side->UpgradeAll(Constant::ADDED_HEALTH, PowerDamage(record.powerLevel));
    };
    if (auto* ads = Ads(w)) ads->ShowRewardedVideo(Constant::START_LEVEL_PLACEMENT, grant);
    UpdateGoldText(data->playerData.gold);
}

void GamePlayCanvas::InitProgressBar() {
    const PlayerData& data = DataManager::Instance(world())->playerData;
    const int boss = data.bossLevel;
    const auto portrait = [this](int i) -> const engine::Sprite* {
        // An index outside the portraits gives null, and the picture concerned then keeps its
        // present sprite.
        return i >= 0 && i < static_cast<int>(bosses.size()) ? &bosses[static_cast<std::size_t>(i)] : nullptr;
    };
    if (boss == 0) {
        // Before the first boss is beaten there is no previous one, so only the next portrait is
        // set.
        if (next_boss_img && portrait(0)) next_boss_img->setSprite(*portrait(0));
    } else {
        if (last_boss_img && portrait(boss - 1)) last_boss_img->setSprite(*portrait(boss - 1));
        if (next_boss_img && portrait(boss)) next_boss_img->setSprite(*portrait(boss));
    }
    // The bar covers ten levels and includes the current one: stored level 23 gives 3, so images 0
    // to 3 are marked finished. At level 30 only the first is.
    const int done = data.level % 10;
    for (std::size_t i = 0; i < progress_imgs.size(); ++i)
        if (progress_imgs[i])
            progress_imgs[i]->setSprite(static_cast<int>(i) <= done ? finishLevel_sprite : unfinishLevel_sprite);
}

void GamePlayCanvas::UpdateGoldText(int gold) {
    SetText(goldTxt, std::to_string(gold));
    // Gold that arrives while the start panel shows (a reward paid after the reload, a kill) can
    // make an upgrade affordable or not any more: the buttons must not keep offering the old deal.
    if (startPanel && startPanel->activeInHierarchy()) {
        // During a battle the start panel is hidden, so a change of gold then touches only the
        // label.
        InitCoinUpgrade();
        InitPowerUpgrade();
    }
}

// --- settings and haptics ---------------------------------------------------------------------------

void GamePlayCanvas::ReadSwitches() {
    engine::Store& store = world().store();
    // On a first run both switches are created as on, before they are read back.
    if (!store.hasKey(Settings::SOUND)) StoreSwitch(store, Settings::SOUND, true);
    if (!store.hasKey(Settings::VIBRATION)) StoreSwitch(store, Settings::VIBRATION, true);
    isSound = store.getInt(Settings::SOUND, 1) == 1;
    isVibra = store.getInt(Settings::VIBRATION, 1) == 1;
    RefreshSound();
    RefreshVibration();
}

void GamePlayCanvas::RefreshSound() {
    Show(SoundOn, isSound);
    Show(SoundOff, !isSound);
    StoreSwitch(world().store(), Settings::SOUND, isSound);
    // Switching off silences what is already playing. The same happens each time the HUD is
    // enabled with sound off.
    if (!isSound)
        if (SoundManager* s = SoundManager::Instance(world())) s->StopAll();
}

void GamePlayCanvas::RefreshVibration() {
    Show(VibraOn, isVibra);
    Show(vibraOff, !isVibra);
    StoreSwitch(world().store(), Settings::VIBRATION, isVibra);
}

void GamePlayCanvas::SwitchStageSound() {
    isSound = !isSound;
    // Stores the new state, and stops all sound if it is now off, before the sound calls below are
    // made.
    RefreshSound();
    SoundManager* s = SoundManager::Instance(world());
    s->PlayRandomBg();
    s->PlaySound(s->UI_Click);
}

void GamePlayCanvas::SwitchStageVibration() {
    PlayClick();
    isVibra = !isVibra;
    RefreshVibration();
}

void GamePlayCanvas::Btn_OpenSetting() {
    PlayClick();
    Show(startPanel, false);
    Show(settingPanel, true);
}

void GamePlayCanvas::Btn_CloseSetting() {
    engine::World& w = world();
    if (auto* analytics = Analytics(w))
        analytics->Log_IntersitialAdsShow(DataManager::Instance(w)->playerData.level,
                                          Constant::CLOSE_SETTING_PLACEMENT);
    if (auto* ads = Ads(w)) ads->ShowInterstitial(Constant::CLOSE_SETTING_PLACEMENT, nullptr);
    PlayClick();
    Show(startPanel, true);
    Show(settingPanel, false);
}

void GamePlayCanvas::Vibrate_Trigger() {
    // Uses the copy that ReadSwitches loaded when the HUD was enabled, so the store is not read
    // for each buzz.
    if (isVibra) world().app().vibrate();
}

void GamePlayCanvas::Vibrate_LightImpact() {
    if (isVibra) world().app().lightImpact();
}

// --- tutorial hand ----------------------------------------------------------------------------------

void GamePlayCanvas::InitTutorial(int cardIdx, bool has, engine::Vector3 init, engine::Vector3 target, float time) {
    // Without a tutorial only the flag is cleared; the other values stay but are not used, since
    // Btn_StartGame tests hasTut first.
    if (has) {
        // This is how long the hand takes for its drag, not the wait before it appears.
        timeTut = time;
        tutCardIdx = cardIdx;
        initTut = init;
        targetTut = target;
        hasTut = true;
    } else {
        hasTut = false;
    }
}

engine::Routine GamePlayCanvas::IE_WaitToShowTut(engine::Vector3 initPos, engine::Vector3 targetPos, float time) {
    // onUpdate can stop the routine during this wait; then no hand, marker or selected card ever
    // appears.
    co_await engine::WaitSeconds{time};
    engine::World& w = world();
    // The hand is placed and its loop built before the panel is shown, so it does not appear at
    // its former spot.
    DragHandToPos(initPos, targetPos);
    ShowTutPanel(true);
    if (PoolingSystem* pool = PoolingSystem::Instance(w)) {
        if (engine::GameObject* marker =
                pool->Spawn_Object(std::string(EnumPrefabName(EnumPrefab::Prefab_TargetEffect)))) {
            marker->transform().setPosition(targetPos);
            marker->setActive(true);
            // Kept as a handle so that ShowTutPanel can give the marker back later, or notice that
            // it no longer exists.
            obj_TargetVFX = engine::Handle<engine::GameObject>(marker);
        }
    }
    if (CardAlignment* hand = CardManager::Instance(w)->cardAlignment) hand->SelectCardTut(tutCardIdx);
}

void GamePlayCanvas::DragHandToPos(engine::Vector3 initPos, engine::Vector3 target) {
    if (!handAnim || !handImg) return;
    engine::World& w = world();
    handImg->setColor(engine::Color::white());
    // The two points use different spaces: the start is already a canvas position and is taken as
    // it is, while the target is a world position and must be projected.
    const engine::Vector2 start(initPos.x, initPos.y);
    handAnim->setAnchoredPosition(start);
    // Without a camera or a canvas rectangle the end stays equal to the start, and the hand fades
    // in place.
    engine::Vector2 end = start;
    engine::Transform* parent = transform().parent();
    auto* canvasRect = parent ? parent->gameObject().getComponent<engine::RectTransform>() : nullptr;
    // The parent's rectangle is preferred for the projection; the HUD's own serves when the parent
    // is missing or has none.
    if (!canvasRect) canvasRect = gameObject().getComponent<engine::RectTransform>();
    if (engine::Camera* camera = engine::Camera::main(w); camera && canvasRect)
        end = WorldToCanvasPosition(*canvasRect, *camera, target);
    // The sequence loops without end, so an earlier one must be killed or both would move the same
    // hand.
    seq.kill();
    engine::RectTransform* hand = handAnim;
    engine::Image* img = handImg;
    // The sequence restarts from its start values each loop: the start point at full opacity.
    seq = w.tweens().sequence(&gameObject());
    // Each loop is a drag, a fade and a pause. With timeTut at 1.0 it lasts 1.0 + 0.25 + 1.0 =
    // 2.25 s.
    seq.append(w.tweens()
                   .tweenVector2(
                       hand, [hand] { return hand->anchoredPosition(); },
                       [hand](const engine::Vector2& p) { hand->setAnchoredPosition(p); }, end, timeTut)
                   .setEase(engine::Ease::Linear));
    seq.append(w.tweens()
                   .tweenAlpha(
                       img,
                       [img] {
                           const engine::Color c = img->color();
                           return engine::Vector4(c.r, c.g, c.b, c.a);
                       },
                       [img](const engine::Vector4& c) { img->setColor(engine::Color(c.x, c.y, c.z, c.w)); }, 0.0f,
                       0.25f)
                   .setEase(engine::Ease::Linear));
    // The hand has faded to nothing by now and stays invisible for this second, until the restart
    // brings it back at the start point.
    seq.appendInterval(1.0f);
    seq.setLoops(-1, engine::LoopType::Restart);
}

engine::Vector2 GamePlayCanvas::WorldToCanvasPosition(const engine::RectTransform& canvas, const engine::Camera& camera,
                                                      engine::Vector3 position) {
    return engine::worldToCanvasPosition(canvas, camera, position);
}

// Showing only switches the panel on. Hiding also ends the endless hand loop and clears away the
// target marker.
void GamePlayCanvas::ShowTutPanel(bool show) {
    Show(tutPanel, show);
    if (show) return;
    seq.kill();
    if (engine::GameObject* marker = obj_TargetVFX.get()) {
        // The marker came from the pool and goes back to it; it is destroyed only when there is no
        // pool to take it.
        if (PoolingSystem* pool = PoolingSystem::Instance(world()))
            pool->RemoveObject(marker);
        else
            world().destroy(*marker);
    }
    // Cleared so that a second hide does not return the same marker to the pool again.
    obj_TargetVFX = {};
}
