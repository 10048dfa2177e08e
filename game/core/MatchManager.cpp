/*
 * Runs a match from the first fight to its result. StartMatch swings the camera and then sends
 * both armies to fight; a cleared stage leads to NextStage, which moves camera, army and range
 * limit on or, after the last stage, calls WinMatch. WinMatch and LoseMatch stop the music at once
 * and queue the result screen through CounterHelper. currentStage, stages and IsEndGame steer
 * these steps, and delayed callbacks fetch the managers again from the world instead of holding on
 * to this scene object.
 */
#include "game/core/MatchManager.h"

#include "engine/time/Clock.h"
#include "game/cards/CardAlignment.h"
#include "game/cards/CardManager.h"
#include "game/cards/RangeController.h"
#include "game/core/CounterHelper.h"
#include "game/core/DataManager.h"
#include "game/core/PoolingSystem.h"
#include "game/core/Yielders.h"
#include "game/levels/CameraFollow.h"
#include "game/levels/LevelSpawner.h"
#include "game/ui/GamePlayCanvas.h"
#include "game/ui/SoundManager.h"
#include "game/ui/UIManager.h"
#include "game/units/ActorSpawner.h"
#include "game/units/EnemySideManager.h"
#include "game/units/PlayerSideManager.h"

namespace {

GamePlayCanvas* Hud(engine::World& w) { return UIManager::Instance(w)->FindUI<GamePlayCanvas>(UIID::UICGamePlay); }

CardAlignment* Hand(engine::World& w) { return CardManager::Instance(w)->cardAlignment; }

PlayerSideManager* PlayerArmy(engine::World& w) { return ActorSpawner::Instance(w)->playerSideManager; }

// positions is taken by value so that the coroutine owns it after Confetti has returned. No wait
// precedes the first burst, so four bursts take three waits, 0.15 s in all.
engine::Routine SpawnConfetti(engine::World& w, std::vector<engine::Vector3> positions) {
    for (std::size_t i = 0; i < positions.size(); ++i) {
        if (i > 0) co_await Yielders::Get(w, 0.05f);
        PoolingSystem::Instance(w)->SpawnOnNewPooling(EnumPrefab::Prefab_Confetti, positions[i]);
    }
}

}  // namespace

MatchManager::MatchManager(engine::GameObject& owner) : Singleton<MatchManager>(owner) {}

void MatchManager::onEnable() {
    IsEndGame = false;
    hasStartMatch = false;
    currentStage = 0;
}

void MatchManager::onUpdate() {
    if (hasStartMatch) timer += clock().deltaTime();
}

void MatchManager::StartMatch() {
    engine::World& w = world();
    if (!hasStartMatch) {
        // Later stages find the flag still set, so the timer runs on across stages.
        if (GamePlayCanvas* hud = Hud(w)) hud->InGameHiding(false);
        timer = 0.0f;
        hasStartMatch = true;
    }
    // Cards may clear the stage during the camera's swing (a lightning used last); that fight is
    // over, and the next stage's must wait for its own hand.
    const int stage = currentStage;
    CameraFollow::Instance(w)->SwitchAttackView([&w, stage]() {
        MatchManager* match = MatchManager::Instance(w);
        // By the time the camera arrives the scene may be gone, the match decided or the stage
        // advanced; a swing begun on stage 0 does nothing once currentStage is 1.
        if (!match || match->IsEndGame || match->currentStage != stage) return;
        // Nothing to fight (a generated budget too small for one enemy): the stage is cleared.
        if (match->StageHasNoEnemies()) {
            match->NextStage();
            return;
        }
        ActorSpawner* spawner = ActorSpawner::Instance(w);
        if (spawner->playerSideManager) spawner->playerSideManager->MoveToAttack();
        if (spawner->enemySideManager) spawner->enemySideManager->UpdateStateStage(Constant::FIND_ENEMY_STATE, stage);
    });
}

void MatchManager::NextStage() {
    engine::World& w = world();
    // Cards left over from the cleared stage are discarded, on the last stage too.
    if (CardAlignment* hand = Hand(w); hand && !hand->CardEmpty()) hand->ClearCard();
    // With stages = 3 this branch runs for stages 0 and 1, and stage 2 falls through to the win.
    // With stages = 0 the limit is -1, so the first call wins.
    if (currentStage < stages - 1) {
        ++currentStage;
        CameraFollow::Instance(w)->MoveToNextStage(currentStage);
        if (PlayerSideManager* army = PlayerArmy(w)) army->MoveToNextStage();
        RangeController::Instance(w)->NextStageLimit(currentStage);
        return;
    }
    // The last stage is cleared; a late call only hides the retry button again.
    hasStartMatch = false;
    if (GamePlayCanvas* hud = Hud(w)) hud->HideRetryButton(false);
    if (!IsEndGame) {
        WinMatch();
        IsEndGame = true;
    }
}

