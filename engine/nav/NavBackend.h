// What Navigation needs from a Recast/Detour build: voxelise ground into navmesh data, load that
// data, look up points on it and run a crowd on it. The build picks one implementation (the
// native libraries on the desktop, the WebAssembly build of the same libraries in the browser);
// the policy (which ground, which agent parameters, arrival, interpolation) stays in Navigation.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine::navbackend {

/// Everything a solo navmesh is made from, in Recast's own units (voxels where Recast counts in
/// voxels, cells for region areas, world units for the detail mesh).
struct MeshInput {
    std::vector<float> verts;  ///< x, y, z per vertex
    std::vector<int> tris;     ///< three vertex indices per triangle, counter-clockwise from above
    float cellSize = 0.0f;
    float cellHeight = 0.0f;
    float walkableSlopeAngle = 0.0f;  ///< degrees
    int walkableHeight = 0;           ///< voxels
    int walkableClimb = 0;            ///< voxels
    int walkableRadius = 0;           ///< voxels
    int maxEdgeLen = 0;               ///< voxels
    float maxSimplificationError = 0.0f;
    int minRegionArea = 0;  ///< cells
    int mergeRegionArea = 0;
    int maxVertsPerPoly = 0;
    float detailSampleDist = 0.0f;      ///< world units
    float detailSampleMaxError = 0.0f;  ///< world units
    float bmin[3] = {0.0f, 0.0f, 0.0f};
    float bmax[3] = {0.0f, 0.0f, 0.0f};
    float agentHeight = 0.0f;  ///< world units, stored in the mesh for its queries
    float agentRadius = 0.0f;
    float agentMaxClimb = 0.0f;
};

/// Steering switches of a crowd agent (the crowd's own bit values).
constexpr unsigned char kAnticipateTurns = 1;
constexpr unsigned char kObstacleAvoidance = 2;
constexpr unsigned char kSeparation = 4;
constexpr unsigned char kOptimizeVisibility = 8;
constexpr unsigned char kOptimizeTopology = 16;

struct AgentParams {
    float radius = 0.0f;
    float height = 0.0f;
    float maxAcceleration = 0.0f;
    float maxSpeed = 0.0f;
    float collisionQueryRange = 0.0f;
    float pathOptimizationRange = 0.0f;
    float separationWeight = 0.0f;
    unsigned char updateFlags = 0;
    unsigned char obstacleAvoidanceType = 0;
};

/// Sampling of the velocity search of avoidance profile 0; the rest keeps the crowd's defaults.
struct AvoidanceQuality {
    float velBias = 0.0f;
    unsigned char adaptiveDivs = 0;
    unsigned char adaptiveRings = 0;
    unsigned char adaptiveDepth = 0;
};

constexpr int kMaxCorners = 4;

/// One agent after a crowd update.
struct AgentFrame {
    Vector3 position{0.0f};
    Vector3 velocity{0.0f};
    int cornerCount = 0;
    bool lastCornerIsEnd = false;  ///< the last corner is the end of the path, not a waypoint
    Vector3 corners[kMaxCorners];
};

/// An agent that stands still: after the update it is put back at `position` with no velocity.
struct Hold {
    int index = -1;
    Vector3 position{0.0f};
};

enum class AddResult { Added, Full, OffMesh };

/// Which build of the libraries this is: meshes baked by one are only reused by the same one.
const char* backendName();

/// Runs Recast on `input`; on failure `failedStage` names the step that failed.
bool buildMeshData(const MeshInput& input, std::vector<unsigned char>& out, std::string& failedStage);

/// The loaded navmesh, its query and its crowd. Loading a mesh drops the crowd.
class NavBackend {
  public:
    NavBackend();
    ~NavBackend();
    NavBackend(const NavBackend&) = delete;
    NavBackend& operator=(const NavBackend&) = delete;

    /// Replaces the mesh by `data` (from buildMeshData); on failure there is none afterwards.
    bool loadMesh(const std::vector<unsigned char>& data, std::string& failedStage);
    bool hasMesh() const;
    void freeAll();

    /// The nearest walkable polygon within `extent` (half sizes per axis) of `point`.
    bool findNearest(const Vector3& point, const Vector3& extent, std::uint64_t& poly, Vector3& nearest);

    bool createCrowd(int capacity, float maxRadius, const AvoidanceQuality& quality);
    bool hasCrowd() const;
    void freeCrowd();

    /// On Added, `index` is its slot and `placed` where it stands on the mesh.
    AddResult addAgent(const Vector3& position, const AgentParams& params, int& index, Vector3& placed);
    void removeAgent(int index);
    void setAgentParams(int index, const AgentParams& params);
    bool requestMoveTarget(int index, std::uint64_t poly, const Vector3& point);
    /// A move request is being planned or followed (neither none nor failed).
    bool moveTargetPending(int index);
    /// Drops the move request and all of the agent's velocities.
    void resetMoveTarget(int index);

    /// Steps the crowd, applies `holds`, then reads the agents at `indices` into `frames`.
    void update(float dt, const std::vector<Hold>& holds, const std::vector<int>& indices,
                std::vector<AgentFrame>& frames);

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace engine::navbackend
