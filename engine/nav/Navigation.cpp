// The navmesh build (Recast: rasterise the surfaces' tops, regions, contours, polygons) and the
// crowd (DetourCrowd), plus what the crowd lacks: stopping distance, arrival, agents that stand
// still once arrived, and placing the objects between crowd updates.
#include "engine/nav/Navigation.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

#include "engine/log/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavSurface.h"
#include "engine/scene/FindObjects.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/WorldSystems.h"

namespace engine {

namespace {

constexpr unsigned short kWalkFlag = 1;
constexpr float kArriveEpsilon = 0.05f;    ///< units; the crowd slows down asymptotically
constexpr float kProgressStep = 0.1f;      ///< units closer that count as progress
constexpr float kGiveUpAfter = 1.0f;       ///< seconds without progress near the goal before standing
constexpr float kGiveUpWidths = 3.0f;      ///< "near the goal": this many body widths past the stopping distance
constexpr float kRetargetDistance = 0.1f;  ///< units a destination must move before the path is re-planned

float horizontalDistance(const Vector3& a, const Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

Vector3 toVector(const float* v) { return Vector3(v[0], v[1], v[2]); }

}  // namespace

struct Navigation::Impl {
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtCrowd* crowd = nullptr;
    int crowdCapacity = 0;
    float crowdMaxRadius = 0.0f;
    dtQueryFilter filter;
    std::vector<NavMeshAgent*> agents;  ///< enabled agents, in enable order
    /// Navmesh data of recent builds by what went into them (geometry and settings), newest last.
    std::vector<std::pair<std::string, std::vector<unsigned char>>> built;