bool MatchManager::CheckLastStage() const { return currentStage >= stages - 1; }

bool MatchManager::StageHasNoEnemies() const {
    engine::World& w = world();
    // Tested before the count, so a castle stage whose enemies are gone is not taken as cleared.
    if (CheckLastStage() && LevelSpawner::Instance(w)->hasDestroyCastle) return false;
    const EnemySideManager* enemies = ActorSpawner::Instance(w)->enemySideManager;
    // A missing enemy side counts as no enemies.
    return !enemies || enemies->CheckEnemyCount(currentStage) <= 0;
}

void MatchManager::WinMatch() {
    engine::World& w = world();
    SoundManager* sound = SoundManager::Instance(w);
    sound->StopBackgroundSound();
    sound->PlaySound(sound->YeahSFX);
    Confetti();
    PlayerSideManager* army = PlayerArmy(w);
    if (army) army->ActivePlayerHealthBar(false);
    // In a castle level the units celebrate at the castle and the camera stays on it.
    if (!LevelSpawner::Instance(w)->hasDestroyCastle) {
        if (army) army->MoveToWin();
        CameraFollow::Instance(w)->SwitchWinView(1.5f);
    }
    DataManager* data = DataManager::Instance(w);
    const int level = data->playerData.level;
    // Past TOTAL_LEVEL, a win on a level whose number ends in 3 or 8, one level in five, raises
    // the enemy budget.
    if (level > Constant::TOTAL_LEVEL && (level % 10 == 3 || level % 10 == 8)) data->ChangePowerBag(true);
    CounterHelper::Instance(w)->QueueAction(
        3.5f,
        [&w]() {
            GamePlayCanvas* hud = Hud(w);
            // Returning here leaves the units and the play screen in place while the popup is
            // open; without a HUD the victory screen opens directly.
            if (LevelSpawner::Instance(w)->hasUnlockCard && hud) {
                hud->Show_Popup_NewCard();  // closing it opens the victory screen
                return;
            }
            if (hud && hud->isVibra) hud->Vibrate_Trigger();
            ActorSpawner::Instance(w)->DespawnAllMatch();
            UIManager* ui = UIManager::Instance(w);
            ui->OpenUI(UIID::UICVictory);
            if (ui->IsOpenedUI(UIID::UICGamePlay)) ui->CloseUI(UIID::UICGamePlay);
        },
        1);
}

void MatchManager::LoseMatch() {
    engine::World& w = world();
    SoundManager::Instance(w)->StopBackgroundSound();
    // The hand is emptied at once, not after the one-second delay that precedes the fail screen.
    if (CardAlignment* hand = Hand(w)) hand->ClearCard();
    CounterHelper::Instance(w)->QueueAction(
        1.0f,
        [&w]() {
            UIManager* ui = UIManager::Instance(w);
            ui->OpenUI(UIID::UICFail);
            if (ui->IsOpenedUI(UIID::UICGamePlay)) ui->CloseUI(UIID::UICGamePlay);
            ActorSpawner::Instance(w)->DespawnAllMatch();
        },
        1);
}

std::vector<engine::Vector3> MatchManager::ConfettiPositions(int stages) {
    switch (stages) {
        case 1:
            return {{-2, 3, 3}, {2, 3, 3}, {-2, 0, 0}, {2, 0, 0}};
        case 2:
            return {{-2, 0, 26}, {2, 0, 26}, {-2, 3, 29}, {2, 3, 29}};
        case 3:
            return {{-2, 28, 45}, {2, 28, 45}, {-2, 25, 42}, {2, 25, 42}};
        default:
            return {};
    }
}

void MatchManager::Confetti() {
    std::vector<engine::Vector3> positions = ConfettiPositions(stages);
    // An empty list starts no routine, so a match whose stages is not 1 to 3 is won without
    // confetti.
    if (!positions.empty()) startRoutine(SpawnConfetti(world(), std::move(positions)));
}
