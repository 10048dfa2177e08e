// The scenario tests play the shipped scenes, and those hold every manager the game reaches, so
// a manager created on demand during a scenario means a scene lost it. A WiringCheck declared
// after the world fails the test at teardown, while the world still lives, naming each one.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "game/bot/SceneWiring.h"

namespace scenario {

class WiringCheck {
  public:
    explicit WiringCheck(engine::World& world) : world_(world) {}
    WiringCheck(const WiringCheck&) = delete;
    WiringCheck& operator=(const WiringCheck&) = delete;
    ~WiringCheck() {
        for (const std::string& fault : WiringFaults(world_)) ADD_FAILURE() << fault;
    }

  private:
    engine::World& world_;
};

}  // namespace scenario
