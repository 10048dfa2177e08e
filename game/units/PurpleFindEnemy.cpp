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
    EnemySideManager::Group others = enemies->enemyByState[static_cast<std::size_t>(stage)];
    BaseActor* first = owner->currentTarget.get();
    std::erase_if(others, [first](const engine::Handle<EnemySide>& h) {
        return first && static_cast<BaseActor*>(h.get()) == first;
    });
    return NearestLivingActor(owner->trans->position(), others);
}
