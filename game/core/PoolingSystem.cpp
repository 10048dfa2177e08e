/*
 * Reuses game objects instead of creating and destroying them. A spawn takes an object from the
 * queue of its template name, or instantiates one when the queue runs dry; a release deactivates
 * it, hangs it under pools and puts it in the queue of its own name. Timed releases wait in
 * pendingRemoves_ until onUpdate finds them due, and StopRemove can withdraw them before that. A
 * separate dictionary maps collider ids to actors, so a collider leads to its unit by one lookup.
 */
#include "game/core/PoolingSystem.h"

#include <algorithm>

#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Templates.h"
#include "engine/time/Clock.h"
#include "game/ui/EffectGold.h"
#include "game/units/BaseActor.h"

namespace {
// Added to each position given to SpawnOnNewPooling: (1, 0, 3) becomes (1, 0, 2.5).
const engine::Vector3 kSpawnShift{0.0f, 0.0f, -0.5f};
}

PoolingSystem::PoolingSystem(engine::GameObject& owner) : PersistentSingleton<PoolingSystem>(owner) {}

std::vector<ObjPrefab> PoolingSystem::DefaultPrefabs() {
    std::vector<ObjPrefab> list;
    list.reserve(kEnumPrefabCount);
    for (int v = 0; v < kEnumPrefabCount; ++v) {
        const auto id = static_cast<EnumPrefab>(v);
        list.push_back(ObjPrefab{id, std::string(EnumPrefabName(id))});
    }
    return list;
}

void PoolingSystem::onCreate() {
    PersistentSingleton<PoolingSystem>::onCreate();
    // A holder assigned beforehand is kept; otherwise pooled objects become children of this
    // object.
    if (!pools) pools = &transform();
}

void PoolingSystem::onUpdate() {
    if (pendingRemoves_.empty()) return;
    const double now = clock().timePrecise();
    // Collect first: a release may run code that queues or cancels other releases.
    std::vector<engine::Handle<engine::GameObject>> due;
    for (auto it = pendingRemoves_.begin(); it != pendingRemoves_.end();) {
        // A release queued at 10.0 with a wait of 0.5 runs on the first update at or after 10.5.
        if (now >= it->dueTime) {
            due.push_back(it->object);
            it = pendingRemoves_.erase(it);
        } else {
            ++it;
        }
    }
    for (const auto& h : due) {
        // Drops one matching entry per due release, which keeps both lists in step when an object
        // was queued twice.
        auto pos = std::find(_lstObjRemove.begin(), _lstObjRemove.end(), h);
        if (pos != _lstObjRemove.end()) _lstObjRemove.erase(pos);
        RemoveObject(h.get());
    }
}

const ObjPrefab* PoolingSystem::FindPrefab(EnumPrefab id) const {
    for (const ObjPrefab& p : Prefabs)
        if (p.id == id) return &p;
    return nullptr;
}

std::size_t PoolingSystem::QueuedCount(const std::string& name) const {
    auto it = hashTableObjects.find(name);
    return it == hashTableObjects.end() ? 0 : it->second.size();
}

// The instance comes named after its template, which is what the queues are keyed by.
engine::GameObject* PoolingSystem::Create(const std::string& prefab) { return templates().instantiate(prefab); }

engine::GameObject* PoolingSystem::Take(EnumPrefab id) {
    const ObjPrefab* entry = FindPrefab(id);
    if (!entry) {
        log().error("PoolingSystem: no template for " + std::string(EnumPrefabName(id)) + " (" +
                    std::to_string(static_cast<int>(id)) + ") in Prefabs; nothing was spawned.");
        return nullptr;
    }
    auto& queue = hashTableObjects[entry->prefab];
    // An object released twice sits in the queue twice. The first take leads to its activation, so
    // the second entry is later found active and dropped instead of handing the same object out
    // again.
    while (!queue.empty()) {
        engine::GameObject* candidate = queue.front().get();
        queue.pop_front();
        // Gone objects (destroyed with a scene) and objects still in use are dropped.
        if (candidate && !candidate->destroyRequested() && !candidate->activeSelf()) return candidate;
    }
    return Create(entry->prefab);
}

engine::GameObject* PoolingSystem::SpawnOnNewPooling(EnumPrefab id, engine::Vector3 pos) {
    engine::GameObject* obj = Take(id);
    if (!obj) return nullptr;
    // Placed before activation, so a reused object does not wake at its old position.
    obj->transform().setPosition(pos + kSpawnShift);
    obj->setActive(true);
    return obj;
}

