// Creates every run-time object of the game from its template (EnumPrefab) and keeps released
// objects inactive under `pools` for reuse, keyed by template name. Also holds the map from a
// unit's collider to the unit, which trigger callbacks use. Process-wide; survives scene loads.
#pragma once

#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/core/Catalogue.h"
#include "game/framework/Singleton.h"

class BaseActor;
namespace engine {
class Collider;
}

struct ObjPrefab {
    EnumPrefab id = EnumPrefab::Prefab_TestTube;
    std::string prefab;  ///< template key registered with world.templates()
};

class PoolingSystem : public PersistentSingleton<PoolingSystem> {
  public:
    explicit PoolingSystem(engine::GameObject& owner);

    void onCreate() override;
    void onUpdate() override;  ///< runs the due delayed releases

    /// Takes an object of `id`, puts it at world `pos` + (0, 0, -0.5), activates it. Null (one
    /// error line) when `id` has no template.
    engine::GameObject* SpawnOnNewPooling(EnumPrefab id, engine::Vector3 pos);
    /// Takes an object of `id`, parents it under `parent` keeping its world pose, activates it.
    engine::GameObject* SpawnOnParent(EnumPrefab id, engine::Transform* parent);
    /// Keyed by a template name; a queued object is reused without the active check.
    engine::GameObject* Spawn_Object(const std::string& prefab);
    /// Release now: deactivate, put under `pools` keeping the world pose, enqueue under its name.
    void RemoveObject(engine::GameObject* obj);
    void RemoveObjectClone(engine::GameObject* obj);
    /// Release after `waitTime` seconds; `childCount` has no effect.
    void RemoveObject(engine::GameObject* obj, float waitTime, int childCount);
    void StopRemove(engine::GameObject* obj, float waitTime, int childCount);
    void SpawnAwake(EnumPrefab id);
    void ShowEffect(EnumPrefab effectType, engine::Vector3 postion, float time);
    void ShowCoinEffect(int gold, engine::Vector3 postion, float time);

    /// The first registration of a collider stays.
    void AddToDict(engine::Collider* col, BaseActor* actor);
    /// The unit behind `col`, or null.
    BaseActor* GetActorFromDict(engine::Collider* col) const;
    void RemoveFromDict(engine::Collider* col);

    /// One entry per EnumPrefab value, keyed by the value's name (the start-up scene's list).
    static std::vector<ObjPrefab> DefaultPrefabs();
    /// The template list entry of `id`, or null.
    const ObjPrefab* FindPrefab(EnumPrefab id) const;
    /// Objects waiting in the queue of a template name (tests and tools).
    std::size_t QueuedCount(const std::string& name) const;

    engine::Transform* pools = nullptr;  ///< container of released objects; the pool's own by default
    std::unordered_map<std::string, std::deque<engine::Handle<engine::GameObject>>> hashTableObjects;
    std::vector<ObjPrefab> Prefabs;  ///< one entry per EnumPrefab value
    std::vector<engine::Handle<engine::GameObject>> _lstObjRemove;
    std::unordered_map<engine::ObjectId, engine::Handle<BaseActor>> actorDict;  ///< key: collider id

  private:
    engine::GameObject* Take(EnumPrefab id);
    engine::GameObject* Create(const std::string& prefab);
    void Release(engine::GameObject* obj, bool parentFirst);

    struct PendingRemove {
        engine::Handle<engine::GameObject> object;
        double dueTime = 0.0;
    };
    std::vector<PendingRemove> pendingRemoves_;
};
