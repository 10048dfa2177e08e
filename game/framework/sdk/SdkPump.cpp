#include "game/framework/sdk/SdkPump.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace NLX::Sdk {

void SdkPump::Create(engine::World& world, const std::string& name, std::function<void()> pump) {
    engine::GameObject& go = world.createObject(name);
    go.addComponent<SdkPump>(std::move(pump));
    world.keepAcrossScenes(go);
}

}  // namespace NLX::Sdk
