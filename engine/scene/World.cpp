// The world's object registry, lifecycle delivery, frame loop, routines and delayed calls.
#include "engine/scene/World.h"

#include <algorithm>
#include <array>
#include <typeindex>
#include <unordered_map>

#include "engine/anim/Animation.h"
#include "engine/app/App.h"
#include "engine/app/Replay.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/Physics.h"
#include "engine/scene/OrderedList.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Templates.h"
#include "engine/scene/WorldSystems.h"
#include "engine/store/Store.h"
#include "engine/time/Clock.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Ui.h"

namespace engine {

namespace {

/// `list` sorted by creation order: the position of `order`, or where it would go.
template <class T>
typename std::vector<T*>::iterator byOrder(std::vector<T*>& list, std::uint64_t order,
                                           std::uint64_t (*orderOf)(const T&)) {
    return std::lower_bound(list.begin(), list.end(), order,
                            [orderOf](const T* item, std::uint64_t o) { return orderOf(*item) < o; });
}

}  // namespace

struct World::RoutineEntry {
    RoutineId id;
    ObjectId owner;
    Routine::Handle handle;
    double dueTime = 0.0;
    std::uint64_t dueFrame = 0;
    std::uint64_t lastResumedFrame = 0;
};

struct World::Impl {
    struct InvokeEntry {
        ObjectId owner;
        std::string operation;
        double dueTime;
        std::uint64_t order;
    };

    std::vector<std::uint32_t> freeSlots_;
    /// Every live object, owned, in creation order. New objects always come last, so adding is
    /// a push; taking one out leaves a hole, found by creation rank, and the holes are squeezed
    /// out once they are half the list (a scene unload takes thousands out).
    struct ObjectList {
        struct Entry {
            std::uint64_t order;
            std::unique_ptr<GameObject> object;  ///< null = destroyed
        };
        std::vector<Entry> entries;
        std::size_t holes = 0;

