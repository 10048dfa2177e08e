// The record of managers created on demand (see Singleton.h).
#include "game/framework/Singleton.h"

#include "engine/scene/SceneManager.h"

void NoteCreatedOnDemand(engine::World& world, const std::type_info& type) {
    CreatedOnDemand::Entry entry{NLX::Ultilities::ShortTypeName(type), world.scenes().activeSceneName()};
    world.log().info("Created " + entry.type + " on demand: none in the scene \"" + entry.scene + "\".");
    world.state<CreatedOnDemand>().entries.push_back(std::move(entry));
}
