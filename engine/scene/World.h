// The World: everything one run of the game owns — scenes, objects, the clock, the log, the
// random generator and the platform systems. `main` builds one; each test builds its own and
// throws it away. Nothing in the engine or the game is global outside a World: singletons,
// framework statics and SDK stand-ins all keep their state in the world (see `state<T>()`).
//
// One frame (tick):
//   1. input frame begins (device or script events pushed before tick)
//   2. clock advances by the scaled frame time
//      first-start step of every component that is active and not yet started
//   3. fixed steps that are due: components' fixed step, navigation crowd, trigger detection
//   4. pointer events to widgets; per-frame step of every active component, in creation order
//   5. routines and delayed named calls that are due
//   6. tweens
//   7. animations and their clip events
//   8. the steps after all per-frame updates
//   9. end of frame: routines waiting for it, deferred destroys, a finished scene load swaps in
// Rendering is the window backend's business, after tick.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "engine/scene/FindObjects.h"
#include "engine/scene/WorldConfig.h"
#include "engine/scene/WorldFwd.h"
#include "engine/time/Routine.h"

namespace engine {

class GameObject;
class Transform;

class World {
  public:
    explicit World(WorldConfig config = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    const WorldConfig& config() const { return config_; }

    // --- objects -------------------------------------------------------------------------
    /// A new active object; a root of the active scene unless a parent is given.
    GameObject& createObject(std::string name, Transform* parent = nullptr);
    /// Deferred: the object and its children are destroyed at the end of this frame.
    void destroy(GameObject& object);
    void destroy(GameObject* object) {
        if (object) destroy(*object);
    }
    /// Moves a root object into the scene that survives every scene load.
    void keepAcrossScenes(GameObject& object);
    /// Every live component of type T (active ones only unless asked), in creation order.
    template <class T>
    std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
        return engine::findObjectsOfType<T>(*this, includeInactive);
    }
    template <class T>
    T* findObjectOfType(bool includeInactive = false) const {
        return engine::findObjectOfType<T>(*this, includeInactive);
    }
    /// Active objects with the tag, in creation order; costs the objects that carry it (a
    /// search for "Untagged", which nearly every object carries, visits them all).
    std::vector<GameObject*> findGameObjectsWithTag(const std::string& tag) const;
    /// The first of them, or null.
    GameObject* findWithTag(const std::string& tag) const;
    /// Root objects of a scene, in creation order.
    std::vector<GameObject*> rootObjects(SceneId scene) const;
    std::size_t liveObjectCount() const;
    /// Creation rank of the newest object or component (see Component::creationOrder).
    std::uint64_t lastCreationOrder() const;
    Object* resolve(ObjectId id) const { return lookUpObject(slots_, id); }
    const ObjectSlots& objectSlots() const { return slots_; }
    /// How many objects have left the registry so far. While it stands, every handle that
    /// resolved still resolves to the same object, so a resolved list may be kept.
    std::uint64_t unregisteredCount() const { return unregistered_; }

    /// While a build scope is open, creation and enable steps wait; closing the outermost scope
    /// delivers them in creation order. Template and scene builders run inside one, so every
    /// authored field is set before any creation step reads it.
    void beginBuild();
    void endBuild();
    struct BuildScope {
        explicit BuildScope(World& w) : world(w) { world.beginBuild(); }
        ~BuildScope() { world.endBuild(); }
        World& world;
    };

    // --- frame -----------------------------------------------------------------------------
    /// Runs one frame of `unscaledDelta` seconds.
    void tick(float unscaledDelta);
    void notifyPause(bool paused);
    void notifyFocus(bool focused);
    /// The application quits: every component hears it once; the runtime stops after.
    void notifyQuit();
    bool quitRequested() const { return quitRequested_; }
    void requestQuit() { quitRequested_ = true; }

    // --- systems ---------------------------------------------------------------------------
    Clock& clock() const { return *clock_; }
    Log& log() const { return *log_; }
    Random& random() const { return *random_; }
    SceneManager& scenes() const { return *scenes_; }
    Templates& templates() const { return *templates_; }
    Assets& assets() const { return *assets_; }
    Input& input() const { return *input_; }
    Physics& physics() const { return *physics_; }
    Navigation& navigation() const { return *navigation_; }
    Tweens& tweens() const { return *tweens_; }
    Animation& animation() const { return *animation_; }
    Ui& ui() const { return *ui_; }
    Store& store() const { return *store_; }
    App& app() const { return *app_; }

    /// Per-world state of a type (framework statics, singleton slots, stand-in SDKs): created
    /// on first use and destroyed with the world.
    template <class T>
    T& state() {
        const std::type_info& type = typeid(T);
        const auto& recent = recentState_.at(type);
        std::shared_ptr<void>& slot = recent.type == &type ? *recent.entry : stateSlot(type);
        if (!slot) slot = std::make_shared<T>();
        return *static_cast<T*>(slot.get());
    }

