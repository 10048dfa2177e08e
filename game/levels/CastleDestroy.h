// The castle's finale: on the first arrival the camera turns to the castle, the flag goes up
// and the match is won 5 s later. Scene singleton on the castle template.
#pragma once

#include "game/framework/Singleton.h"

class CastleDestroy : public Singleton<CastleDestroy> {
  public:
    explicit CastleDestroy(engine::GameObject& owner);

    void onStart() override;
    void onTriggerEnter(engine::Collider& other) override;

    engine::Transform* gatePoint = nullptr;    ///< where arriving units gather
    engine::Transform* targetPoint = nullptr;  ///< inside the castle
    engine::GameObject* flag = nullptr;
    bool isTriggered = false;
};
