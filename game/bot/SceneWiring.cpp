#include "game/bot/SceneWiring.h"

#include <algorithm>
#include <typeinfo>

#include "engine/scene/World.h"
#include "game/cards/CardManager.h"
#include "game/cards/RangeController.h"
#include "game/core/CoreRegistry.h"
#include "game/core/CounterHelper.h"
#include "game/core/DataManager.h"
#include "game/core/GameManager.h"
#include "game/core/MatchManager.h"
#include "game/core/PoolingSystem.h"
#include "game/framework/Singleton.h"
#include "game/framework/TypeName.h"
#include "game/levels/CameraFollow.h"
#include "game/levels/CastleDestroy.h"
#include "game/levels/LevelSpawner.h"
#include "game/ui/SoundManager.h"
#include "game/ui/UIManager.h"
#include "game/units/ActorSpawner.h"

namespace {

template <class... T>
std::vector<std::string> Names() {
    return {NLX::Ultilities::ShortTypeName(typeid(T))...};
}

}  // namespace

const std::vector<SceneManagers>& ShippedSceneManagers() {
    // CastleDestroy comes with the castle template, which only castle levels place; it is
    // reached only from the castle's own trigger, so it too must never be created on demand.
    static const std::vector<SceneManagers> scenes = {
        {kStartupScene, Names<GameManager, DataManager, UIManager, SoundManager, PoolingSystem, CounterHelper>()},
        {Constant::GAME_PLAY_SCENE,
         Names<MatchManager, ActorSpawner, LevelSpawner, CardManager, RangeController, CameraFollow, CastleDestroy>()},
    };
    return scenes;
}

const std::vector<OnDemandByDesign>& ManagersCreatedOnDemandByDesign() {
    // None: every manager is built by the scene that holds it, and the process-wide ones are
    // read only after the start-up scene has been built. The framework services are never
    // created on demand at all.
    static const std::vector<OnDemandByDesign> none;
    return none;
}

std::size_t CreatedOnDemandCount(engine::World& world) { return world.state<CreatedOnDemand>().entries.size(); }

std::vector<std::string> WiringFaults(engine::World& world, std::size_t from) {
    std::vector<std::string> faults;
    const auto& entries = world.state<CreatedOnDemand>().entries;
    const auto& allowed = ManagersCreatedOnDemandByDesign();
    for (std::size_t i = from; i < entries.size(); ++i) {
        const CreatedOnDemand::Entry& e = entries[i];
        if (std::any_of(allowed.begin(), allowed.end(), [&](const OnDemandByDesign& a) { return a.manager == e.type; }))
            continue;
        std::string holder;
        for (const SceneManagers& s : ShippedSceneManagers())
            if (std::find(s.managers.begin(), s.managers.end(), e.type) != s.managers.end()) holder = s.scene;
        std::string line = "wiring fault: " + e.type + " was created on demand in the scene \"" + e.scene + "\"; ";
        line += holder.empty() ? "no shipped scene holds it" : "the scene \"" + holder + "\" is meant to hold it";
        faults.push_back(std::move(line));
    }
    return faults;
}