engine::GameObject* PoolingSystem::SpawnOnParent(EnumPrefab id, engine::Transform* parent) {
    engine::GameObject* obj = Take(id);
    if (!obj) return nullptr;
    obj->transform().setParent(parent, true);
    obj->setActive(true);
    return obj;
}

// Works from the template name alone, without Prefabs, and sets neither position nor parent; a
// reused object stays where its release put it until the caller moves it.
engine::GameObject* PoolingSystem::Spawn_Object(const std::string& prefab) {
    auto& queue = hashTableObjects[prefab];
    while (!queue.empty()) {
        engine::GameObject* candidate = queue.front().get();
        queue.pop_front();
        if (candidate && !candidate->destroyRequested()) {
            candidate->setActive(true);
            return candidate;
        }
    }
    engine::GameObject* obj = Create(prefab);
    if (obj) obj->setActive(true);
    return obj;
}

void PoolingSystem::Release(engine::GameObject* obj, bool parentFirst) {
    // Also covers a timed release whose object has been destroyed in the meantime.
    if (!obj || obj->destroyRequested()) return;
    if (parentFirst) {
        obj->transform().setParent(pools, true);
        obj->setActive(false);
    } else {
        obj->setActive(false);
        obj->transform().setParent(pools, true);
    }
    // The key is the object's current name, so renaming a spawned object would put it in a queue
    // that spawns of its template do not read.
    hashTableObjects[obj->name()].push_back(engine::Handle<engine::GameObject>(obj));
}

void PoolingSystem::RemoveObject(engine::GameObject* obj) { Release(obj, false); }

void PoolingSystem::RemoveObjectClone(engine::GameObject* obj) { Release(obj, true); }

void PoolingSystem::RemoveObject(engine::GameObject* obj, float waitTime, int /*childCount*/) {
    if (!obj || obj->destroyRequested()) return;
    engine::Handle<engine::GameObject> h(obj);
    _lstObjRemove.push_back(h);
    pendingRemoves_.push_back(PendingRemove{h, clock().timePrecise() + waitTime});
}

void PoolingSystem::StopRemove(engine::GameObject* obj, float /*waitTime*/, int /*childCount*/) {
    if (!obj) return;
    engine::Handle<engine::GameObject> h(obj);
    std::erase(_lstObjRemove, h);
    // Erases every pending release of the object, whatever its wait; an old timer left here would
    // put the object away while it is in use again.
    std::erase_if(pendingRemoves_, [&h](const PendingRemove& p) { return p.object == h; });
}

void PoolingSystem::SpawnAwake(EnumPrefab id) {
    const ObjPrefab* entry = FindPrefab(id);
    if (!entry) {
        log().error("PoolingSystem: no template for " + std::string(EnumPrefabName(id)) +
                    " in Prefabs; nothing was created.");
        return;
    }
    engine::GameObject* obj = nullptr;
    auto& queue = hashTableObjects[entry->prefab];
    while (!obj && !queue.empty()) {
        obj = queue.front().get();
        queue.pop_front();
        if (obj && obj->destroyRequested()) obj = nullptr;
    }
    if (!obj) obj = Create(entry->prefab);
    if (!obj) return;
    obj->setActive(false);
    // The object stays out of the queue for 0.5 s, so three calls in a row prepare three different
    // objects instead of taking the same one again.
    RemoveObject(obj, 0.5f, 0);
}

void PoolingSystem::ShowEffect(EnumPrefab effectType, engine::Vector3 postion, float time) {
    if (engine::GameObject* obj = SpawnOnNewPooling(effectType, postion)) RemoveObject(obj, time, 0);
}

void PoolingSystem::ShowCoinEffect(int gold, engine::Vector3 postion, float time) {
    engine::GameObject* obj = SpawnOnNewPooling(EnumPrefab::Prefab_GoldEffect, postion);
    if (!obj) return;
    if (auto* label = obj->getComponentInChildren<EffectGold>()) label->Init(gold);
    RemoveObject(obj, time, 0);
}

void PoolingSystem::AddToDict(engine::Collider* col, BaseActor* actor) {
    if (!col) return;
    // The first actor registered for a collider id stays; replacing it needs RemoveFromDict first.
    actorDict.try_emplace(col->id(), engine::Handle<BaseActor>(actor));
}

BaseActor* PoolingSystem::GetActorFromDict(engine::Collider* col) const {
    if (!col) return nullptr;
    auto it = actorDict.find(col->id());
    // Null for an unregistered collider, and also when the registered actor no longer exists.
    return it == actorDict.end() ? nullptr : it->second.get();
}

void PoolingSystem::RemoveFromDict(engine::Collider* col) {
    if (col) actorDict.erase(col->id());
}
