// Base of every behaviour attached to a scene object.
//
// Lifecycle (written once here, tested in tests/engine/SceneLifecycleTest.cpp):
//   onCreate   once, when the object is first active (for objects built from a template or a
//              scene builder: after the whole build, so authored fields are already set)
//   onEnable   right after onCreate, and again on every re-activation (e.g. a reuse from the pool)
//   onStart    once, at the start of the first frame in which the component is active
//   onFixedUpdate / onUpdate / onLateUpdate   each frame while active and enabled
//   onDisable  on deactivation and before destruction
//   onDestroy  once, when the object is really destroyed (end of frame, or scene unload)
// Reactivation never runs onCreate or onStart again.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/scene/WorldFwd.h"
#include "engine/time/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider;

class Component : public Object {
  public:
    explicit Component(GameObject& owner);
    ~Component() override;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const { return *transform_; }

    // The world's systems, short for world().log() and the like; out of line, so that code
    // which only reaches systems need not include World.h.
    const WorldConfig& config() const;
    Clock& clock() const;
    Log& log() const;
    Random& random() const;
    SceneManager& scenes() const;
    Templates& templates() const;
    Assets& assets() const;
    Input& input() const;
    Physics& physics() const;
    Navigation& navigation() const;
    Tweens& tweens() const;
    Animation& animation() const;
    Ui& ui() const;
    Store& store() const;
    App& app() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    /// Enabled and its object active in the hierarchy.
    bool isActiveAndEnabled() const;

    /// Named operations let animation events and delayed calls reach a component by name.
    void registerOperation(const std::string& name, std::function<void()> operation);
    bool hasOperation(const std::string& name) const;
    /// Runs the named operation now; returns false when this component has none of that name.
    bool callOperation(const std::string& name);
    /// Calls the named operation after `delay` seconds of game time (on the main thread).
    void invoke(const std::string& name, float delay);
    void cancelInvoke(const std::string& name);

    /// Starts a step-wise routine owned by this component; it runs until its first wait now.
    /// Routines stop when the owner is deactivated or destroyed, or when stopped here.
    RoutineId startRoutine(Routine routine);
    void stopRoutine(RoutineId id);
    void stopAllRoutines();

    // Lifecycle and event hooks; public so the engine's systems can call them.
    virtual void onCreate() {}
    virtual void onEnable() {}
    virtual void onStart() {}
    virtual void onFixedUpdate() {}
    virtual void onUpdate() {}
    virtual void onLateUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onTriggerEnter(Collider& /*other*/) {}
    virtual void onTriggerStay(Collider& /*other*/) {}
    virtual void onTriggerExit(Collider& /*other*/) {}
    virtual void onApplicationPause(bool /*paused*/) {}
    virtual void onApplicationFocus(bool /*focused*/) {}
    virtual void onApplicationQuit() {}

    /// The per-frame steps a component type gives a body of its own; the world lists a
    /// component only under the steps it has.
    enum Step : unsigned { kFixedStep = 1, kUpdateStep = 2, kLateStep = 4, kAllSteps = 7 };
    /// Set on components whose type gives a trigger hook a body: trigger detection calls no one
    /// else.
    static constexpr unsigned kTriggerHooks = 8;
    bool hearsTriggers() const { return (steps_ & kTriggerHooks) != 0; }

    // Lifecycle bookkeeping, driven by World.
    /// Rank in the world's creation order (later = larger); 0 until the component is attached.
    std::uint64_t creationOrder() const { return order_; }
    bool created() const { return created_; }
    bool started() const { return started_; }
    bool enableDelivered() const { return enableDelivered_; }

  protected:
    /// Takes the component off steps it has no use for in this world (one that only poses or
    /// turns what is drawn, in a headless world): the world stops visiting it there at once.
    void dropSteps(unsigned steps);

  private:
    friend class World;
    friend class GameObject;
    GameObject* owner_;
    Transform* transform_;  ///< the owner's, kept here: units and colliders ask for it all the time
    std::uint64_t order_ = 0;
    unsigned steps_ = kAllSteps | kTriggerHooks;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool enableDelivered_ = false;    ///< onEnable ran and onDisable has not
    std::uint32_t routineCount_ = 0;  ///< the world's routines this component owns
    void* concreteType_ = nullptr;    ///< the world's entry for this component's type, once asked
    /// A component names a handful of operations at most: a short list searched in place costs
    /// less to make and to throw away than a hash map, and most components have none.
    std::vector<std::pair<std::string, std::function<void()>>> operations_;
};

}  // namespace engine
