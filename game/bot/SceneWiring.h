// Which managers the shipped scenes hold, and the judgement of a run's creations on demand
// (Singleton.h records them): a manager created because its scene did not hold it is a wiring
// fault. The bot and the scenario tests fail on these; unit tests that build bare worlds may rely
// on creation on demand and do not ask.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace engine {
class World;
}

struct SceneManagers {
    std::string scene;                  ///< scene name as registered
    std::vector<std::string> managers;  ///< short type names of the singletons it builds
};

/// The start-up scene's process-wide managers and the gameplay scene's scene singletons.
const std::vector<SceneManagers>& ShippedSceneManagers();

struct OnDemandByDesign {
    std::string manager;
    std::string why;
};
/// Managers a normal run may create on demand, with the reason; every other creation is a fault.
const std::vector<OnDemandByDesign>& ManagersCreatedOnDemandByDesign();

/// One line per fault among the world's creations on demand, from entry `from` on: the type, the
/// scene it was created in and the scene meant to hold it. Empty when the wiring is sound.
std::vector<std::string> WiringFaults(engine::World& world, std::size_t from = 0);
/// How many creations on demand the world has recorded (the `from` of a later call).
std::size_t CreatedOnDemandCount(engine::World& world);
