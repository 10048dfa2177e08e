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

#include "engine/scene/Component.h"
#include "engine/scene/FindObjects.h"
#include "engine/scene/GameObject.h"

namespace engine {
class World;
}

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

// The lookups work on a type described at run time, so that this header, included by nearly
// every game file, need not include the World.
namespace singleton_detail {

struct ManagerType {
    const std::type_info& type;
    engine::Component* (*match)(engine::Component&);    ///< the component if it is one, else null
    engine::find_detail::Matcher isA;                   ///< the same question, for the world's type lists
    engine::Component& (*create)(engine::GameObject&);  ///< adds one to the object
};

template <class T>
ManagerType TypeOf() {
    return {
        typeid(T),
        [](engine::Component& c) -> engine::Component* { return dynamic_cast<T*>(&c); },
        &engine::find_detail::isA<T>,
        [](engine::GameObject& go) -> engine::Component& { return go.addComponent<T>(); },
    };
}

/// The world's registered instance of a type; shared by the three bases.
engine::Handle<engine::Component>& Slot(engine::World& world, const std::type_info& type);
/// The first live one in creation order (an error line when there are more), else a new one.
engine::Component* FindOrCreatePersistent(engine::World& world, const ManagerType& type);
/// The first live one in creation order, else a new one on an object named after the type.
engine::Component* FindOrCreateScene(engine::World& world, const ManagerType& type);
void KeepAcrossScenes(engine::Component& component);
/// Registers `self` unless another instance is registered, in which case `self` is destroyed.
bool Register(engine::Component& self, const std::type_info& type);

}  // namespace singleton_detail

template <class T>
class PersistentSingleton : public engine::Component {
  public:
    explicit PersistentSingleton(engine::GameObject& owner) : engine::Component(owner) {}

    static T* Instance(engine::World& world) {
        return static_cast<T*>(singleton_detail::FindOrCreatePersistent(world, singleton_detail::TypeOf<T>()));
    }

    void onCreate() override {
        Instance(world());
        singleton_detail::KeepAcrossScenes(*this);
    }
};

template <class T>
class Singleton : public engine::Component {
  public:
    explicit Singleton(engine::GameObject& owner) : engine::Component(owner) {}

    static T* Instance(engine::World& world) {
        return static_cast<T*>(singleton_detail::FindOrCreateScene(world, singleton_detail::TypeOf<T>()));
    }
};

namespace NLX::Ultilities {

template <class T>
class Singleton : public engine::Component {
  public:
    explicit Singleton(engine::GameObject& owner) : engine::Component(owner) {}

    /// The registered instance, or null; never created on demand.
    static T* Instance(engine::World& world) { return static_cast<T*>(singleton_detail::Slot(world, typeid(T)).get()); }

    void onCreate() override { RegisterInstance(); }
    void onDestroy() override {
        auto& slot = singleton_detail::Slot(world(), typeid(T));
        if (slot.get() == this) slot.reset();
    }

  protected:
    /// The registration step subclasses run first; false for a duplicate, which is being destroyed.
    bool RegisterInstance() { return singleton_detail::Register(*this, typeid(T)); }
    bool IsRegisteredInstance() { return singleton_detail::Slot(world(), typeid(T)).get() == this; }
};

}  // namespace NLX::Ultilities
