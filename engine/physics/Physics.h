// Colliders, trigger volumes and ray casts. A few trigger volumes over a few hundred colliders:
// every trigger is tested against every solid collider of another object, with an AABB
// pre-test; steady-state steps allocate nothing.
//
// Trigger callbacks go to the enabled components of both objects (each gets the other
// collider): enter on the first fixed step a pair overlaps, stay on every later step it still
// does, exit on the first step it no longer does. A pair whose collider is disabled,
// deactivated, destroyed or switched to/from trigger is forgotten without an exit.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/Bounds.h"

namespace engine {

class World;
class Collider;

struct RaycastHit {
    Vector3 point{0.0f};
    Vector3 normal{0.0f, 1.0f, 0.0f};  ///< unit length, facing the ray
    float distance = 0.0f;             ///< along the ray from its origin
    Collider* collider = nullptr;
};

/// Every layer.
constexpr std::uint32_t kAllLayers = 0xffffffffu;
constexpr std::uint32_t layerBit(int layer) { return layer >= 0 && layer < 32 ? (1u << layer) : 0u; }

class Physics {
  public:
    explicit Physics(World& world);
    ~Physics();
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;

    /// One fixed step of trigger detection: enter, stay and exit callbacks.
    void fixedStep();

    /// Closest enabled non-trigger collider hit within `maxDistance` whose object's layer is in
    /// `layerMask`. A ray starting inside a collider hits it at distance 0. False on a miss
    /// (`out` unchanged).
    bool raycast(const Ray& ray, float maxDistance, std::uint32_t layerMask, RaycastHit& out) const;

    /// True when the two colliders' shapes overlap now (touching counts).
    static bool overlap(const Collider& a, const Collider& b);

    /// Colliders currently taking part (enabled, object active).
    std::size_t colliderCount() const { return triggers_.size() + solids_.size(); }
    /// Pairs overlapping after the last step.
    std::size_t pairCount() const { return pairs_.size(); }

    // Used by Collider.
    void add(Collider& collider);
    void remove(Collider& collider);

  private:
    struct Pair {
        std::uint64_t key;  ///< trigger id and other id; sorted for the merge
        Handle<Collider> trigger;
        Handle<Collider> other;
        std::uint32_t triggerSerial;
        std::uint32_t otherSerial;
    };
    bool alive(const Handle<Collider>& h, std::uint32_t serial) const;
    void deliver(Collider& trigger, Collider& other, int kind);
    void dropPairsOf(const Collider& collider);

    [[maybe_unused]] World& world_;
    std::vector<Collider*> triggers_;
    std::vector<Collider*> solids_;
    std::vector<Pair> pairs_;
    // Scratch reused by every step.
    /// The live solids of the step, and their bounds, one array per coordinate, so that the
    /// pre-test of a trigger against every solid is a plain loop over floats. Sized to the most
    /// solids seen; only the first count of a step are meaningful.
    std::vector<Collider*> solidScratch_;
    std::vector<float> solidBounds_[6];
    /// Which solids pass a trigger's pre-test, one flag each, zero past the step's last solid.
    std::vector<unsigned char> boundsHit_;
    std::vector<Pair> current_;
    std::vector<Pair> previous_;
    std::uint32_t nextSerial_ = 1;
    bool stepping_ = false;
};

}  // namespace engine
