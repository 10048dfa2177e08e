// Finds the second target of a purple unit's beams: the nearest living enemy of the current
// stage other than the unit's own target.
#pragma once

#include "engine/core/Object.h"
#include "engine/scene/Component.h"

class BaseActor;
class ModelSetup;

class PurpleFindEnemy : public engine::Component {
  public:
    explicit PurpleFindEnemy(engine::GameObject& owner);

    void FindTarget();
    BaseActor* FindEnemy();

    ModelSetup* modelSetup = nullptr;
    engine::Handle<BaseActor> target;
    int currentStage = 0;
};
