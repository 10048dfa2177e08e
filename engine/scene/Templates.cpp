/*
 * Keeps builder functions by key and runs one per request to make a new, named and optionally
 * parented object tree.
 */
#include "engine/scene/Templates.h"

#include "engine/log/Log.h"
#include "engine/scene/World.h"

namespace engine {

void Templates::registerTemplate(const std::string& key, Builder builder) { builders_[key] = std::move(builder); }

GameObject* Templates::instantiate(const std::string& key, Transform* parent) {
    auto it = builders_.find(key);
    if (it == builders_.end()) {
        world_.log().error("No template builder for \"" + key + "\"; nothing was created.");
        return nullptr;
    }
    // Open until return, so the name and parent are set before create and enable steps run.
    World::BuildScope scope(world_);
    GameObject& root = it->second(world_);
    if (root.name() != key) root.setName(key);
    if (parent) root.transform().setParent(parent, false);
    return &root;
}

}  // namespace engine