        std::size_t size() const { return entries.size() - holes; }
        bool empty() const { return size() == 0; }
        void add(std::unique_ptr<GameObject> object) {
            const std::uint64_t order = object->creationOrder();
            entries.push_back({order, std::move(object)});
        }
        /// Hands back ownership of `object` (null when it is not listed).
        std::unique_ptr<GameObject> take(const GameObject& object) {
            const auto at = std::lower_bound(entries.begin(), entries.end(), object.creationOrder(),
                                             [](const Entry& e, std::uint64_t o) { return e.order < o; });
            if (at == entries.end() || at->object.get() != &object) return nullptr;
            std::unique_ptr<GameObject> out = std::move(at->object);
            ++holes;
            if (holes >= 64 && holes * 2 >= entries.size()) {
                std::erase_if(entries, [](const Entry& e) { return !e.object; });
                holes = 0;
            }
            return out;
        }
        GameObject* first() const {
            for (const Entry& e : entries)
                if (e.object) return e.object.get();
            return nullptr;
        }
    };
    ObjectList objects_;
    std::vector<GameObject*> roots_;  ///< objects without a parent, creation order
    /// Objects by tag, creation order; the default tag is not kept.
    std::unordered_map<std::string, std::vector<GameObject*>> tagged_;
    std::uint64_t nextOrder_ = 1;        ///< creation rank of the next object or component
    OrderedList<Component> components_;  ///< every live component
    // The components whose enable step stands, by the steps they have; `starting_` holds those
    // not started yet.
    OrderedList<Component> starting_;
    OrderedList<Component> fixed_;
    OrderedList<Component> updating_;
    OrderedList<Component> late_;
    /// The live components of one looked-up type, creation order.
    struct TypeList {
        find_detail::Matcher match;
        std::vector<Component*> live;
    };
    std::vector<std::unique_ptr<TypeList>> typeLists_;  ///< stable addresses: callers hold `live`
    std::unordered_map<std::type_index, std::size_t> typeListOf_;
    // The type-keyed maps hash the type's name; these remember by the type's address what
    // those found, so the lookups that run per component or per frame hash a pointer instead.
    std::unordered_map<const std::type_info*, std::size_t> typeListAt_;
    /// For each concrete component type met: the type lists it belongs to, worked out against
    /// the first `checked` lists (lists asked for later are checked on the next meeting).
    struct ConcreteType {
        std::vector<std::size_t> lists;
        std::size_t checked = 0;
    };
    std::unordered_map<std::type_index, ConcreteType> concreteTypes_;
    std::unordered_map<const std::type_info*, ConcreteType*> concreteTypeAt_;
    /// Objects are built of a handful of component types over and over.
    RecentByType<ConcreteType> recentTypes_;
    /// The component keeps its entry from the first asking (it is attached then), so that its
    /// removal asks no map: its concrete type never changes.
    const std::vector<std::size_t>& listsOf(Component& c) {
        if (!c.concreteType_) {
            const std::type_info& type = typeid(c);
            auto& recent = recentTypes_.at(type);
            if (recent.type != &type) {
                ConcreteType*& known = concreteTypeAt_[&type];
                if (!known) known = &concreteTypes_[std::type_index(type)];
                recent = {&type, known};
            }
            c.concreteType_ = recent.entry;
        }
        ConcreteType& t = *static_cast<ConcreteType*>(c.concreteType_);
        for (; t.checked < typeLists_.size(); ++t.checked)
            if (typeLists_[t.checked]->match(c)) t.lists.push_back(t.checked);
        return t.lists;
    }
    std::vector<ObjectId> pendingDestroy_;
    /// Objects still to visit in the subtree walks that deliver activation changes. A walk
    /// started from a callback of another pushes above it and pops back down to where it
    /// began, so one list serves them all and a walk allocates nothing once it has grown.
    std::vector<ObjectId> walk_;
    /// The subtree walks that only mark (destroy requests, activation within a build).
    std::vector<Transform*> markWalk_;
    int buildDepth_ = 0;
    std::vector<ObjectId> pendingBuild_;
    std::vector<RoutineEntry> routines_;
    std::vector<Routine::Handle> stoppedWhileRunning_;
    RoutineId nextRoutineId_ = 1;
    std::vector<InvokeEntry> invokes_;
    std::uint64_t nextInvokeOrder_ = 0;
    double fixedAccumulator_ = 0.0;
    std::unordered_map<std::type_index, std::shared_ptr<void>> state_;
    std::unordered_map<const std::type_info*, std::shared_ptr<void>*> stateAt_;
};

World::World(WorldConfig config) : config_(std::move(config)), impl_(std::make_unique<Impl>()) {
    slots_.push_back({});  // index 0 is never used
    clock_ = std::make_unique<Clock>();
    clock_->setFixedDeltaTime(config_.fixedDeltaTime);
    log_ = std::make_unique<Log>(config_.echoLog);
    random_ = std::make_unique<Random>(config_.seed);
    scenes_ = std::make_unique<SceneManager>(*this);
    templates_ = std::make_unique<Templates>(*this);
    assets_ = std::make_unique<Assets>();
    app_ = std::make_unique<App>(*this, config_);
    store_ =
        std::make_unique<Store>(*this, config_.dataDir.empty() ? std::string() : config_.dataDir + "/store.sqlite3");
    input_ = std::make_unique<Input>(*this);
    physics_ = std::make_unique<Physics>(*this);
    navigation_ = std::make_unique<Navigation>(*this);
    tweens_ = std::make_unique<Tweens>(*this);
    animation_ = std::make_unique<Animation>(*this);
    ui_ = std::make_unique<Ui>(*this);
}

World::~World() {
    // Objects first (their destroy steps may still use the systems), newest last.
    while (!impl_->objects_.empty())
        destroyNow(impl_->roots_.empty() ? *impl_->objects_.first() : *impl_->roots_.front());
    for (auto& r : impl_->routines_)
        if (r.handle) r.handle.destroy();
    for (auto h : impl_->stoppedWhileRunning_) h.destroy();
    impl_->routines_.clear();
    ui_.reset();
    animation_.reset();
    tweens_.reset();
    navigation_.reset();
    physics_.reset();
    input_.reset();
    store_.reset();
    recentState_ = {};
    impl_->stateAt_.clear();
    impl_->state_.clear();
    app_.reset();
}

// --- registry --------------------------------------------------------------------------------

ObjectId World::registerObject(Object& object) {
    std::uint32_t index;
    if (!impl_->freeSlots_.empty()) {
        index = impl_->freeSlots_.back();
        impl_->freeSlots_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.push_back({});
    }
    slots_[index].object = &object;
    return {index, slots_[index].generation};
}

void World::unregisterObject(Object& object) {
    const ObjectId id = object.id();
    if (id.index >= slots_.size() || slots_[id.index].object != &object) return;
    slots_[id.index].object = nullptr;
    if (++slots_[id.index].generation == 0) slots_[id.index].generation = 1;
    ++unregistered_;
    impl_->freeSlots_.push_back(id.index);
}

// Beside resolve, so that every handle's lookup is one call.
Object* resolveObject(const World* world, ObjectId id) { return world->resolve(id); }

GameObject& World::createObject(std::string name, Transform* parent) {
    auto owned = std::make_unique<GameObject>(*this, std::move(name));
    GameObject& go = *owned;
    go.scene_ = scenes_->activeScene();
    go.order_ = impl_->nextOrder_++;
    impl_->objects_.add(std::move(owned));
    // Born under a parent, it never becomes a root: it is not listed as one only to be taken off.
    // Nor does it need the rest of a re-parenting: its pose is stale already, it has nothing to
    // deliver yet (the Transform is its only component), and a new leaf changes no other
    // object's activation, so the answers kept for the hierarchy's epoch all stand.
    if (parent) {
        go.transform().linkAsNewChildOf(*parent);
    } else {
        impl_->roots_.push_back(&go);
    }
    if (impl_->buildDepth_ > 0) markPending(go);
    return go;
}

std::vector<GameObject*> World::rootObjects(SceneId scene) const {
    std::vector<GameObject*> out;
    for (GameObject* o : impl_->roots_)
        if (o->scene_ == scene) out.push_back(o);
    return out;
}

namespace {
std::uint64_t objectOrder(const GameObject& o) { return o.creationOrder(); }
}  // namespace

void World::parentChanged(GameObject& object) {
    auto& roots = impl_->roots_;
    const auto at = byOrder<GameObject>(roots, object.order_, &objectOrder);
    const bool listed = at != roots.end() && *at == &object;
    const bool root = object.transform().parent() == nullptr;
    if (root && !listed)
        roots.insert(at, &object);
    else if (!root && listed)
        roots.erase(at);
}

namespace {
constexpr const char* kUntagged = "Untagged";

/// Takes `object` out of a list sorted by creation order, if it is there.
void dropFrom(std::vector<GameObject*>& list, const GameObject& object) {
    const auto at = byOrder<GameObject>(list, object.creationOrder(), &objectOrder);
    if (at != list.end() && *at == &object) list.erase(at);
}
}  // namespace

void World::tagChanged(GameObject& object, const std::string& oldTag) {
    if (oldTag != kUntagged) dropFrom(impl_->tagged_[oldTag], object);
    if (object.tag() != kUntagged) {
        auto& list = impl_->tagged_[object.tag()];
        list.insert(byOrder<GameObject>(list, object.order_, &objectOrder), &object);
    }
}

std::vector<GameObject*> World::findGameObjectsWithTag(const std::string& tag) const {
    std::vector<GameObject*> out;
    if (tag == kUntagged) {
        for (const auto& entry : impl_->objects_.entries)
            if (entry.object && entry.object->tag() == tag && entry.object->activeInHierarchy())
                out.push_back(entry.object.get());
    } else if (const auto it = impl_->tagged_.find(tag); it != impl_->tagged_.end()) {
        for (GameObject* o : it->second)
            if (o->activeInHierarchy()) out.push_back(o);
    }
    return out;
}

GameObject* World::findWithTag(const std::string& tag) const {
    if (tag == kUntagged) {
        const auto all = findGameObjectsWithTag(tag);
        return all.empty() ? nullptr : all.front();
    }
    if (const auto it = impl_->tagged_.find(tag); it != impl_->tagged_.end())
        for (GameObject* o : it->second)
            if (o->activeInHierarchy()) return o;
    return nullptr;
}

void World::keepAcrossScenes(GameObject& object) {
    Transform* root = object.transform().root();
    root->gameObject().scene_ = kPersistentScene;
}

// --- lifecycle -------------------------------------------------------------------------------

void World::beginBuild() { ++impl_->buildDepth_; }

void World::endBuild() {
    if (impl_->buildDepth_ == 0 || --impl_->buildDepth_ > 0) return;
    // Deliveries may create more objects (outside any scope now: those sync at once).
    std::vector<ObjectId> pending;
    pending.swap(impl_->pendingBuild_);
    for (ObjectId id : pending)
        if (auto* go = static_cast<GameObject*>(resolve(id))) go->pendingBuild_ = false;
    for (ObjectId id : pending)
        if (auto* go = static_cast<GameObject*>(resolve(id))) sync(*go);
    // The next build reuses the room, unless a build within the deliveries took it already.
    if (impl_->pendingBuild_.empty() && impl_->pendingBuild_.capacity() < pending.capacity()) {
        pending.clear();
        impl_->pendingBuild_.swap(pending);
    }
}

void World::markPending(GameObject& object) {
    // The object's own mark, not a search of the list: a scene build marks thousands.
    if (object.pendingBuild_) return;
    object.pendingBuild_ = true;
    impl_->pendingBuild_.push_back(object.id());
}

void World::componentAttached(Component& component) {
    component.order_ = impl_->nextOrder_++;
    impl_->components_.insert(component);
    for (std::size_t list : impl_->listsOf(component)) impl_->typeLists_[list]->live.push_back(&component);
    if (impl_->buildDepth_ > 0) {
        markPending(component.gameObject());
        return;
    }
    sync(component.gameObject());
}

void World::activationChanged(GameObject& object) {
    if (impl_->buildDepth_ > 0) {
        // Deliver later, for the whole subtree. Marking runs no callback: the list is ours.
        std::vector<Transform*>& stack = impl_->markWalk_;
        stack.push_back(&object.transform());
        while (!stack.empty()) {
            Transform* t = stack.back();
            stack.pop_back();
            markPending(t->gameObject());
            for (Transform* c : t->children()) stack.push_back(c);
        }
        return;
    }
    syncSubtree(object);
}

void World::enabledChanged(Component& component) {
    if (impl_->buildDepth_ > 0) {
        markPending(component.gameObject());
        return;
    }
    sync(component.gameObject());
}

namespace {
std::uint64_t componentOrder(const Component& c) { return c.creationOrder(); }
}  // namespace

const std::vector<Component*>& find_detail::componentsOfType(const World& world, const std::type_info& type,
                                                             Matcher match) {
    World::Impl& impl = *world.impl_;
    if (const auto known = impl.typeListAt_.find(&type); known != impl.typeListAt_.end())
        return impl.typeLists_[known->second]->live;
    const auto [it, added] = impl.typeListOf_.try_emplace(std::type_index(type), impl.typeLists_.size());
    impl.typeListAt_.emplace(&type, it->second);
    if (!added) return impl.typeLists_[it->second]->live;
    // First look-up of this type: one pass over the world, kept up to date from now on.
    auto list = std::make_unique<World::Impl::TypeList>();
    list->match = match;
    impl.components_.forEach(impl.nextOrder_, [&](Component& c) {
        if (match(c)) list->live.push_back(&c);
    });
    impl.typeLists_.push_back(std::move(list));
    return impl.typeLists_.back()->live;
}

void World::joinSteps(Component& c) {
    // One not started yet waits on the start list alone: the start pass moves it on to the
    // step lists, before its start step, so a step pass never meets one it has to skip.
    if (!c.started_) {
        impl_->starting_.insert(c);
        return;
    }
    joinStepLists(c);
}

void World::joinStepLists(Component& c) {
    if (c.steps_ & Component::kFixedStep) impl_->fixed_.insert(c);
    if (c.steps_ & Component::kUpdateStep) impl_->updating_.insert(c);
    if (c.steps_ & Component::kLateStep) impl_->late_.insert(c);
}

void World::stepsChanged(Component& c) {
    if (!c.enableDelivered_) return;
    // The steps dropped are no longer in c.steps_: leave every list.
    leaveSteps(c, Component::kAllSteps);
    joinSteps(c);
}

void World::leaveSteps(Component& c, unsigned steps) {
    // Only the lists joinSteps put it on are searched: the start list holds no started
    // component (the start pass takes each off as it starts it) and the step lists only
    // started components with that step (a dropped step leaves them all at once, above).
    if (!c.started_) {
        impl_->starting_.remove(c);
        return;
    }
    if (steps & Component::kFixedStep) impl_->fixed_.remove(c);
    if (steps & Component::kUpdateStep) impl_->updating_.remove(c);
    if (steps & Component::kLateStep) impl_->late_.remove(c);
}

void World::forgetComponent(Component& c) {
    // Only a component whose enable step stands is on a step list (see joinSteps).
    if (c.enableDelivered_) leaveSteps(c);
    impl_->components_.remove(c);
    for (std::size_t index : impl_->listsOf(c)) {
        auto& live = impl_->typeLists_[index]->live;
        const auto at = byOrder<Component>(live, c.order_, &componentOrder);
        if (at != live.end() && *at == &c) live.erase(at);
    }
}

const WorldConfig& configOf(const World& world) { return world.config(); }
Clock& clockOf(const World& world) { return world.clock(); }
Log& logOf(const World& world) { return world.log(); }
Random& randomOf(const World& world) { return world.random(); }
SceneManager& scenesOf(const World& world) { return world.scenes(); }
Templates& templatesOf(const World& world) { return world.templates(); }
Assets& assetsOf(const World& world) { return world.assets(); }
Input& inputOf(const World& world) { return world.input(); }
Physics& physicsOf(const World& world) { return world.physics(); }
Navigation& navigationOf(const World& world) { return world.navigation(); }
Tweens& tweensOf(const World& world) { return world.tweens(); }
Animation& animationOf(const World& world) { return world.animation(); }
Ui& uiOf(const World& world) { return world.ui(); }
Store& storeOf(const World& world) { return world.store(); }
App& appOf(const World& world) { return world.app(); }

std::size_t World::liveObjectCount() const { return impl_->objects_.size(); }

std::uint64_t World::lastCreationOrder() const { return impl_->nextOrder_ - 1; }

std::shared_ptr<void>& World::stateSlot(const std::type_info& type) {
    std::shared_ptr<void>*& known = impl_->stateAt_[&type];
    if (!known) known = &impl_->state_[std::type_index(type)];
    recentState_.at(type) = {&type, known};
    return *known;
}

bool find_detail::activeInHierarchy(const Component& component) { return component.gameObject().activeInHierarchy(); }

void World::syncSubtree(GameObject& object) {
    // This object first, then each child's subtree in child order; the children are read once
    // the object's steps have run (they may change them) and each is looked up by id when its
    // turn comes, so one destroyed meanwhile is passed over.
    std::vector<ObjectId>& stack = impl_->walk_;
    const std::size_t base = stack.size();
    stack.push_back(object.id());
    while (stack.size() > base) {
        auto* go = static_cast<GameObject*>(resolve(stack.back()));
        stack.pop_back();
        if (!go || !sync(*go)) continue;
        const std::vector<Transform*>& kids = go->transform().children();
        for (auto k = kids.rbegin(); k != kids.rend(); ++k) stack.push_back((*k)->gameObject().id());
    }
}

bool World::sync(GameObject& object) {
    // A dying object may still need its disable step: it is synced like any other. Only a
    // component's own steps change the object's activation or end it, so both are asked again
    // after those alone.
    const ObjectId self = object.id();
    bool active = object.activeInHierarchy();
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        Component* c = object.components_[i].get();
        if (c == object.transform_) continue;
        if (active && !c->created_) {
            c->created_ = true;
            c->onCreate();
            if (resolve(self) != &object) return false;
            active = object.activeInHierarchy();
        }
        const bool wantEnabled = active && c->enabled_ && c->created_;
        if (wantEnabled && !c->enableDelivered_) {
            c->enableDelivered_ = true;
            joinSteps(*c);
            c->onEnable();
        } else if (!wantEnabled && c->enableDelivered_) {
            c->enableDelivered_ = false;
            leaveSteps(*c);
            if (!object.activeInHierarchy()) stopRoutinesOf(*c);
            c->onDisable();
        } else {
            continue;
        }
        if (resolve(self) != &object) return false;
        active = object.activeInHierarchy();
    }
    return true;
}

