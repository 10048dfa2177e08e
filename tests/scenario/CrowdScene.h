// The head-on crowd scene shared by the scenario test and the frame benchmark: two hexagonal
// blocks of 61 agents (radius 0.4) facing each other on the flat battlefield, each walking to
// the other's side through a row of trigger volumes.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavSurface.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace crowdscene {

using namespace engine;

constexpr float kAgentRadius = 0.4f;
constexpr float kBlockGap = 16.0f;  ///< z distance between the two blocks' centres
constexpr float kTriggerRowZ = kBlockGap * 0.5f;

/// Positions of a hexagonal block of 1 + 3·rings·(rings + 1) places: 1.0 apart sideways,
/// 0.75 between rows.
inline std::vector<Vector3> hexBlock(const Vector3& center, int rings) {
    std::vector<Vector3> out;
    for (int r = -rings; r <= rings; ++r)
        for (int q = -rings; q <= rings; ++q)
            if (std::abs(q + r) <= rings) out.push_back(center + Vector3(q + r * 0.5f, 0.0f, r * 0.75f));
    return out;
}

/// Every trigger event as "enter"/"stay"/"exit" per other collider, in arrival order.
struct TriggerLog : Component {
    explicit TriggerLog(GameObject& o) : Component(o) {}
    std::vector<std::pair<Handle<Collider>, char>> events;  ///< 'e'nter, 's'tay, 'x' exit
    void onTriggerEnter(Collider& other) override { events.emplace_back(Handle<Collider>(other), 'e'); }
    void onTriggerStay(Collider& other) override { events.emplace_back(Handle<Collider>(other), 's'); }
    void onTriggerExit(Collider& other) override { events.emplace_back(Handle<Collider>(other), 'x'); }
};

/// A little per-frame work for each unit, like a unit looking for its nearest enemy; with
/// `patrol` it turns round on arrival so the scene keeps moving forever.
struct Walker : Component {
    Walker(GameObject& o, std::vector<NavMeshAgent*>* enemies, Vector3 home, Vector3 away, bool patrol)
        : Component(o), enemies(enemies), home(home), away(away), patrol(patrol) {}
    std::vector<NavMeshAgent*>* enemies;
    Vector3 home, away;
    bool patrol;
    bool outbound = true;
    float nearest = 0.0f;
    NavMeshAgent* agent = nullptr;
    void onStart() override {
        agent = gameObject().getComponent<NavMeshAgent>();
        agent->setDestination(away);
    }
    void onUpdate() override {
        const Vector3 me = transform().position();
        float best = 1e30f;
        for (NavMeshAgent* e : *enemies) best = std::min(best, sqrDistance(me, e->transform().position()));
        nearest = best;
        if (patrol && agent->hasArrived()) {
            outbound = !outbound;
            agent->setDestination(outbound ? away : home);
        }
    }
};

struct Scene {
    std::vector<NavMeshAgent*> agents;  ///< all 122: block A first, then block B
    std::vector<NavMeshAgent*> sideA, sideB;
    std::vector<Vector3> goals;  ///< destination of each agent
    std::vector<TriggerLog*> triggers;
};

/// Builds the ground, the two blocks and `triggerCount` trigger boxes across the middle.
inline Scene build(World& world, bool patrol = false, int triggerCount = 3) {
    Scene s;
    {
        World::BuildScope scope(world);
        world.createObject("ground").addComponent<NavSurface>();
        const std::vector<Vector3> a = hexBlock({0, 0, 0}, 4), b = hexBlock({0, 0, kBlockGap}, 4);
        auto spawn = [&](const Vector3& at, const Vector3& goal, int side, std::vector<NavMeshAgent*>* enemies) {
            GameObject& o = world.createObject((side ? "B" : "A") + std::to_string(s.agents.size()));
            o.transform().setPosition(at);
            if (side) o.transform().setEulerAngles({0, 180, 0});
            NavAgentSettings ns;
            ns.radius = kAgentRadius;
            ns.height = 1.2f;
            ns.speed = 3.0f;
            ns.acceleration = 8.0f;
            ns.stoppingDistance = 0.5f;
            auto& agent = o.addComponent<NavMeshAgent>(ns);
            o.addComponent<CapsuleCollider>(kAgentRadius, 1.2f, CapsuleAxis::Y).setCenter({0, 0.6f, 0});
            o.addComponent<Walker>(enemies, at, goal, patrol);
            s.agents.push_back(&agent);
            (side ? s.sideB : s.sideA).push_back(&agent);
            s.goals.push_back(goal);
        };
        for (const Vector3& p : a) spawn(p, p + Vector3(0, 0, kBlockGap), 0, &s.sideB);
        for (const Vector3& p : b) spawn(p, p - Vector3(0, 0, kBlockGap), 1, &s.sideA);
        for (int i = 0; i < triggerCount; ++i) {
            GameObject& t = world.createObject("trigger" + std::to_string(i));
            t.transform().setPosition({(i - (triggerCount - 1) * 0.5f) * 3.0f, 0.5f, kTriggerRowZ});
            t.addComponent<BoxCollider>(Vector3(1.5f, 1.0f, 1.0f)).setTrigger(true);
            s.triggers.push_back(&t.addComponent<TriggerLog>());
        }
    }
    return s;
}

/// Closest horizontal distance between any two agents.
inline float closestPair(const Scene& s) {
    float best = 1e30f;
    for (std::size_t i = 0; i < s.agents.size(); ++i) {
        const Vector3 p = s.agents[i]->transform().position();
        for (std::size_t j = i + 1; j < s.agents.size(); ++j) {
            const Vector3 q = s.agents[j]->transform().position();
            best = std::min(best, (p.x - q.x) * (p.x - q.x) + (p.z - q.z) * (p.z - q.z));
        }
    }
    return std::sqrt(best);
}

}  // namespace crowdscene
