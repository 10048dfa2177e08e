// The world's systems for code that holds a World& and has no other use for World.h, which
// nearly everything would otherwise include: `logOf(world)` is `world.log()`. Components have
// the same as members (Component::log() and the like).
#pragma once

#include "engine/scene/WorldFwd.h"

namespace engine {

const WorldConfig& configOf(const World& world);
Clock& clockOf(const World& world);
Log& logOf(const World& world);
Random& randomOf(const World& world);
SceneManager& scenesOf(const World& world);
Templates& templatesOf(const World& world);
Assets& assetsOf(const World& world);
Input& inputOf(const World& world);
Physics& physicsOf(const World& world);
Navigation& navigationOf(const World& world);
Tweens& tweensOf(const World& world);
Animation& animationOf(const World& world);
Ui& uiOf(const World& world);
Store& storeOf(const World& world);
App& appOf(const World& world);

}  // namespace engine