void World::destroy(GameObject& object) {
    if (object.destroyRequested_) return;
    std::vector<Transform*>& stack = impl_->markWalk_;
    stack.push_back(&object.transform());
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        t->gameObject().destroyRequested_ = true;
        for (Transform* c : t->children()) stack.push_back(c);
    }
    impl_->pendingDestroy_.push_back(object.id());
}

void World::destroyNow(GameObject& object) {
    // Children first, so a parent's destroy step still finds nothing half-dead below it.
    while (!object.transform().children().empty()) destroyNow(object.transform().children().back()->gameObject());
    object.destroyRequested_ = true;
    for (auto& c : object.components_) {
        if (c.get() == &object.transform()) continue;
        stopRoutinesOf(*c);
        if (c->enableDelivered_) {
            c->enableDelivered_ = false;
            leaveSteps(*c);
            c->onDisable();
        }
    }
    for (auto& c : object.components_) {
        if (c.get() == &object.transform()) continue;
        stopRoutinesOf(*c);
        if (c->created_) c->onDestroy();
    }
    // Children created by destroy steps go too.
    while (!object.transform().children().empty()) destroyNow(object.transform().children().back()->gameObject());
    for (auto& c : object.components_)
        if (c.get() != &object.transform()) forgetComponent(*c);
    // An object with a parent is not on the list of roots. Its children are gone, so taking it
    // off its parent changes no other object's activation: only its own answer is dropped.
    if (object.transform().parent()) {
        object.transform().unlinkFromParent();
        object.activeEpoch_ = 0;
    } else {
        dropFrom(impl_->roots_, object);
    }
    if (object.tag() != kUntagged) dropFrom(impl_->tagged_[object.tag()], object);
    std::unique_ptr<GameObject> doomed = impl_->objects_.take(object);
}

