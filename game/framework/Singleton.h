// The three singleton bases of the game's managers. Every instance lives inside one World
// (per-world slots, no statics), so each test and each parallel simulation has its own.
//
//  PersistentSingleton<T>  process-wide managers of the start-up scene: found or created on
//                          demand, kept across scene loads.
//  Singleton<T>            scene managers of the gameplay scene: found or created on demand,
//                          die with their scene.
// A creation on demand hides a manager missing from its scene, so each one writes a line and is
// recorded in the world (CreatedOnDemand) for the bot and the scenario tests to judge.
//  NLX::Ultilities::Singleton<T>  framework services: the first one created wins, later ones
//                          destroy themselves; never created on demand.
#pragma once

#include <string>
#include <typeinfo>
#include <vector>

#include "engine/log/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/framework/TypeName.h"

template <class T>
struct SingletonSlot {
    engine::Handle<T> instance;
};

/// Every manager a world created because Instance() found none, in creation order.
struct CreatedOnDemand {
    struct Entry {
        std::string type;   ///< short type name ("UIManager")
        std::string scene;  ///< the active scene at the time
    };
    std::vector<Entry> entries;
};

/// Writes "Created T on demand: none in the scene." and records it in CreatedOnDemand.
void NoteCreatedOnDemand(engine::World& world, const std::type_info& type);

template <class T>
class PersistentSingleton : public engine::Component {
  public:
    explicit PersistentSingleton(engine::GameObject& owner) : engine::Component(owner) {}

    static T* Instance(engine::World& world) {
        auto& slot = world.state<SingletonSlot<T>>();
        if (T* t = slot.instance.get()) return t;
        std::vector<T*> found = world.findObjectsOfType<T>();
        if (!found.empty()) {
            if (found.size() >= 2)
                world.log().error("There is more than one " + NLX::Ultilities::ShortTypeName(typeid(T)) +
                                  " in the scene.");
            slot.instance = found.front();
            return found.front();
        }
        NoteCreatedOnDemand(world, typeid(T));
        engine::GameObject& go = world.createObject("");
        T& created = go.addComponent<T>();
        // Creating it may already have registered it through its own creation step.
        if (!slot.instance) slot.instance = &created;
        return slot.instance.get();
    }

    void onCreate() override {
        Instance(world());
        world().keepAcrossScenes(gameObject());
    }
};

template <class T>
class Singleton : public engine::Component {
  public:
    explicit Singleton(engine::GameObject& owner) : engine::Component(owner) {}

    static T* Instance(engine::World& world) {
        auto& slot = world.state<SingletonSlot<T>>();
        if (T* t = slot.instance.get()) return t;
        if (T* found = world.findObjectOfType<T>()) {
            slot.instance = found;
            return found;
        }
        NoteCreatedOnDemand(world, typeid(T));
        engine::GameObject& go = world.createObject(NLX::Ultilities::FullTypeName(typeid(T)) + " (Singleton)");
        T& created = go.addComponent<T>();
        if (!slot.instance) slot.instance = &created;
        return slot.instance.get();
    }
};

namespace NLX::Ultilities {

template <class T>
class Singleton : public engine::Component {
  public:
    explicit Singleton(engine::GameObject& owner) : engine::Component(owner) {}

    /// The registered instance, or null; never created on demand.
    static T* Instance(engine::World& world) { return world.state<SingletonSlot<T>>().instance.get(); }

    void onCreate() override { RegisterInstance(); }
    void onDestroy() override {
        auto& slot = world().template state<SingletonSlot<T>>();
        if (slot.instance.get() == this) slot.instance.reset();
    }

  protected:
    /// The registration step subclasses run first; false for a duplicate, which is being destroyed.
    bool RegisterInstance() {
        auto& slot = world().template state<SingletonSlot<T>>();
        if (slot.instance && slot.instance.get() != this) {
            world().destroy(gameObject());
            return false;
        }
        slot.instance = static_cast<T*>(this);
        world().keepAcrossScenes(gameObject());
        return true;
    }
    bool IsRegisteredInstance() { return world().template state<SingletonSlot<T>>().instance.get() == this; }
};

}  // namespace NLX::Ultilities
