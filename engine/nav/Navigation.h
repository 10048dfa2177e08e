// Navigation agents on a Recast navmesh, moved by DetourCrowd. The mesh is built from the
// enabled NavSurface areas after every scene build, or on demand when an agent needs it first
// (a flat default battlefield when no surface exists). The crowd owns agent positions.
//
// Cost: the crowd runs at `crowdRate` (30 Hz by default) inside the world's fixed steps, and
// objects are moved between crowd updates by interpolation, so a 60 Hz frame pays for the
// crowd only every other step.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/Bounds.h"

namespace engine {

class World;
class NavMeshAgent;
class NavSurface;

struct NavMeshBuildSettings {
    float cellSize = 0.2f;     ///< units per voxel on x and z
    float cellHeight = 0.1f;   ///< units per voxel on y
    float agentRadius = 0.0f;  ///< units the walkable edges are pulled in by
    float agentHeight = 2.0f;
    float agentMaxClimb = 0.4f;
    float agentMaxSlope = 45.0f;  ///< degrees
    /// Ground used when no NavSurface is enabled: the battlefield at y = 0.
    Bounds defaultGround = Bounds::fromMinMax(Vector3(-8.0f, 0.0f, -12.0f), Vector3(8.0f, 0.0f, 60.0f));
};

class Navigation {
  public:
    explicit Navigation(World& world);
    ~Navigation();
    Navigation(const Navigation&) = delete;
    Navigation& operator=(const Navigation&) = delete;

    /// One fixed step: a crowd update when one is due, then agent objects are placed.
    void fixedStep(float dt);

    /// Builds the navmesh now from the enabled surfaces (or the default ground); agents in the
    /// crowd rejoin it where they stand. False (with an error line) when Recast fails. The same
    /// surfaces and settings always give the same mesh, so a mesh built before for them (the
    /// last few are kept) is reused instead of voxelising again.
    bool buildNavMesh();
    bool hasNavMesh() const;
    /// Builds that ran Recast; the others reused a kept or baked mesh.
    std::uint64_t recastBuilds() const { return recastBuilds_; }

    /// Meshes baked ahead of time (a file writeBakedMeshes wrote): a build whose surfaces and
    /// settings match a baked one loads it instead of voxelising. The file is read at the first
    /// build that needs it; a missing file just means Recast runs, a malformed one is logged
    /// (file and problem) and ignored. Empty = no baked meshes.
    void setBakedMeshFile(std::string path);
    /// Writes the meshes built or loaded so far (the last few) for setBakedMeshFile.
    bool writeBakedMeshes(const std::string& path, std::string& error) const;
    /// Surfaces changed since the last build: the next need rebuilds.
    bool meshOutOfDate() const { return dirty_; }
    const NavMeshBuildSettings& buildSettings() const { return buildSettings_; }
    /// Takes effect at the next build.
    void setBuildSettings(const NavMeshBuildSettings& settings);

    /// Crowd updates per second of game time; 0 = one per fixed step. Default 30.
    float crowdRate() const { return crowdRate_; }
    void setCrowdRate(float hz) { crowdRate_ = hz < 0.0f ? 0.0f : hz; }

    /// The nearest mesh point within `searchRadius` (horizontally) of `point`; builds the mesh
    /// when needed. False when there is none.
    bool samplePosition(const Vector3& point, float searchRadius, Vector3& out);

    /// Agents in the crowd now.
    std::size_t activeAgentCount() const;

    // Used by NavMeshAgent and NavSurface.
    void addAgent(NavMeshAgent& agent);
    void removeAgent(NavMeshAgent& agent);
    void agentSettingsChanged(NavMeshAgent& agent);
    bool requestDestination(NavMeshAgent& agent);
    void resetAgentTarget(NavMeshAgent& agent);
    bool warpAgent(NavMeshAgent& agent, const Vector3& position);
    void surfaceChanged() { dirty_ = true; }

  private:
    struct Impl;
    bool ensureNavMesh(bool allowRebuild);
    void readBakedMeshes();
    bool installNavMesh(const std::vector<unsigned char>& bytes);
    bool ensureCrowd(float radius);
    void joinCrowd(NavMeshAgent& agent, const Vector3& position);
    void leaveCrowd(NavMeshAgent& agent);
    void updateCrowd(float dt);
    void placeAgents(float alpha, float dt);

    World& world_;
    NavMeshBuildSettings buildSettings_;
    float crowdRate_ = 30.0f;
    float accumulator_ = 0.0f;
    bool dirty_ = true;
    std::uint64_t recastBuilds_ = 0;
    std::string bakedMeshFile_;
    bool bakesRead_ = false;
    std::uint64_t meshesInstalled_ = 0;  ///< a new mesh makes agents' looked-up points stale
    std::uint64_t crowdSteps_ = 0;       ///< crowd updates and crowd rebuilds; see NavMeshAgent::settled_
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