void World::flushDestroys() {
    while (!impl_->pendingDestroy_.empty()) {
        std::vector<ObjectId> batch;
        batch.swap(impl_->pendingDestroy_);
        for (ObjectId id : batch)
            if (auto* go = static_cast<GameObject*>(resolve(id))) destroyNow(*go);
    }
}

void World::destroyScene(SceneId scene) {
    for (GameObject* root : rootObjects(scene))
        if (resolve(root->id())) destroyNow(*root);
}

void World::compactComponents() {
    impl_->components_.compact();
    impl_->starting_.compact();
    impl_->fixed_.compact();
    impl_->updating_.compact();
    impl_->late_.compact();
}

// --- frame -----------------------------------------------------------------------------------

void World::tick(float unscaledDelta) {
    if (unscaledDelta < 0.0f) unscaledDelta = 0.0f;
    // 1. input
    input_->beginFrame();
    // 2. clock
    Clock& c = *clock_;
    ++c.frameCount_;
    c.unscaledDeltaTime_ = unscaledDelta;
    c.deltaTime_ = unscaledDelta * c.timeScale_;
    c.time_ += c.deltaTime_;
    c.realtime_ += unscaledDelta;
    log_->setFrame(c.frameCount_);
    replayOf(*this).frameBegan(*this, unscaledDelta);
    runStartPass();
    // 3. fixed steps
    impl_->fixedAccumulator_ += c.deltaTime_;
    const auto stepDue = [&] { return impl_->fixedAccumulator_ + 1e-7 >= c.fixedDeltaTime_; };
    for (int steps = 0; steps < Clock::kMaxFixedStepsPerFrame && stepDue(); ++steps) {
        impl_->fixedAccumulator_ -= c.fixedDeltaTime_;
        c.inFixedStep_ = true;
        runFixedSteps();
        navigation_->fixedStep(c.fixedDeltaTime_);
        physics_->fixedStep();
        c.inFixedStep_ = false;
    }
    // A long stall: drop the backlog, but a remainder short of one step still carries over.
    if (stepDue()) impl_->fixedAccumulator_ = 0.0;
    // 4. pointer events and per-frame steps
    ui_->dispatchPointerEvents();
    runUpdates();
    // 5. routines and delayed calls
    runDueRoutines(false);
    runDueInvokes();
    // 6. tweens
    tweens_->update(c.deltaTime_);
    // 7. animations
    animation_->update(c.deltaTime_);
    // 8. after all per-frame updates
    runLateUpdates();
    // 9. end of frame
    runDueRoutines(true);
    flushDestroys();
    scenes_->endOfFrame();
    compactComponents();
    // What SDK threads wrote reaches the console here, on the main thread, once per frame.
    log_->flush();
}

