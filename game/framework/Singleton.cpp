// The record of managers created on demand and the type-erased lookups (see Singleton.h).
#include "game/framework/Singleton.h"

#include <array>
#include <cstdint>
#include <typeindex>
#include <unordered_map>

#include "engine/log/Log.h"
#include "engine/scene/FindObjects.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "game/framework/TypeName.h"

void NoteCreatedOnDemand(engine::World& world, const std::type_info& type) {
    CreatedOnDemand::Entry entry{NLX::Ultilities::ShortTypeName(type), world.scenes().activeSceneName()};
    world.log().info("Created " + entry.type + " on demand: none in the scene \"" + entry.scene + "\".");
    world.state<CreatedOnDemand>().entries.push_back(std::move(entry));
}

namespace singleton_detail {
namespace {

struct Slots {
    // Node-based, so a slot stays put while creating one manager registers another.
    std::unordered_map<std::type_index, engine::Handle<engine::Component>> byType;
    /// What byType found, by the type's address: Instance() runs per unit per frame, and a
    /// pointer hashes cheaper than a type's name.
    std::unordered_map<const std::type_info*, engine::Handle<engine::Component>*> byAddress;
    /// Recent answers of byAddress, placed by the type's address.
    struct Recent {
        const std::type_info* type = nullptr;
        engine::Handle<engine::Component>* slot = nullptr;
    };
    std::array<Recent, 16> recent{};
};

/// The live, active components of the type, in creation order (as findObjectsOfType<T> gives).
std::vector<engine::Component*> FindAll(engine::World& world, const ManagerType& type) {
    std::vector<engine::Component*> found;
    for (engine::Component* c : engine::find_detail::componentsOfType(world, type.type, type.isA))
        if (engine::find_detail::activeInHierarchy(*c)) found.push_back(type.match(*c));
    return found;
}

engine::Component* Create(engine::World& world, const ManagerType& type, std::string objectName) {
    NoteCreatedOnDemand(world, type.type);
    engine::GameObject& go = world.createObject(std::move(objectName));
    engine::Component& created = type.create(go);
    // Creating it may already have registered it through its own creation step.
    auto& slot = Slot(world, type.type);
    if (!slot) slot = &created;
    return slot.get();
}

}  // namespace

engine::Handle<engine::Component>& Slot(engine::World& world, const std::type_info& type) {
    Slots& slots = world.state<Slots>();
    Slots::Recent& recent = slots.recent[(reinterpret_cast<std::uintptr_t>(&type) >> 4) & 15];
    if (recent.type == &type) return *recent.slot;
    engine::Handle<engine::Component>*& known = slots.byAddress[&type];
    if (!known) known = &slots.byType[std::type_index(type)];
    recent = {&type, known};
    return *known;
}

engine::Component* FindOrCreatePersistent(engine::World& world, const ManagerType& type) {
    auto& slot = Slot(world, type.type);
    if (engine::Component* t = slot.get()) return t;
    std::vector<engine::Component*> found = FindAll(world, type);
    if (!found.empty()) {
        if (found.size() >= 2)
            world.log().error("There is more than one " + NLX::Ultilities::ShortTypeName(type.type) + " in the scene.");
        slot = found.front();
        return found.front();
    }
    return Create(world, type, "");
}

engine::Component* FindOrCreateScene(engine::World& world, const ManagerType& type) {
    auto& slot = Slot(world, type.type);
    if (engine::Component* t = slot.get()) return t;
    std::vector<engine::Component*> found = FindAll(world, type);
    if (!found.empty()) {
        slot = found.front();
        return found.front();
    }
    return Create(world, type, NLX::Ultilities::FullTypeName(type.type) + " (Singleton)");
}

void KeepAcrossScenes(engine::Component& component) { component.world().keepAcrossScenes(component.gameObject()); }

bool Register(engine::Component& self, const std::type_info& type) {
    auto& slot = Slot(self.world(), type);
    if (slot && slot.get() != &self) {
        self.world().destroy(self.gameObject());
        return false;
    }
    slot = &self;
    KeepAcrossScenes(self);
    return true;
}

}  // namespace singleton_detail
