// What a unit's health bar shows, as data: the number and the fill in [0, 1]. The bar's widgets
// (a world-space canvas with an image fill and a text) draw from the same values.
#pragma once

#include <string>

#include "engine/scene/Component.h"

class HealthBarLook : public engine::Component {
public:
    explicit HealthBarLook(engine::GameObject& owner) : engine::Component(owner) {}

    std::string text;    ///< health in decimal
    float fill = 1.0f;   ///< health / full health
};