// Each pass walks the list of its step only; components added meanwhile (created after the pass
// began) wait for the next frame, as do those re-enabled behind the one being visited.
// The step lists hold exactly the started components whose enable step stands (see joinSteps),
// so their passes call each one they come to without asking.
void World::runStartPass() {
    impl_->starting_.forEach(impl_->nextOrder_ - 1, [this](Component& comp) {
        if (comp.started_ || !comp.enableDelivered_) return;
        comp.started_ = true;
        impl_->starting_.remove(comp);
        joinStepLists(comp);
        comp.onStart();
    });
}

void World::runFixedSteps() {
    impl_->fixed_.forEach(impl_->nextOrder_ - 1, [](Component& comp) { comp.onFixedUpdate(); });
}

void World::runUpdates() {
    impl_->updating_.forEach(impl_->nextOrder_ - 1, [](Component& comp) { comp.onUpdate(); });
}

void World::runLateUpdates() {
    impl_->late_.forEach(impl_->nextOrder_ - 1, [](Component& comp) { comp.onLateUpdate(); });
}

void World::notifyPause(bool paused) {
    impl_->components_.forEach(impl_->nextOrder_ - 1, [paused](Component& comp) {
        if (comp.enableDelivered_) comp.onApplicationPause(paused);
    });
}

