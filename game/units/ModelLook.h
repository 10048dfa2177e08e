// What a model or effect looks like, as data: the look's name, its colour and the material it
// is drawn with. The renderer draws from it; headless runs and tests read it.
#pragma once

#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

class ModelLook : public engine::Component {
  public:
    explicit ModelLook(engine::GameObject& owner, std::string look = {}, engine::Vector4 colour = engine::Vector4(1.0f))
        : engine::Component(owner), look(std::move(look)), colour(colour) {}

    std::string look;                  ///< e.g. "RedMonster_2", "TestTube"
    engine::Vector4 colour{1.0f};      ///< r, g, b, a in 0..1
    std::string material = "Default";  ///< material name; ChangeMaterial replaces it
    std::string outlineMaterial;       ///< drawn again with this while an outline is on
};
