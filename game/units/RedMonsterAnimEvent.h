// Attack-animation events of the red models: the throw and the potion shown in the hand.
#pragma once

#include "engine/scene/Component.h"

class ModelSetup;

class RedMonsterAnimEvent : public engine::Component {
  public:
    explicit RedMonsterAnimEvent(engine::GameObject& owner);

    void SpawnWeapon();
    void EnablePotion();
    /// Hides the potion and shows a fresh one 0.5 s later.
    void DisablePotion();

    ModelSetup* model = nullptr;
    engine::GameObject* potionObj = nullptr;
};
