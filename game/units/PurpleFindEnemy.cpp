/*
 * Picks the nearest living enemy of the current stage, leaving out the owner's own target.
 * FindEnemy answers only when `currentStage` matches the match's stage, so that field must be
 * refreshed first, as FindTarget does.
 */
#include "game/units/PurpleFindEnemy.h"

#include "game/units/BaseActor.h"
#include "game/units/EnemySide.h"
#include "game/units/EnemySideManager.h"
#include "game/units/ModelSetup.h"
#include "game/units/UnitServices.h"

using namespace units;

PurpleFindEnemy::PurpleFindEnemy(engine::GameObject& owner) : engine::Component(owner) {}

void PurpleFindEnemy::FindTarget() {
    currentStage = Match(world()).currentStage;
    target = FindEnemy();
}

BaseActor* PurpleFindEnemy::FindEnemy() {
    const int stage = Match(world()).currentStage;
    if (currentStage != stage) return nullptr;
    BaseActor* owner = modelSetup ? modelSetup->owner.get() : nullptr;
    EnemySideManager* enemies = Spawner(world()).enemySideManager;
    if (!owner || !enemies || stage < 0 || stage >= static_cast<int>(enemies->enemyByState.size())) return nullptr;
    const EnemySideManager::Group& group = enemies->enemyByState[static_cast<std::size_t>(stage)];
    BaseActor* first = owner->currentTarget.get();
    std::vector<engine::Handle<EnemySide>> others;
    // Without a current target nothing is left out. Dead enemies may enter the list, as
    // NearestLivingActor does the choosing among the living.
    for (const auto& h : group)
        if (!(first && static_cast<BaseActor*>(h.get()) == first)) others.push_back(h);
    return NearestLivingActor(owner->trans->position(), others);
}