    ~Impl() { freeAll(); }
    void freeCrowd() {
        dtFreeCrowd(crowd);
        crowd = nullptr;
        for (NavMeshAgent* a : agents) a->crowdIndex_ = -1;
    }
    void freeAll() {
        freeCrowd();
        dtFreeNavMeshQuery(query);
        query = nullptr;
        dtFreeNavMesh(mesh);
        mesh = nullptr;
    }
};

Navigation::Navigation(World& world) : world_(world), impl_(std::make_unique<Impl>()) {
    impl_->filter.setIncludeFlags(kWalkFlag);
    scenesOf(world_).addLoadedListener([this](const std::string&) {
        dirty_ = true;
        // Scenes without walkable ground (loading screens) build nothing until an agent asks.
        bool anySurface = false;
        for (NavSurface* s : findObjectsOfType<NavSurface>(world_))
            if (s->enabled()) anySurface = true;
        if (anySurface) buildNavMesh();
    });
}

Navigation::~Navigation() = default;

bool Navigation::hasNavMesh() const { return impl_->mesh != nullptr; }

void Navigation::setBuildSettings(const NavMeshBuildSettings& settings) {
    buildSettings_ = settings;
    dirty_ = true;
}

std::size_t Navigation::activeAgentCount() const {
    std::size_t n = 0;
    for (NavMeshAgent* a : impl_->agents) n += a->crowdIndex_ >= 0;
    return n;
}

// --- navmesh build ---------------------------------------------------------------------------

namespace {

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

}  // namespace

bool Navigation::buildNavMesh() {
    const NavMeshBuildSettings& bs = buildSettings_;
    dirty_ = false;

    // Walkable tops of the surfaces as two triangles each.
    std::vector<Bounds> areas;
    for (NavSurface* s : findObjectsOfType<NavSurface>(world_))
        if (s->enabled()) areas.push_back(s->worldBounds());
    if (areas.empty()) areas.push_back(bs.defaultGround);
    std::vector<float> verts;
    std::vector<int> tris;
    Vector3 lo(1e30f), hi(-1e30f);
    for (const Bounds& b : areas) {
        const float y = b.max().y;
        const Vector3 mn = b.min(), mx = b.max();
        const int base = static_cast<int>(verts.size() / 3);
        const float quad[4][3] = {{mn.x, y, mn.z}, {mn.x, y, mx.z}, {mx.x, y, mx.z}, {mx.x, y, mn.z}};
        for (const auto& v : quad) verts.insert(verts.end(), v, v + 3);
        // Counter-clockwise seen from above, so the triangle normals point up.
        tris.insert(tris.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        lo = glm::min(lo, Vector3(mn.x, y, mn.z));
        hi = glm::max(hi, Vector3(mx.x, y, mx.z));
    }
    const int nv = static_cast<int>(verts.size() / 3), nt = static_cast<int>(tris.size() / 3);

    rcConfig cfg{};
    cfg.cs = bs.cellSize;
    cfg.ch = bs.cellHeight;
    cfg.walkableSlopeAngle = bs.agentMaxSlope;
    cfg.walkableHeight = static_cast<int>(std::ceil(bs.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(bs.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(bs.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cfg.cs * 6.0f;
    cfg.detailSampleMaxError = cfg.ch;
    // The lowest ground sits just below a voxel boundary, so rasterising rounds it up onto that
    // boundary and agents stand on it, not a voxel above.
    cfg.bmin[0] = lo.x - 1.0f;
    cfg.bmin[1] = lo.y - 10.0f * cfg.ch + 0.001f * cfg.ch;
    cfg.bmin[2] = lo.z - 1.0f;
    cfg.bmax[0] = hi.x + 1.0f;
    cfg.bmax[1] = hi.y + bs.agentHeight + 1.0f;
    cfg.bmax[2] = hi.z + 1.0f;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    // Everything the mesh is made from, byte for byte: equal keys give equal meshes.
    std::string key;
    const auto keep = [&key](const void* p, std::size_t n) { key.append(static_cast<const char*>(p), n); };
    keep(&cfg, sizeof cfg);
    const float agent[3] = {bs.agentHeight, bs.agentRadius, bs.agentMaxClimb};
    keep(agent, sizeof agent);
    keep(verts.data(), verts.size() * sizeof(float));
    keep(tris.data(), tris.size() * sizeof(int));
    auto& built = impl_->built;
    const auto found =
        std::find_if(built.begin(), built.end(), [&key](const auto& entry) { return entry.first == key; });
    if (found != built.end()) return installNavMesh(found->second);
    ++recastBuilds_;

    rcContext ctx(false);
    RecastScratch r;
    auto fail = [this](const char* stage) {
        logOf(world_).error(std::string("navigation: navmesh build failed at ") + stage);
        impl_->freeAll();
        return false;
    };
    r.hf = rcAllocHeightfield();
    if (!r.hf || !rcCreateHeightfield(&ctx, *r.hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return fail("heightfield");
    std::vector<unsigned char> triAreas(static_cast<std::size_t>(nt), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), nv, tris.data(), nt, triAreas.data());
    if (!rcRasterizeTriangles(&ctx, verts.data(), nv, tris.data(), triAreas.data(), nt, *r.hf, cfg.walkableClimb))
        return fail("rasterisation");
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *r.hf);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *r.hf);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *r.hf);
    r.chf = rcAllocCompactHeightfield();
    if (!r.chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *r.hf, *r.chf))
        return fail("compact heightfield");
    if (cfg.walkableRadius > 0 && !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *r.chf)) return fail("erosion");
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
    if (r.pmesh->npolys == 0) return fail("polygons (no walkable ground)");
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
    params.walkableHeight = bs.agentHeight;
    params.walkableRadius = bs.agentRadius;
    params.walkableClimb = bs.agentMaxClimb;
    rcVcopy(params.bmin, r.pmesh->bmin);
    rcVcopy(params.bmax, r.pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&params, &data, &dataSize)) return fail("navmesh data");
    std::vector<unsigned char> bytes(data, data + dataSize);
    dtFree(data);
    constexpr std::size_t kKept = 4;
    if (built.size() >= kKept) built.erase(built.begin());
    built.emplace_back(std::move(key), bytes);
    return installNavMesh(bytes);
}

bool Navigation::installNavMesh(const std::vector<unsigned char>& bytes) {
    ++meshesInstalled_;
    auto fail = [this](const char* stage) {
        logOf(world_).error(std::string("navigation: navmesh build failed at ") + stage);
        impl_->freeAll();
        return false;
    };
    // The mesh takes the data over and frees it with dtFree.
    const int dataSize = static_cast<int>(bytes.size());
    auto* data = static_cast<unsigned char*>(dtAlloc(bytes.size(), DT_ALLOC_PERM));
    if (!data) return fail("navmesh data");
    std::memcpy(data, bytes.data(), bytes.size());

    // Agents rejoin the new mesh where they stand.
    std::vector<Vector3> standing;
    for (NavMeshAgent* a : impl_->agents)
        standing.push_back(a->crowdIndex_ >= 0 ? a->currentPosition_ : a->transform().position());
    impl_->freeAll();
    impl_->mesh = dtAllocNavMesh();
    if (!impl_->mesh || dtStatusFailed(impl_->mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
        if (!impl_->mesh) dtFree(data);
        return fail("navmesh init");
    }
    impl_->query = dtAllocNavMeshQuery();
    if (!impl_->query || dtStatusFailed(impl_->query->init(impl_->mesh, 2048))) return fail("query init");
    for (std::size_t i = 0; i < impl_->agents.size(); ++i) joinCrowd(*impl_->agents[i], standing[i]);
    return true;
}

bool Navigation::ensureNavMesh(bool allowRebuild) {
    if (!impl_->mesh || (dirty_ && allowRebuild)) return buildNavMesh();
    return true;
}

bool Navigation::samplePosition(const Vector3& point, float searchRadius, Vector3& out) {
    if (!ensureNavMesh(false)) return false;
    const float ext[3] = {searchRadius, std::max(searchRadius, 2.0f), searchRadius};
    dtPolyRef ref = 0;
    float nearest[3];
    if (dtStatusFailed(impl_->query->findNearestPoly(&point.x, ext, &impl_->filter, &ref, nearest)) || !ref)
        return false;
    out = toVector(nearest);
    return horizontalDistance(out, point) <= searchRadius;
}

// --- crowd membership ------------------------------------------------------------------------

namespace {

dtCrowdAgentParams crowdParams(const NavAgentSettings& s) {
    dtCrowdAgentParams p{};
    p.radius = std::max(0.01f, s.radius);
    p.height = std::max(0.01f, s.height);
    p.maxAcceleration = s.acceleration;
    p.maxSpeed = s.speed;
    // The crowd's neighbour query keeps only the first 32 agents it finds in the range's box:
    // in a dense army a wide range misses the nearest ones, which then walk through each other.
    p.collisionQueryRange = s.radius * 5.0f;
    p.pathOptimizationRange = s.radius * 30.0f;
    p.separationWeight = 2.0f;
    // No visibility shortcut: it ray-casts for every agent on every update and nearly halves the
    // crowd's speed, while corridors on open ground are already string-pulled straight.
    p.updateFlags =
        DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    p.obstacleAvoidanceType = 0;
    p.queryFilterType = 0;
    return p;
}

}  // namespace

bool Navigation::ensureCrowd(float radius) {
    Impl& m = *impl_;
    int inCrowd = 0;
    float maxRadius = radius;
    for (NavMeshAgent* a : m.agents) {
        inCrowd += a->crowdIndex_ >= 0;
        maxRadius = std::max(maxRadius, a->settings_.radius);
    }
    if (m.crowd && inCrowd < m.crowdCapacity && radius <= m.crowdMaxRadius) return true;

    // A bigger crowd: everybody in it now rejoins where they stand.
    std::vector<std::pair<NavMeshAgent*, Vector3>> rejoin;
    for (NavMeshAgent* a : m.agents)
        if (a->crowdIndex_ >= 0) rejoin.emplace_back(a, a->currentPosition_);
    m.freeCrowd();
    m.crowdCapacity = std::max({256, m.crowdCapacity, inCrowd * 2});
    m.crowdMaxRadius = std::max({0.5f, m.crowdMaxRadius, maxRadius});
    m.crowd = dtAllocCrowd();
    if (!m.crowd || !m.crowd->init(m.crowdCapacity, m.crowdMaxRadius, m.mesh)) {
        logOf(world_).error("navigation: crowd init failed");
        dtFreeCrowd(m.crowd);
        m.crowd = nullptr;
        return false;
    }
    // Low-quality avoidance: few samples, which is plenty for small monsters on open ground.
    dtObstacleAvoidanceParams oa = *m.crowd->getObstacleAvoidanceParams(0);
    oa.velBias = 0.5f;
    oa.adaptiveDivs = 5;
    oa.adaptiveRings = 2;
    oa.adaptiveDepth = 1;
    m.crowd->setObstacleAvoidanceParams(0, &oa);
    for (auto& [a, pos] : rejoin) joinCrowd(*a, pos);
    return true;
}

void Navigation::joinCrowd(NavMeshAgent& agent, const Vector3& position) {
    Impl& m = *impl_;
    if (!m.mesh || !ensureCrowd(agent.settings_.radius)) return;
    const dtCrowdAgentParams params = crowdParams(agent.settings_);
    const int idx = m.crowd->addAgent(&position.x, &params);
    if (idx < 0) {
        logOf(world_).error("navigation: crowd full, agent '" + agent.gameObject().name() + "' not added");
        return;
    }
    const dtCrowdAgent* ag = m.crowd->getAgent(idx);
    if (ag->state != DT_CROWDAGENT_STATE_WALKING) {
        // Off the mesh: it stays out of the crowd and tries again each step from where it stands.
        m.crowd->removeAgent(idx);
        return;
    }
    agent.crowdIndex_ = idx;
    agent.currentPosition_ = agent.previousPosition_ = toVector(ag->npos);
    agent.velocity_ = Vector3(0.0f);
    agent.hasRequest_ = false;
    if (agent.destination_ && !agent.arrived_ && !agent.stopped_) requestDestination(agent);
}

void Navigation::leaveCrowd(NavMeshAgent& agent) {
    if (agent.crowdIndex_ >= 0 && impl_->crowd) impl_->crowd->removeAgent(agent.crowdIndex_);
    agent.crowdIndex_ = -1;
    agent.hasRequest_ = false;
    agent.velocity_ = Vector3(0.0f);
}

void Navigation::addAgent(NavMeshAgent& agent) {
    if (agent.registered_) return;
    agent.registered_ = true;
    impl_->agents.push_back(&agent);
    // An out-of-date mesh is rebuilt at the next step; joining the old one meanwhile is fine.
    // A first build joins every registered agent itself.
    if (!ensureNavMesh(false) || agent.crowdIndex_ >= 0) return;
    joinCrowd(agent, agent.transform().position());
}

void Navigation::removeAgent(NavMeshAgent& agent) {
    if (!agent.registered_) return;
    leaveCrowd(agent);
    agent.registered_ = false;
    auto& list = impl_->agents;
    list.erase(std::remove(list.begin(), list.end(), &agent), list.end());
}

void Navigation::agentSettingsChanged(NavMeshAgent& agent) {
    if (agent.crowdIndex_ < 0) return;
    if (agent.settings_.radius > impl_->crowdMaxRadius) {
        const Vector3 pos = agent.currentPosition_;
        leaveCrowd(agent);
        joinCrowd(agent, pos);
        return;
    }
    const dtCrowdAgentParams params = crowdParams(agent.settings_);
    impl_->crowd->updateAgentParameters(agent.crowdIndex_, &params);
}

bool Navigation::requestDestination(NavMeshAgent& agent) {
    Impl& m = *impl_;
    if (agent.crowdIndex_ < 0 || !agent.destination_) return false;
    const Vector3 target = *agent.destination_;
    const float ext[3] = {std::max(2.0f, agent.settings_.radius * 4.0f), 4.0f,
                          std::max(2.0f, agent.settings_.radius * 4.0f)};
    dtPolyRef ref = 0;
    float nearest[3];
    if (agent.lookedUpOn_ == meshesInstalled_ && agent.lookedUp_ == target && agent.lookedUpExtent_ == ext[0]) {
        ref = static_cast<dtPolyRef>(agent.lookedUpPoly_);
        std::copy_n(&agent.lookedUpPoint_.x, 3, nearest);
    } else {
        if (dtStatusFailed(m.query->findNearestPoly(&target.x, ext, &m.filter, &ref, nearest)) || !ref) return false;
        agent.lookedUpOn_ = meshesInstalled_;
        agent.lookedUp_ = target;
        agent.lookedUpExtent_ = ext[0];
        agent.lookedUpPoly_ = ref;
        agent.lookedUpPoint_ = toVector(nearest);
    }
    const Vector3 onMesh = toVector(nearest);
    agent.remaining_ = horizontalDistance(agent.currentPosition_, onMesh);
    if (agent.stopped_) return true;
    if (agent.remaining_ <= std::max(agent.settings_.stoppingDistance, kArriveEpsilon)) {
        // Already there: stand still rather than take a step and come back.
        agent.arrived_ = true;
        agent.requested_ = onMesh;
        resetAgentTarget(agent);
        return true;
    }
    // Chasing a moving target re-sets the destination every frame: re-plan only when it moved.
    const bool sameTarget = horizontalDistance(agent.requested_, onMesh) < kRetargetDistance;
    if (agent.arrived_ && sameTarget) return true;
    if (!sameTarget || agent.arrived_) {
        agent.bestRemaining_ = agent.remaining_;
        agent.stalledFor_ = 0.0f;
    }
    agent.arrived_ = false;
    if (agent.hasRequest_ && sameTarget) {
        const dtCrowdAgent* ag = m.crowd->getAgent(agent.crowdIndex_);
        if (ag->targetState != DT_CROWDAGENT_TARGET_FAILED && ag->targetState != DT_CROWDAGENT_TARGET_NONE) return true;
    }
    if (!m.crowd->requestMoveTarget(agent.crowdIndex_, ref, nearest)) return false;
    agent.requested_ = onMesh;
    agent.hasRequest_ = true;
    return true;
}

void Navigation::resetAgentTarget(NavMeshAgent& agent) {
    if (agent.crowdIndex_ >= 0) {
        impl_->crowd->resetMoveTarget(agent.crowdIndex_);
        dtCrowdAgent* ag = impl_->crowd->getEditableAgent(agent.crowdIndex_);
        dtVset(ag->vel, 0, 0, 0);
        dtVset(ag->dvel, 0, 0, 0);
        dtVset(ag->nvel, 0, 0, 0);
    }
    agent.hasRequest_ = false;
    agent.velocity_ = Vector3(0.0f);
}

bool Navigation::warpAgent(NavMeshAgent& agent, const Vector3& position) {
    leaveCrowd(agent);
    agent.transform().setPosition(position);
    if (!ensureNavMesh(false)) return false;
    if (agent.crowdIndex_ < 0) joinCrowd(agent, position);
    if (agent.crowdIndex_ < 0) return false;
    agent.transform().setPosition(agent.currentPosition_);
    return true;
}

// --- stepping --------------------------------------------------------------------------------

void Navigation::updateCrowd(float dt) {
    Impl& m = *impl_;
    m.crowd->update(dt, nullptr);
    for (NavMeshAgent* a : m.agents) {
        if (a->crowdIndex_ < 0) continue;
        dtCrowdAgent* ag = m.crowd->getEditableAgent(a->crowdIndex_);
        const bool walking = a->hasRequest_ && !a->arrived_ && !a->stopped_;
        if (!walking) {
            // Standing agents hold their ground: the crowd's collision pass would shove them.
            dtVcopy(ag->npos, &a->currentPosition_.x);
            dtVset(ag->vel, 0, 0, 0);
        }
        a->previousPosition_ = a->currentPosition_;
        a->currentPosition_ = toVector(ag->npos);
        a->velocity_ = walking ? toVector(ag->vel) : Vector3(0.0f);
        if (!a->destination_ || a->stopped_) continue;

        // Arrived agents are held still; a new destination wakes them.
        if (a->arrived_) {
            a->remaining_ = horizontalDistance(a->currentPosition_, a->requested_);
            continue;
        }
        float d = 0.0f;
        Vector3 p = a->currentPosition_;
        for (int i = 0; i < ag->ncorners; ++i) {
            const Vector3 c = toVector(&ag->cornerVerts[i * 3]);
            d += horizontalDistance(p, c);
            p = c;
        }
        if (ag->ncorners == 0 || !(ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END))
            d += horizontalDistance(p, a->requested_);
        a->remaining_ = d;
        if (d < a->bestRemaining_ - kProgressStep) {
            a->bestRemaining_ = d;
            a->stalledFor_ = 0.0f;
        } else {
            a->stalledFor_ += dt;
        }
        const float nearGoal = a->settings_.stoppingDistance + kGiveUpWidths * 2.0f * a->settings_.radius;
        if (d <= std::max(a->settings_.stoppingDistance, kArriveEpsilon) ||
            (d <= nearGoal && a->stalledFor_ >= kGiveUpAfter)) {
            a->arrived_ = true;
            resetAgentTarget(*a);
        }
    }
}

void Navigation::placeAgents(float alpha, float dt) {
    for (NavMeshAgent* a : impl_->agents) {
        if (a->crowdIndex_ < 0) continue;
        Transform& t = a->transform();
        t.setPosition(glm::mix(a->previousPosition_, a->currentPosition_, alpha));
        // Face the way it walks, turning at most angularSpeed.
        const Vector3 flat(a->velocity_.x, 0.0f, a->velocity_.z);
        if (sqrMagnitude(flat) < 0.01f) continue;
        const Quaternion want = lookRotation(flat);
        const Quaternion have = t.rotation();
        const float cosHalf = std::min(1.0f, std::abs(glm::dot(have, want)));
        const float angle = glm::degrees(2.0f * std::acos(cosHalf));
        const float maxTurn = a->settings_.angularSpeed * dt;
        t.setRotation(angle <= maxTurn || angle < 1e-3f ? want : slerp(have, want, maxTurn / angle));
    }
}

void Navigation::fixedStep(float dt) {
    Impl& m = *impl_;
    if (m.agents.empty()) return;
    if (dirty_ && !buildNavMesh()) return;
    if (!m.mesh) return;
    for (NavMeshAgent* a : m.agents)
        if (a->crowdIndex_ < 0) joinCrowd(*a, a->transform().position());
    if (!m.crowd) return;

    if (crowdRate_ <= 0.0f) {
        updateCrowd(dt);
        placeAgents(1.0f, dt);
        return;
    }
    const float step = 1.0f / crowdRate_;
    accumulator_ += dt;
    for (int guard = 0; accumulator_ + 1e-6f >= step && guard < 4; ++guard) {
        accumulator_ -= step;
        updateCrowd(step);
    }
    if (accumulator_ >= step) accumulator_ = 0.0f;  // a long stall: drop the backlog
    placeAgents(std::clamp(accumulator_ / step, 0.0f, 1.0f), dt);
}

}  // namespace engine
