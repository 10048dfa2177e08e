// A walking agent on the navigation mesh. While enabled (and its object active) it belongs to
// the crowd, which owns its position and writes it back to the object after every crowd update;
// it turns the object about y to face its movement at `angularSpeed`. Switched on, it joins the
// crowd where its object stands now, so tweens may move the object while the agent is off.
// It stops and stands still within `stoppingDistance` of its destination.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

struct NavAgentSettings {
    float speed = 3.5f;             ///< units per second
    float acceleration = 8.0f;      ///< units per second²
    float angularSpeed = 720.0f;    ///< degrees per second the object turns to face its movement
    float stoppingDistance = 0.0f;  ///< units; 0 = stop on the destination
    float radius = 0.5f;            ///< units; > 0
    float height = 2.0f;            ///< units; > 0
};

class NavMeshAgent final : public Component {
  public:
    explicit NavMeshAgent(GameObject& owner, const NavAgentSettings& settings = {});
    ~NavMeshAgent() override;

    const NavAgentSettings& settings() const { return settings_; }
    /// Takes effect at once, also on an agent already in the crowd.
    void setSettings(const NavAgentSettings& settings);
    float speed() const { return settings_.speed; }
    void setSpeed(float speed);
    float acceleration() const { return settings_.acceleration; }
    void setAcceleration(float acceleration);
    float angularSpeed() const { return settings_.angularSpeed; }
    void setAngularSpeed(float degreesPerSecond);
    float stoppingDistance() const { return settings_.stoppingDistance; }
    void setStoppingDistance(float distance);
    float radius() const { return settings_.radius; }
    void setRadius(float radius);
    float height() const { return settings_.height; }
    void setHeight(float height);

    /// Walks towards `target` (snapped to the mesh). Called while off, the destination is kept
    /// and taken up when the agent is switched on. False when no mesh point is near the target
    /// or the agent is not on the mesh yet (the destination is kept for when it is).
    bool setDestination(const Vector3& target);
    /// The last destination set (snapped to the mesh once the agent walks); none before any.
    std::optional<Vector3> destination() const { return destination_; }
    /// Forgets the destination; the agent slows to a halt where it is.
    void resetPath();

    /// World velocity in units per second; zero while off, stopped or arrived.
    Vector3 velocity() const { return velocity_; }
    /// Distance left along the path to the destination; 0 with none or while off.
    float remainingDistance() const;
    /// Halts the agent while true, keeping its destination for when it is cleared.
    bool isStopped() const { return stopped_; }
    void setStopped(bool stopped);
    /// Standing still at its destination: within stopping distance of it, or within three body
    /// widths of it and unable to get closer for a second (others stand in its place). Also true
    /// with no destination.
    bool hasArrived() const { return arrived_; }
    /// True while the agent is in the crowd: on, with the mesh under it. An agent switched on off
    /// the mesh stays still and joins as soon as its object stands on the mesh.
    bool isOnNavMesh() const { return crowdIndex_ >= 0; }
    /// Moves the agent to `position` at once (snapped to the mesh), keeping its destination.
    bool warp(const Vector3& position);

    void onEnable() override;
    void onDisable() override;

  private:
    friend class Navigation;
    NavAgentSettings settings_;
    std::optional<Vector3> destination_;
    Vector3 velocity_{0.0f};
    Vector3 previousPosition_{0.0f};  ///< crowd position before the last update (interpolation)
    Vector3 currentPosition_{0.0f};   ///< crowd position after the last update
    Vector3 requested_{0.0f};         ///< the mesh point last handed to the crowd
    bool hasRequest_ = false;
    float remaining_ = 0.0f;
    float bestRemaining_ = 0.0f;  ///< closest it got since the destination was set
    float stalledFor_ = 0.0f;     ///< seconds without getting closer
    int crowdIndex_ = -1;         ///< slot in the crowd; -1 = not in it
    bool stopped_ = false;
    bool arrived_ = true;
    bool registered_ = false;
    // The destination last looked up on the mesh and the mesh point found, so that chasing a
    // target that stands still does not search the mesh again each frame.
    std::uint64_t lookedUpOn_ = 0;  ///< the mesh it was looked up on (Navigation's count); 0 = none
    Vector3 lookedUp_{0.0f};
    float lookedUpExtent_ = 0.0f;
    std::uint64_t lookedUpPoly_ = 0;
    Vector3 lookedUpPoint_{0.0f};
    /// A request for `settledFor_` left nothing to do that a repeat of it would change: asked
    /// again before the next crowd step (`settledAt_`, Navigation's count of them) and before
    /// anything else touches the agent, it would give the same answer and the same state, so it
    /// is answered at once. Everything else that changes what a request reads clears `settled_`.
    bool settled_ = false;
    std::uint64_t settledAt_ = 0;
    Vector3 settledFor_{0.0f};
    /// The way it walks and the turn that faces it, as last worked out: the velocity changes
    /// only at crowd updates, the facing is set at every step.
    Vector3 facedFor_{0.0f};
    Quaternion facing_{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace engine