void World::notifyFocus(bool focused) {
    impl_->components_.forEach(impl_->nextOrder_ - 1, [focused](Component& comp) {
        if (comp.enableDelivered_) comp.onApplicationFocus(focused);
    });
}

void World::notifyQuit() {
    impl_->components_.forEach(impl_->nextOrder_ - 1, [](Component& comp) {
        if (comp.enableDelivered_) comp.onApplicationQuit();
    });
    quitRequested_ = true;
    replayOf(*this).quitHeard();
}

// --- routines and delayed calls ------------------------------------------------------------

RoutineId World::startRoutine(Component& owner, Routine routine) {
    if (!routine.valid()) return 0;
    RoutineEntry e;
    e.id = impl_->nextRoutineId_++;
    e.owner = owner.id();
    e.handle = routine.release();
    e.lastResumedFrame = clock_->frameCount_;
    const RoutineId id = e.id;
    impl_->routines_.push_back(e);
    ++owner.routineCount_;
    // Runs at once up to its first wait, like a plain call.
    resume(impl_->routines_.back());
    return id;
}

void World::resume(RoutineEntry& entryRef) {
    const RoutineId id = entryRef.id;
    Routine::Handle h = entryRef.handle;
    h.promise().wait = Routine::WaitKind::None;
    h.resume();
    // The vector may have grown while the routine ran: find the entry again.
    auto it = std::find_if(impl_->routines_.begin(), impl_->routines_.end(),
                           [id](const RoutineEntry& r) { return r.id == id; });
    if (it == impl_->routines_.end()) {
        // Stopped from inside its own body: free the frame now that it has suspended.
        auto st = std::find(impl_->stoppedWhileRunning_.begin(), impl_->stoppedWhileRunning_.end(), h);
        if (st != impl_->stoppedWhileRunning_.end()) {
            impl_->stoppedWhileRunning_.erase(st);
            h.destroy();
        }
        return;
    }
    RoutineEntry& e = *it;
    e.lastResumedFrame = clock_->frameCount_;
    if (h.done()) {
        h.destroy();
        forgetRoutine(static_cast<std::size_t>(it - impl_->routines_.begin()));
        return;
    }
    auto& p = h.promise();
    switch (p.wait) {
        case Routine::WaitKind::Seconds:
            e.dueTime = clock_->time_ + p.seconds;
            e.dueFrame = clock_->frameCount_ + 1;
            break;
        case Routine::WaitKind::Frames:
            e.dueTime = 0.0;
            e.dueFrame = clock_->frameCount_ + static_cast<std::uint64_t>(p.frames);
            break;
        case Routine::WaitKind::EndOfFrame:
        case Routine::WaitKind::None:
            break;
    }
}