    // --- routines and delayed calls (used by Component) ------------------------------------
    RoutineId startRoutine(Component& owner, Routine routine);
    void stopRoutine(RoutineId id);
    void stopRoutinesOf(const Component& owner);
    void invoke(Component& owner, const std::string& operation, float delay);
    void cancelInvoke(const Component& owner, const std::string& operation);
    std::size_t runningRoutineCount() const;

    // --- used by GameObject / Component / Transform ----------------------------------------
    ObjectId registerObject(Object& object);
    void unregisterObject(Object& object);
    void componentAttached(Component& component);
    void activationChanged(GameObject& object);
    void enabledChanged(Component& component);
    /// The component's list of steps shrank (see Component::dropSteps).
    void stepsChanged(Component& component);
    void tagChanged(GameObject& object, const std::string& oldTag);
    /// The object became a root (no parent) or stopped being one.
    void parentChanged(GameObject& object);
    /// Moves on whenever an object is switched on or off or changes parent: an object's answer
    /// to activeInHierarchy holds while this stands still.
    const std::uint64_t& hierarchyEpoch() const { return hierarchyEpoch_; }
    void hierarchyChanged() { ++hierarchyEpoch_; }
    SceneId persistentScene() const { return kPersistentScene; }

  private:
    friend class SceneManager;
    static constexpr SceneId kPersistentScene = 1;

    /// The registry, the routine and delayed-call queues and the per-type state live in
    /// World.cpp, so that changing how they are kept rebuilds that file alone.
    struct Impl;
    struct RoutineEntry;

    friend const std::vector<Component*>& find_detail::componentsOfType(const World& world, const std::type_info& type,
                                                                        find_detail::Matcher match);
    std::shared_ptr<void>& stateSlot(const std::type_info& type);
    /// Recent answers of a map keyed by type, placed by the type's address: the map's entries
    /// never move nor go while the world stands, and a few types are asked for over and over.
    template <class Entry>
    struct RecentByType {
        struct Answer {
            const std::type_info* type = nullptr;
            Entry* entry = nullptr;
        };
        std::array<Answer, 16> answers{};
        static std::size_t slotOf(const std::type_info& type) {
            return (reinterpret_cast<std::uintptr_t>(&type) >> 4) & 15;
        }
        Answer& at(const std::type_info& type) { return answers[slotOf(type)]; }
        const Answer& at(const std::type_info& type) const { return answers[slotOf(type)]; }
    };
    /// Singletons and framework state are asked for per unit per frame: read inline.
    RecentByType<std::shared_ptr<void>> recentState_;
    /// The component's enable step was just delivered (joins) or withdrawn (leaves): the lists
    /// of the per-frame steps hold exactly the components whose enable step stands.
    void joinSteps(Component& component);
    void joinStepLists(Component& component);
    void leaveSteps(Component& component) { leaveSteps(component, component.steps_); }
    void leaveSteps(Component& component, unsigned steps);
    void forgetComponent(Component& component);
    /// Delivers the steps the object's components are owed; false when they destroyed it.
    bool sync(GameObject& object);
    void syncSubtree(GameObject& object);
    void markPending(GameObject& object);
    void runStartPass();
    void runFixedSteps();
    void runUpdates();
    void runLateUpdates();
    void runDueRoutines(bool endOfFrame);
    void runDueInvokes();
    void resume(RoutineEntry& entry);
    /// Takes a routine's entry off the list, and off its owner's count.
    void forgetRoutine(std::size_t at);
    void flushDestroys();
    void destroyNow(GameObject& object);
    void compactComponents();
    /// Destroys every root object of a scene at once (scene unload).
    void destroyScene(SceneId scene);

    WorldConfig config_;
    bool quitRequested_ = false;
    std::uint64_t hierarchyEpoch_ = 1;
    ObjectSlots slots_;  ///< outlives impl_: the objects leave it as they go
    std::uint64_t unregistered_ = 0;
    std::unique_ptr<Impl> impl_;  ///< before the systems, so the objects go first

    std::unique_ptr<Clock> clock_;
    std::unique_ptr<Log> log_;
    std::unique_ptr<Random> random_;
    std::unique_ptr<SceneManager> scenes_;
    std::unique_ptr<Templates> templates_;
    std::unique_ptr<Assets> assets_;
    std::unique_ptr<Input> input_;
    std::unique_ptr<Physics> physics_;
    std::unique_ptr<Navigation> navigation_;
    std::unique_ptr<Tweens> tweens_;
    std::unique_ptr<Animation> animation_;
    std::unique_ptr<Ui> ui_;
    std::unique_ptr<Store> store_;
    std::unique_ptr<App> app_;
};

}  // namespace engine
