// Attack-animation event of the purple models: two beams, one at the unit's target and one at a
// second enemy, each damaging instantly when in reach; both vanish 0.2 s later.
#pragma once

#include "engine/scene/Component.h"

namespace engine {
class Transform;
}

class ModelSetup;
class PurpleFindEnemy;
class Lazer;

class PurpleMonsterAnimEvent : public engine::Component {
  public:
    explicit PurpleMonsterAnimEvent(engine::GameObject& owner);

    void onStart() override;

    void EnableLazer();
    void DisableLazer();

    ModelSetup* modelSetup = nullptr;
    PurpleFindEnemy* purpleFindEnemy = nullptr;
    Lazer* leftLazer = nullptr;
    Lazer* rightLazer = nullptr;

  private:
    /// Squared distance from the owner's shell to `target` within the owner's reach.
    bool CheckDistance(engine::Transform* target) const;
};