void World::runDueRoutines(bool endOfFrame) {
    std::vector<RoutineId> due;
    for (const RoutineEntry& e : impl_->routines_) {
        const auto kind = e.handle.promise().wait;
        if (endOfFrame) {
            if (kind == Routine::WaitKind::EndOfFrame) due.push_back(e.id);
        } else if (kind == Routine::WaitKind::Seconds || kind == Routine::WaitKind::Frames) {
            if (e.lastResumedFrame != clock_->frameCount_ && clock_->frameCount_ >= e.dueFrame &&
                clock_->time_ + 1e-9 >= e.dueTime)
                due.push_back(e.id);
        }
    }
    for (RoutineId id : due) {
        auto it = std::find_if(impl_->routines_.begin(), impl_->routines_.end(),
                               [id](const RoutineEntry& r) { return r.id == id; });
        if (it == impl_->routines_.end()) continue;
        auto* owner = static_cast<Component*>(resolve(it->owner));
        if (!owner) {
            it->handle.destroy();
            impl_->routines_.erase(it);
            continue;
        }
        resume(*it);
    }
}

void World::stopRoutine(RoutineId id) {
    auto it = std::find_if(impl_->routines_.begin(), impl_->routines_.end(),
                           [id](const RoutineEntry& r) { return r.id == id; });
    if (it == impl_->routines_.end()) return;
    Routine::Handle h = it->handle;
    forgetRoutine(static_cast<std::size_t>(it - impl_->routines_.begin()));
    // A routine that stops itself is still running; its frame is freed when it next suspends.
    if (!h.done() && h.promise().wait == Routine::WaitKind::None) {
        impl_->stoppedWhileRunning_.push_back(h);
        return;
    }
    h.destroy();
}

