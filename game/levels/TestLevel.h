// A designer's test level: when `isTest` is on and a level is held, it is played instead.
#pragma once

#include <optional>

#include "engine/scene/Component.h"
#include "game/levels/LevelData.h"

class TestLevel : public engine::Component {
  public:
    explicit TestLevel(engine::GameObject& owner) : engine::Component(owner) {}

    bool isTest = false;
    std::optional<LevelData> testLevel;
};
