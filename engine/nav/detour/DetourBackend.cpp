// The navigation backend on the native Recast, Detour and DetourCrowd libraries.
#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <cstring>

#include "engine/nav/NavBackend.h"

namespace engine::navbackend {

// toDetour copies updateFlags into the Detour struct unchanged, so these bits must equal Detour's
// own. A mismatch stops the build instead of switching on the wrong steering behaviour.
static_assert(kAnticipateTurns == DT_CROWD_ANTICIPATE_TURNS && kObstacleAvoidance == DT_CROWD_OBSTACLE_AVOIDANCE &&
              kSeparation == DT_CROWD_SEPARATION && kOptimizeVisibility == DT_CROWD_OPTIMIZE_VIS &&
              kOptimizeTopology == DT_CROWD_OPTIMIZE_TOPO);
// update() copies as many corners as Detour reports without a bounds check of its own, so the
// shared limit has to match Detour's.
static_assert(kMaxCorners == DT_CROWDAGENT_MAX_CORNERS);

namespace {

// Polygon flag that ties building to querying: buildMeshData stores it in the mesh bytes and
// State::filter requires it. Changing the value makes bytes built earlier fail the filter.
constexpr unsigned short kWalkFlag = 1;

Vector3 toVector(const float* v) { return Vector3(v[0], v[1], v[2]); }

// Owns the Recast intermediates so that each early return in buildMeshData frees what exists so
// far. The pointers start null, which the rcFree functions accept.
struct RecastScratch {
    rcHeightfield* hf = nullptr;
    rcCompactHeightfield* chf = nullptr;
    rcContourSet* cset = nullptr;
    rcPolyMesh* pmesh = nullptr;
    rcPolyMeshDetail* dmesh = nullptr;
    ~RecastScratch() {
        rcFreeHeightField(hf);
        rcFreeCompactHeightfield(chf);
        rcFreeContourSet(cset);
        rcFreePolyMesh(pmesh);
        rcFreePolyMeshDetail(dmesh);
    }
};

// Copies the settings one to one. Filter type 0 is the crowd's own filter slot, separate from
// State::filter. createCrowd tunes avoidance slot 0, so another obstacleAvoidanceType runs with
// Detour's defaults.
dtCrowdAgentParams toDetour(const AgentParams& a) {
    dtCrowdAgentParams p{};
    p.radius = a.radius;
    p.height = a.height;
    p.maxAcceleration = a.maxAcceleration;
    p.maxSpeed = a.maxSpeed;
    p.collisionQueryRange = a.collisionQueryRange;
    p.pathOptimizationRange = a.pathOptimizationRange;
    p.separationWeight = a.separationWeight;
    p.updateFlags = a.updateFlags;
    p.obstacleAvoidanceType = a.obstacleAvoidanceType;
    p.queryFilterType = 0;
    return p;
}

}  // namespace

const char* backendName() { return "native"; }

// Turns triangles into the bytes of one Detour tile: voxelise, filter, split into regions, trace
// contours, make polygons, pack. On failure `out` is left untouched and failedStage names the step
// that stopped.
bool buildMeshData(const MeshInput& in, std::vector<unsigned char>& out, std::string& failedStage) {
    rcConfig cfg{};
    cfg.cs = in.cellSize;
    cfg.ch = in.cellHeight;
    cfg.walkableSlopeAngle = in.walkableSlopeAngle;
    cfg.walkableHeight = in.walkableHeight;
    cfg.walkableClimb = in.walkableClimb;
    cfg.walkableRadius = in.walkableRadius;
    cfg.maxEdgeLen = in.maxEdgeLen;
    cfg.maxSimplificationError = in.maxSimplificationError;
    cfg.minRegionArea = in.minRegionArea;
    cfg.mergeRegionArea = in.mergeRegionArea;
    cfg.maxVertsPerPoly = in.maxVertsPerPoly;
    cfg.detailSampleDist = in.detailSampleDist;
    cfg.detailSampleMaxError = in.detailSampleMaxError;
    rcVcopy(cfg.bmin, in.bmin);
    rcVcopy(cfg.bmax, in.bmax);
    // Derives the grid size from the bounds, rounded to whole cells: 16 by 72 units at a cell size
    // of 0.2 gives 80 by 360 cells.
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    const int nv = static_cast<int>(in.verts.size() / 3), nt = static_cast<int>(in.tris.size() / 3);

    // False turns off Recast's logging and timers, so failedStage is the one report of what went
    // wrong.
    rcContext ctx(false);
    RecastScratch r;
    auto fail = [&failedStage](const char* stage) {
        failedStage = stage;
        return false;
    };
    r.hf = rcAllocHeightfield();
    if (!r.hf || !rcCreateHeightfield(&ctx, *r.hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return fail("heightfield");
    // Zero means unwalkable. The marking call raises the triangles that are flat enough and leaves
    // the rest alone, so the array must start at zero.
    std::vector<unsigned char> triAreas(static_cast<std::size_t>(nt), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, in.verts.data(), nv, in.tris.data(), nt, triAreas.data());
    if (!rcRasterizeTriangles(&ctx, in.verts.data(), nv, in.tris.data(), triAreas.data(), nt, *r.hf, cfg.walkableClimb))
        return fail("rasterisation");
    // This filter goes first because it makes low obstacles walkable again, such as a step 3
    // voxels high with a climb of 4. Run after the next two, it could restore spans they had
    // rejected.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *r.hf);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *r.hf);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *r.hf);
    r.chf = rcAllocCompactHeightfield();
    if (!r.chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *r.hf, *r.chf))
        return fail("compact heightfield");
    if (cfg.walkableRadius > 0 && !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *r.chf)) return fail("erosion");
    // rcBuildRegions grows its regions from this distance field, so it has to be built first.
    if (!rcBuildDistanceField(&ctx, *r.chf)) return fail("distance field");
    if (!rcBuildRegions(&ctx, *r.chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return fail("regions");
    r.cset = rcAllocContourSet();
    if (!r.cset || !rcBuildContours(&ctx, *r.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *r.cset))
        return fail("contours");
    r.pmesh = rcAllocPolyMesh();
    if (!r.pmesh || !rcBuildPolyMesh(&ctx, *r.cset, cfg.maxVertsPerPoly, *r.pmesh)) return fail("polygons");
    r.dmesh = rcAllocPolyMeshDetail();
    if (!r.dmesh ||
        !rcBuildPolyMeshDetail(&ctx, *r.pmesh, *r.chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *r.dmesh))
        return fail("detail mesh");
    // Recast can succeed with no polygons at all, for example when all the ground is too steep.
    // Stopping here gives a clearer reason than the packing step would.
    if (r.pmesh->npolys == 0) return fail("polygons (no walkable ground)");
    // Recast leaves the flags at zero, and query filters reject a polygon with no flags, so
    // walkable ones are marked here.
    for (int i = 0; i < r.pmesh->npolys; ++i)
        if (r.pmesh->areas[i] == RC_WALKABLE_AREA) r.pmesh->flags[i] = kWalkFlag;

    dtNavMeshCreateParams params{};
    params.verts = r.pmesh->verts;
    params.vertCount = r.pmesh->nverts;
    params.polys = r.pmesh->polys;
    params.polyAreas = r.pmesh->areas;
    params.polyFlags = r.pmesh->flags;
    params.polyCount = r.pmesh->npolys;
    params.nvp = r.pmesh->nvp;
    params.detailMeshes = r.dmesh->meshes;
    params.detailVerts = r.dmesh->verts;
    params.detailVertsCount = r.dmesh->nverts;
    params.detailTris = r.dmesh->tris;
    params.detailTriCount = r.dmesh->ntris;
    // Detour takes these three in world units, whereas the cfg values of the same names are
    // counted in voxels or cells.
    params.walkableHeight = in.agentHeight;
    params.walkableRadius = in.agentRadius;
    params.walkableClimb = in.agentMaxClimb;
    rcVcopy(params.bmin, r.pmesh->bmin);
    rcVcopy(params.bmax, r.pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&params, &data, &dataSize)) return fail("navmesh data");
    // The buffer comes from Detour's allocator, so it is copied out and released with dtFree
    // rather than delete.
    out.assign(data, data + dataSize);
    dtFree(data);
    return true;
}

// Query and crowd both point into the mesh, so they must not outlive it. The order of use is
// loadMesh, createCrowd, then the agent calls; most methods dereference these pointers without a
// check. The filter survives mesh changes.
struct NavBackend::State {
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtCrowd* crowd = nullptr;
    dtQueryFilter filter;
};

NavBackend::NavBackend() : state_(std::make_unique<State>()) { state_->filter.setIncludeFlags(kWalkFlag); }

NavBackend::~NavBackend() { freeAll(); }

// Clearing the pointer keeps hasCrowd() right and turns a later removeAgent into a no-op.
void NavBackend::freeCrowd() {
    dtFreeCrowd(state_->crowd);
    state_->crowd = nullptr;
}

// Frees the users of the mesh before the mesh itself. It can be called repeatedly, since null
// pointers are accepted.
void NavBackend::freeAll() {
    freeCrowd();
    dtFreeNavMeshQuery(state_->query);
    state_->query = nullptr;
    dtFreeNavMesh(state_->mesh);
    state_->mesh = nullptr;
}

bool NavBackend::hasMesh() const { return state_->mesh != nullptr; }

bool NavBackend::hasCrowd() const { return state_->crowd != nullptr; }

// Replaces the mesh and its query from packed bytes. The old crowd goes too, so the caller must
// create a new one and add its agents again. Any failure leaves no mesh loaded.
bool NavBackend::loadMesh(const std::vector<unsigned char>& bytes, std::string& failedStage) {
    State& s = *state_;
    auto fail = [this, &failedStage](const char* stage) {
        failedStage = stage;
        freeAll();
        return false;
    };
    // The mesh takes the data over and frees it with dtFree.
    const int dataSize = static_cast<int>(bytes.size());
    // A copy from Detour's allocator is needed because the mesh will release it with dtFree; the
    // caller's vector stays its own.
    auto* data = static_cast<unsigned char*>(dtAlloc(bytes.size(), DT_ALLOC_PERM));
    if (!data) return fail("navmesh data");
    std::memcpy(data, bytes.data(), bytes.size());
    freeAll();
    s.mesh = dtAllocNavMesh();
    if (!s.mesh || dtStatusFailed(s.mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
        if (!s.mesh) dtFree(data);
        return fail("navmesh init");
    }
    s.query = dtAllocNavMeshQuery();
    // 2048 is the limit on search nodes. A failure here drops the mesh as well, so a loaded mesh
    // always comes with a working query.
    if (!s.query || dtStatusFailed(s.query->init(s.mesh, 2048))) return fail("query init");
    return true;
}

// `extent` is the half-size of the search box on each axis. Passing &point.x relies on x, y and z
// lying next to each other in Vector3. The outputs are written only on success.
bool NavBackend::findNearest(const Vector3& point, const Vector3& extent, std::uint64_t& poly, Vector3& nearest) {
    dtPolyRef ref = 0;
    float p[3];
    // Detour reports success with a zero reference when the box holds no polygon, so both are
    // tested.
    if (dtStatusFailed(state_->query->findNearestPoly(&point.x, &extent.x, &state_->filter, &ref, p)) || !ref)
        return false;
    poly = ref;
    nearest = toVector(p);
    return true;
}

// Needs a loaded mesh. Any earlier crowd is dropped with its agents, so indices from it are no
// longer valid.
bool NavBackend::createCrowd(int capacity, float maxRadius, const AvoidanceQuality& quality) {
    State& s = *state_;
    freeCrowd();
    s.crowd = dtAllocCrowd();
    if (!s.crowd || !s.crowd->init(capacity, maxRadius, s.mesh)) {
        freeCrowd();
        return false;
    }
    // Starts from the slot's current values so that the settings not in `quality` keep Detour's
    // defaults.
    dtObstacleAvoidanceParams oa = *s.crowd->getObstacleAvoidanceParams(0);
    oa.velBias = quality.velBias;
    oa.adaptiveDivs = quality.adaptiveDivs;
    oa.adaptiveRings = quality.adaptiveRings;
    oa.adaptiveDepth = quality.adaptiveDepth;
    s.crowd->setObstacleAvoidanceParams(0, &oa);
    return true;
}

// Detour moves the agent to the nearest polygon, so `placed` can differ from `position`. `index`
// and `placed` are set only for Added.
AddResult NavBackend::addAgent(const Vector3& position, const AgentParams& params, int& index, Vector3& placed) {
    dtCrowd& crowd = *state_->crowd;
    const dtCrowdAgentParams p = toDetour(params);
    const int idx = crowd.addAgent(&position.x, &p);
    if (idx < 0) return AddResult::Full;
    const dtCrowdAgent* ag = crowd.getAgent(idx);
    // Detour hands out a slot even when no polygon is near. The agent is removed again, or it
    // would use up capacity without being able to walk.
    if (ag->state != DT_CROWDAGENT_STATE_WALKING) {
        crowd.removeAgent(idx);
        return AddResult::OffMesh;
    }
    index = idx;
    placed = toVector(ag->npos);
    return AddResult::Added;
}

// The check lets an agent leave after its crowd has already been freed, as happens in loadMesh.
void NavBackend::removeAgent(int index) {
    if (state_->crowd) state_->crowd->removeAgent(index);
}

void NavBackend::setAgentParams(int index, const AgentParams& params) {
    const dtCrowdAgentParams p = toDetour(params);
    state_->crowd->updateAgentParameters(index, &p);
}

// True means the request was accepted, not that a path exists; the crowd searches for the path in
// later updates.
bool NavBackend::requestMoveTarget(int index, std::uint64_t poly, const Vector3& point) {
    return state_->crowd->requestMoveTarget(index, static_cast<dtPolyRef>(poly), &point.x);
}

// Also true once the target has a valid path; it is false when there is no target or the search
// failed.
bool NavBackend::moveTargetPending(int index) {
    const dtCrowdAgent* ag = state_->crowd->getAgent(index);
    return ag->targetState != DT_CROWDAGENT_TARGET_FAILED && ag->targetState != DT_CROWDAGENT_TARGET_NONE;
}

// Dropping the target alone would let the agent coast to a halt, so its velocities are zeroed to
// stop it at once.
void NavBackend::resetMoveTarget(int index) {
    state_->crowd->resetMoveTarget(index);
    dtCrowdAgent* ag = state_->crowd->getEditableAgent(index);
    dtVset(ag->vel, 0, 0, 0);
    dtVset(ag->dvel, 0, 0, 0);
    dtVset(ag->nvel, 0, 0, 0);
}

// Steps the crowd, then fills frames[i] for the agent at indices[i].
void NavBackend::update(float dt, const std::vector<Hold>& holds, const std::vector<int>& indices,
                        std::vector<AgentFrame>& frames) {
    dtCrowd& crowd = *state_->crowd;
    crowd.update(dt, nullptr);
    // Holds are applied after the step to override the movement it made, and before the frames are
    // read, so a held agent reports its held position and zero velocity.
    for (const Hold& h : holds) {
        dtCrowdAgent* ag = crowd.getEditableAgent(h.index);
        dtVcopy(ag->npos, &h.position.x);
        dtVset(ag->vel, 0, 0, 0);
    }
    frames.resize(indices.size());
    for (std::size_t i = 0; i < indices.size(); ++i) {
        const dtCrowdAgent* ag = crowd.getAgent(indices[i]);
        AgentFrame& f = frames[i];
        f.position = toVector(ag->npos);
        f.velocity = toVector(ag->vel);
        f.cornerCount = ag->ncorners;
        // Corners are packed as x, y, z, so corner 2 starts at element 6.
        for (int c = 0; c < ag->ncorners; ++c) f.corners[c] = toVector(&ag->cornerVerts[c * 3]);
        // The count is tested first to avoid index -1. With 3 corners, flag 2 decides; false means
        // the path goes on beyond the listed corners.
        f.lastCornerIsEnd = ag->ncorners > 0 && (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END);
    }
}

}  // namespace engine::navbackend