void World::forgetRoutine(std::size_t at) {
    const auto entry = impl_->routines_.begin() + static_cast<std::ptrdiff_t>(at);
    if (auto* owner = static_cast<Component*>(resolve(entry->owner))) --owner->routineCount_;
    impl_->routines_.erase(entry);
}

void World::stopRoutinesOf(const Component& owner) {
    // The usual case, asked per component torn down or switched off: it owns none. The count
    // is exact, as every entry comes in through startRoutine and leaves through forgetRoutine
    // (or with its owner gone, when no one asks any more).
    if (owner.routineCount_ == 0) return;
    std::vector<RoutineId> ids;
    for (const RoutineEntry& e : impl_->routines_)
        if (e.owner == owner.id()) ids.push_back(e.id);
    for (RoutineId id : ids) stopRoutine(id);
}

std::size_t World::runningRoutineCount() const { return impl_->routines_.size(); }

void World::invoke(Component& owner, const std::string& operation, float delay) {
    impl_->invokes_.push_back(
        {owner.id(), operation, clock_->time_ + std::max(0.0f, delay), impl_->nextInvokeOrder_++});
}

void World::cancelInvoke(const Component& owner, const std::string& operation) {
    impl_->invokes_.erase(std::remove_if(impl_->invokes_.begin(), impl_->invokes_.end(),
                                         [&](const Impl::InvokeEntry& e) {
                                             return e.owner == owner.id() &&
                                                    (operation.empty() || e.operation == operation);
                                         }),
                          impl_->invokes_.end());
}

void World::runDueInvokes() {
    std::vector<Impl::InvokeEntry> due;
    for (const Impl::InvokeEntry& e : impl_->invokes_)
        if (clock_->time_ + 1e-9 >= e.dueTime) due.push_back(e);
    std::sort(due.begin(), due.end(), [](const Impl::InvokeEntry& a, const Impl::InvokeEntry& b) {
        return a.dueTime != b.dueTime ? a.dueTime < b.dueTime : a.order < b.order;
    });
    for (const Impl::InvokeEntry& e : due) {
        // Taken off the queue only when its turn comes, so a call cancelled by an earlier one of
        // this frame does not run; calls queued meanwhile wait for the next frame.
        auto queued = std::find_if(impl_->invokes_.begin(), impl_->invokes_.end(),
                                   [&](const Impl::InvokeEntry& q) { return q.order == e.order; });
        if (queued == impl_->invokes_.end()) continue;
        impl_->invokes_.erase(queued);
        auto* owner = static_cast<Component*>(resolve(e.owner));
        if (!owner) continue;
        if (!owner->callOperation(e.operation))
            log_->error("Delayed call of \"" + e.operation + "\" on \"" + owner->gameObject().name() +
                        "\": no such operation.");
    }
}

}  // namespace engine
