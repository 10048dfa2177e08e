// The targeting circle's drag limits: the open intervals of the finger's ground point, which
// move 28 along +z per stage. Scene singleton; the circle itself comes with the cards.
#pragma once

#include "game/framework/Singleton.h"

class RangeController : public Singleton<RangeController> {
public:
    explicit RangeController(engine::GameObject& owner) : Singleton<RangeController>(owner) {}

    /// z interval of `stage`: (-8 + 28 stage, 15 + 28 stage); x never changes.
    void NextStageLimit(int stage) {
        mousePosY_min = -8.0f + 28.0f * static_cast<float>(stage);
        mousePosY_max = 15.0f + 28.0f * static_cast<float>(stage);
    }

    bool hasChosenCard = false;
    float size = 1.5f;
    float mousePosX_min = -6.0f;
    float mousePosX_max = 6.0f;
    float mousePosY_min = -8.0f;
    float mousePosY_max = 15.0f;
};
