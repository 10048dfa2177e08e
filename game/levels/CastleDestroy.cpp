/*
 * Runs the castle's closing sequence once, when the first collider enters its trigger. The stage
 * advance and the camera turn are both set to 5 s, and the flag waits for the end of the turn.
 */
#include "game/levels/CastleDestroy.h"

#include "engine/scene/GameObject.h"
#include "game/core/CounterHelper.h"
#include "game/core/MatchManager.h"
#include "game/levels/CameraFollow.h"
#include "game/ui/GamePlayCanvas.h"
#include "game/ui/UIManager.h"
#include "game/units/ActorSpawner.h"
#include "game/units/PlayerSideManager.h"

CastleDestroy::CastleDestroy(engine::GameObject& owner) : Singleton<CastleDestroy>(owner) {}

void CastleDestroy::onStart() {
    if (flag) flag->setActive(false);
}

void CastleDestroy::onTriggerEnter(engine::Collider& /*other*/) {
    if (isTriggered) return;
    isTriggered = true;
    engine::World& w = world();
    if (PlayerSideManager* army = ActorSpawner::Instance(w)->playerSideManager) army->ActivePlayerHealthBar(false);
    if (auto* hud = UIManager::Instance(w)->FindUI<GamePlayCanvas>(UIID::UICGamePlay)) hud->HideRetryButton(false);
    CounterHelper::Instance(w)->QueueAction(
        5.0f, [&w]() { MatchManager::Instance(w)->NextStage(); }, 1);
    // The camera's callback may run seconds later, when this component could be gone, so it holds
    // a handle and checks it instead of capturing this.
    engine::Handle<CastleDestroy> self(this);
    CameraFollow::Instance(w)->SwitchCastleView(5.0f, [self]() {
        if (CastleDestroy* c = self.get(); c && c->flag) c->flag->setActive(true);
    });
}
