// One beam emitter of a purple model: on activation it draws a line from itself to the landing
// point once (it does not follow the target) and puts the hit effect there.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace engine {
class LineRenderer;
}

class Lazer : public engine::Component {
  public:
    explicit Lazer(engine::GameObject& owner);

    void onEnable() override;

    void SetTarget(engine::Transform* target);
    void SetTargetPoint(engine::Vector3 targetPoint);

    engine::LineRenderer* lr = nullptr;  ///< on the emitter; point 0 = emitter, 1 = landing point
    engine::GameObject* hitEffect = nullptr;

  private:
    engine::Handle<engine::Transform> target;
    engine::Vector3 targetPoint{0.0f};
};
