// What goes into the navmesh (the surfaces' tops, the Recast settings) and what the crowd lacks:
// stopping distance, arrival, agents that stand still once arrived, and placing the objects
// between crowd updates. The voxelising and the crowd itself run in the backend.
#include "engine/nav/Navigation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>

#include "engine/log/Log.h"
#include "engine/nav/NavBackend.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavSurface.h"
#include "engine/scene/FindObjects.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/WorldSystems.h"

namespace engine {

using navbackend::AddResult;

namespace {

constexpr float kArriveEpsilon = 0.05f;    ///< units; the crowd slows down asymptotically
constexpr float kProgressStep = 0.1f;      ///< units closer that count as progress
constexpr float kGiveUpAfter = 1.0f;       ///< seconds without progress near the goal before standing
constexpr float kGiveUpWidths = 3.0f;      ///< "near the goal": this many body widths past the stopping distance
constexpr float kRetargetDistance = 0.1f;  ///< units a destination must move before the path is re-planned

float horizontalDistance(const Vector3& a, const Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Baked-mesh file: this line, then per mesh its key and its data, each a 32-bit little-endian
// length and the bytes.
constexpr std::string_view kBakeHeader = "hexhorde navmesh bake 1\n";

void putBlock(std::string& out, const void* data, std::size_t size) {
    const auto n = static_cast<std::uint32_t>(size);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((n >> (8 * i)) & 0xFF));
    out.append(static_cast<const char*>(data), size);
}

/// The next block at `at` of `in`, or false when the file ends inside it.
bool takeBlock(const std::string& in, std::size_t& at, std::string& block) {
    if (in.size() - at < 4) return false;
    std::uint32_t n = 0;
    for (int i = 0; i < 4; ++i) n |= static_cast<std::uint32_t>(static_cast<unsigned char>(in[at + i])) << (8 * i);
    at += 4;
    if (in.size() - at < n) return false;
    block.assign(in, at, n);
    at += n;
    return true;
}

}  // namespace

struct Navigation::Impl {
    navbackend::NavBackend backend;
    int crowdCapacity = 0;
    float crowdMaxRadius = 0.0f;
    std::vector<NavMeshAgent*> agents;  ///< enabled agents, in enable order
    /// Navmesh data by what went into them (geometry and settings).
    using Meshes = std::vector<std::pair<std::string, std::vector<unsigned char>>>;
    Meshes built;  ///< recent builds, newest last
    Meshes baked;  ///< read from the baked-mesh file
    // Scratch of a crowd update, kept to reuse its storage.
    std::vector<navbackend::Hold> holds;
    std::vector<int> indices;
    std::vector<NavMeshAgent*> inCrowd;
    std::vector<navbackend::AgentFrame> frames;
    /// Recent projections of destinations onto the mesh, shared by all agents: many chase the
    /// same target, so the same point is asked for by one agent after another in a step. A
    /// projection depends only on the point, the extent and the mesh, so a remembered one is
    /// exactly what the query would give again.
    struct Projection {
        std::uint64_t mesh = 0;  ///< Navigation's count of installed meshes; 0 = empty slot
        Vector3 point{0.0f};
        float extent = 0.0f;
        std::uint64_t poly = 0;
        Vector3 onMesh{0.0f};
    };
    std::array<Projection, 8> projections;
    std::size_t nextProjection = 0;

    void freeCrowd() {
        backend.freeCrowd();
        for (NavMeshAgent* a : agents) {
            a->crowdIndex_ = -1;
            a->settled_ = false;
        }
    }
    void freeAll() {
        backend.freeAll();
        for (NavMeshAgent* a : agents) {
            a->crowdIndex_ = -1;
            a->settled_ = false;
        }
    }
};

Navigation::Navigation(World& world) : world_(world), impl_(std::make_unique<Impl>()) {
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

bool Navigation::hasNavMesh() const { return impl_->backend.hasMesh(); }

void Navigation::setBakedMeshFile(std::string path) {
    bakedMeshFile_ = std::move(path);
    bakesRead_ = false;
    impl_->baked.clear();
}

void Navigation::readBakedMeshes() {
    bakesRead_ = true;
    if (bakedMeshFile_.empty()) return;
    std::ifstream file(bakedMeshFile_, std::ios::binary);
    if (!file) return;  // nothing baked: Recast builds it
    const std::string in{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    auto bad = [&](const std::string& problem) {
        logOf(world_).error(bakedMeshFile_ + ": " + problem + "; building the navmesh instead");
        impl_->baked.clear();
    };
    if (in.compare(0, kBakeHeader.size(), kBakeHeader) != 0) return bad("not a baked navmesh file");
    std::size_t at = kBakeHeader.size();
    while (at < in.size()) {
        std::string key, data;
        if (!takeBlock(in, at, key) || !takeBlock(in, at, data)) return bad("cut short");
        impl_->baked.emplace_back(std::move(key), std::vector<unsigned char>(data.begin(), data.end()));
    }
}

bool Navigation::writeBakedMeshes(const std::string& path, std::string& error) const {
    std::string out(kBakeHeader);
    for (const auto& [key, bytes] : impl_->built) {
        putBlock(out, key.data(), key.size());
        putBlock(out, bytes.data(), bytes.size());
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file || !file.write(out.data(), static_cast<std::streamsize>(out.size())) || !file.flush()) {
        error = path + ": cannot be written";
        return false;
    }
    return true;
}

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

bool Navigation::buildNavMesh() {
    const NavMeshBuildSettings& bs = buildSettings_;
    dirty_ = false;

    // Walkable tops of the surfaces as two triangles each.
    std::vector<Bounds> areas;
    for (NavSurface* s : findObjectsOfType<NavSurface>(world_))
        if (s->enabled()) areas.push_back(s->worldBounds());
    if (areas.empty()) areas.push_back(bs.defaultGround);
    navbackend::MeshInput in;
    Vector3 lo(1e30f), hi(-1e30f);
    for (const Bounds& b : areas) {
        const float y = b.max().y;
        const Vector3 mn = b.min(), mx = b.max();
        const int base = static_cast<int>(in.verts.size() / 3);
        const float quad[4][3] = {{mn.x, y, mn.z}, {mn.x, y, mx.z}, {mx.x, y, mx.z}, {mx.x, y, mn.z}};
        for (const auto& v : quad) in.verts.insert(in.verts.end(), v, v + 3);
        // Counter-clockwise seen from above, so the triangle normals point up.
        in.tris.insert(in.tris.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        lo = glm::min(lo, Vector3(mn.x, y, mn.z));
        hi = glm::max(hi, Vector3(mx.x, y, mx.z));
    }

    in.cellSize = bs.cellSize;
    in.cellHeight = bs.cellHeight;
    in.walkableSlopeAngle = bs.agentMaxSlope;
    in.walkableHeight = static_cast<int>(std::ceil(bs.agentHeight / in.cellHeight));
    in.walkableClimb = static_cast<int>(std::floor(bs.agentMaxClimb / in.cellHeight));
    in.walkableRadius = static_cast<int>(std::ceil(bs.agentRadius / in.cellSize));
    in.maxEdgeLen = static_cast<int>(12.0f / in.cellSize);
    in.maxSimplificationError = 1.3f;
    in.minRegionArea = 8 * 8;
    in.mergeRegionArea = 20 * 20;
    in.maxVertsPerPoly = 6;
    in.detailSampleDist = in.cellSize * 6.0f;
    in.detailSampleMaxError = in.cellHeight;
    // The lowest ground sits just below a voxel boundary, so rasterising rounds it up onto that
    // boundary and agents stand on it, not a voxel above.
    in.bmin[0] = lo.x - 1.0f;
    in.bmin[1] = lo.y - 10.0f * in.cellHeight + 0.001f * in.cellHeight;
    in.bmin[2] = lo.z - 1.0f;
    in.bmax[0] = hi.x + 1.0f;
    in.bmax[1] = hi.y + bs.agentHeight + 1.0f;
    in.bmax[2] = hi.z + 1.0f;
    in.agentHeight = bs.agentHeight;
    in.agentRadius = bs.agentRadius;
    in.agentMaxClimb = bs.agentMaxClimb;

    // Everything the mesh is made from, byte for byte: equal keys give equal meshes.
    std::string key = navbackend::backendName();
    key.push_back('\n');
    const auto keep = [&key](const void* p, std::size_t n) { key.append(static_cast<const char*>(p), n); };
    const float reals[] = {in.cellSize,
                           in.cellHeight,
                           in.walkableSlopeAngle,
                           in.maxSimplificationError,
                           in.detailSampleDist,
                           in.detailSampleMaxError,
                           in.bmin[0],
                           in.bmin[1],
                           in.bmin[2],
                           in.bmax[0],
                           in.bmax[1],
                           in.bmax[2],
                           in.agentHeight,
                           in.agentRadius,
                           in.agentMaxClimb};
    const int counts[] = {in.walkableHeight, in.walkableClimb,   in.walkableRadius, in.maxEdgeLen,
                          in.minRegionArea,  in.mergeRegionArea, in.maxVertsPerPoly};
    keep(reals, sizeof reals);
    keep(counts, sizeof counts);
    keep(in.verts.data(), in.verts.size() * sizeof(float));
    keep(in.tris.data(), in.tris.size() * sizeof(int));
    using Meshes = Impl::Meshes;
    const auto byKey = [&key](const Meshes& meshes) {
        return std::find_if(meshes.begin(), meshes.end(), [&key](const auto& entry) { return entry.first == key; });
    };
    Meshes& built = impl_->built;
    // The last few meshes stay kept; the newest is installed.
    const auto keepAndInstall = [&](std::vector<unsigned char> bytes) {
        constexpr std::size_t kKept = 4;
        if (built.size() >= kKept) built.erase(built.begin());
        built.emplace_back(std::move(key), std::move(bytes));
        return installNavMesh(built.back().second);
    };
    if (const auto found = byKey(built); found != built.end()) return installNavMesh(found->second);
    if (!bakesRead_) readBakedMeshes();
    if (const auto bake = byKey(impl_->baked); bake != impl_->baked.end()) return keepAndInstall(bake->second);
    ++recastBuilds_;

    std::vector<unsigned char> bytes;
    std::string stage;
    if (!navbackend::buildMeshData(in, bytes, stage)) {
        logOf(world_).error("navigation: navmesh build failed at " + stage);
        impl_->freeAll();
        return false;
    }
    return keepAndInstall(std::move(bytes));
}

bool Navigation::installNavMesh(const std::vector<unsigned char>& bytes) {
    ++meshesInstalled_;
    // Agents rejoin the new mesh where they stand.
    std::vector<Vector3> standing;
    for (NavMeshAgent* a : impl_->agents)
        standing.push_back(a->crowdIndex_ >= 0 ? a->currentPosition_ : a->transform().position());
    impl_->freeAll();
    std::string stage;
    if (!impl_->backend.loadMesh(bytes, stage)) {
        logOf(world_).error("navigation: navmesh build failed at " + stage);
        return false;
    }
    for (std::size_t i = 0; i < impl_->agents.size(); ++i) joinCrowd(*impl_->agents[i], standing[i]);
    return true;
}

bool Navigation::ensureNavMesh(bool allowRebuild) {
    if (!impl_->backend.hasMesh() || (dirty_ && allowRebuild)) return buildNavMesh();
    return true;
}

bool Navigation::samplePosition(const Vector3& point, float searchRadius, Vector3& out) {
    if (!ensureNavMesh(false)) return false;
    const Vector3 ext(searchRadius, std::max(searchRadius, 2.0f), searchRadius);
    std::uint64_t poly = 0;
    if (!impl_->backend.findNearest(point, ext, poly, out)) return false;
    return horizontalDistance(out, point) <= searchRadius;
}

// --- crowd membership ------------------------------------------------------------------------

namespace {

navbackend::AgentParams crowdParams(const NavAgentSettings& s) {
    navbackend::AgentParams p;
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
    p.updateFlags = navbackend::kAnticipateTurns | navbackend::kOptimizeTopology | navbackend::kObstacleAvoidance |
                    navbackend::kSeparation;
    p.obstacleAvoidanceType = 0;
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
    if (m.backend.hasCrowd() && inCrowd < m.crowdCapacity && radius <= m.crowdMaxRadius) return true;

    // A bigger crowd: everybody in it now rejoins where they stand.
    std::vector<std::pair<NavMeshAgent*, Vector3>> rejoin;
    for (NavMeshAgent* a : m.agents)
        if (a->crowdIndex_ >= 0) rejoin.emplace_back(a, a->currentPosition_);
    m.freeCrowd();
    m.crowdCapacity = std::max({256, m.crowdCapacity, inCrowd * 2});
    m.crowdMaxRadius = std::max({0.5f, m.crowdMaxRadius, maxRadius});
    // Low-quality avoidance: few samples, which is plenty for small monsters on open ground.
    navbackend::AvoidanceQuality quality;
    quality.velBias = 0.5f;
    quality.adaptiveDivs = 5;
    quality.adaptiveRings = 2;
    quality.adaptiveDepth = 1;
    if (!m.backend.createCrowd(m.crowdCapacity, m.crowdMaxRadius, quality)) {
        logOf(world_).error("navigation: crowd init failed");
        return false;
    }
    for (auto& [a, pos] : rejoin) joinCrowd(*a, pos);
    return true;
}

void Navigation::joinCrowd(NavMeshAgent& agent, const Vector3& position) {
    Impl& m = *impl_;
    if (!m.backend.hasMesh() || !ensureCrowd(agent.settings_.radius)) return;
    int idx = -1;
    Vector3 placed(0.0f);
    const AddResult added = m.backend.addAgent(position, crowdParams(agent.settings_), idx, placed);
    if (added == AddResult::Full) {
        logOf(world_).error("navigation: crowd full, agent '" + agent.gameObject().name() + "' not added");
        return;
    }
    // Off the mesh: it stays out of the crowd and tries again each step from where it stands.
    if (added == AddResult::OffMesh) return;
    agent.crowdIndex_ = idx;
    agent.currentPosition_ = agent.previousPosition_ = placed;
    agent.velocity_ = Vector3(0.0f);
    agent.hasRequest_ = false;
    agent.settled_ = false;
    if (agent.destination_ && !agent.arrived_ && !agent.stopped_) requestDestination(agent);
}

void Navigation::leaveCrowd(NavMeshAgent& agent) {
    if (agent.crowdIndex_ >= 0 && impl_->backend.hasCrowd()) impl_->backend.removeAgent(agent.crowdIndex_);
    agent.crowdIndex_ = -1;
    agent.hasRequest_ = false;
    agent.settled_ = false;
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
    impl_->backend.setAgentParams(agent.crowdIndex_, crowdParams(agent.settings_));
}

bool Navigation::requestDestination(NavMeshAgent& agent) {
    Impl& m = *impl_;
    if (agent.crowdIndex_ < 0 || !agent.destination_) return false;
    const Vector3 target = *agent.destination_;
    // Units chase their target every frame, twice per crowd step at 60 Hz.
    if (agent.settled_ && sameBits(agent.settledFor_, target)) {
        if (agent.settledAt_ == crowdSteps_) return true;
        // Only the crowd stepped since: the same mesh point and request stand (an arrival there
        // would have reset the request and cleared `settled_`), but the agent moved and its
        // request may have failed.
        agent.remaining_ = horizontalDistance(agent.currentPosition_, agent.lookedUpPoint_);
        if (agent.stopped_ || (!(agent.remaining_ <= std::max(agent.settings_.stoppingDistance, kArriveEpsilon)) &&
                               m.backend.moveTargetPending(agent.crowdIndex_))) {
            agent.settledAt_ = crowdSteps_;
            return true;
        }
    }
    agent.settled_ = false;
    // Where the request stops with nothing left that a repeat would change.
    const auto settle = [&] {
        agent.settled_ = true;
        agent.settledAt_ = crowdSteps_;
        agent.settledFor_ = target;
        return true;
    };
    const float reach = std::max(2.0f, agent.settings_.radius * 4.0f);
    std::uint64_t poly = 0;
    Vector3 onMesh(0.0f);
    if (agent.lookedUpOn_ == meshesInstalled_ && agent.lookedUp_ == target && agent.lookedUpExtent_ == reach) {
        poly = agent.lookedUpPoly_;
        onMesh = agent.lookedUpPoint_;
    } else {
        // Same bits, not just equal values: -0 and 0 are different questions to the query.
        auto same = [&](const Impl::Projection& p) {
            return p.mesh == meshesInstalled_ && sameBits(p.point, target) && sameBits(p.extent, reach);
        };
        const auto known = std::find_if(m.projections.begin(), m.projections.end(), same);
        if (known != m.projections.end()) {
            poly = known->poly;
            onMesh = known->onMesh;
        } else {
            if (!m.backend.findNearest(target, Vector3(reach, 4.0f, reach), poly, onMesh)) return false;
            m.projections[m.nextProjection] = {meshesInstalled_, target, reach, poly, onMesh};
            m.nextProjection = (m.nextProjection + 1) % m.projections.size();
        }
        agent.lookedUpOn_ = meshesInstalled_;
        agent.lookedUp_ = target;
        agent.lookedUpExtent_ = reach;
        agent.lookedUpPoly_ = poly;
        agent.lookedUpPoint_ = onMesh;
    }
    agent.remaining_ = horizontalDistance(agent.currentPosition_, onMesh);
    if (agent.stopped_) return settle();
    if (agent.remaining_ <= std::max(agent.settings_.stoppingDistance, kArriveEpsilon)) {
        // Already there: stand still rather than take a step and come back.
        agent.arrived_ = true;
        agent.requested_ = onMesh;
        resetAgentTarget(agent);
        return true;
    }
    // Chasing a moving target re-sets the destination every frame: re-plan only when it moved.
    // The same point is no distance away: hypot(0, 0) is 0 (and -0 - 0 is -0, also no distance).
    const bool samePoint = agent.requested_.x == onMesh.x && agent.requested_.z == onMesh.z;
    const bool sameTarget = samePoint || horizontalDistance(agent.requested_, onMesh) < kRetargetDistance;
    if (agent.arrived_ && sameTarget) return true;
    if (!sameTarget || agent.arrived_) {
        agent.bestRemaining_ = agent.remaining_;
        agent.stalledFor_ = 0.0f;
    }
    agent.arrived_ = false;
    if (agent.hasRequest_ && sameTarget && m.backend.moveTargetPending(agent.crowdIndex_)) return settle();
    if (!m.backend.requestMoveTarget(agent.crowdIndex_, poly, onMesh)) return false;
    agent.requested_ = onMesh;
    agent.hasRequest_ = true;
    return true;
}

void Navigation::resetAgentTarget(NavMeshAgent& agent) {
    if (agent.crowdIndex_ >= 0) impl_->backend.resetMoveTarget(agent.crowdIndex_);
    agent.hasRequest_ = false;
    agent.settled_ = false;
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
    m.holds.clear();
    m.indices.clear();
    m.inCrowd.clear();
    for (NavMeshAgent* a : m.agents) {
        if (a->crowdIndex_ < 0) continue;
        m.inCrowd.push_back(a);
        m.indices.push_back(a->crowdIndex_);
        // Standing agents hold their ground: the crowd's collision pass would shove them.
        if (!(a->hasRequest_ && !a->arrived_ && !a->stopped_))
            m.holds.push_back(navbackend::Hold{a->crowdIndex_, a->currentPosition_});
    }
    m.backend.update(dt, m.holds, m.indices, m.frames);
    ++crowdSteps_;
    for (std::size_t i = 0; i < m.inCrowd.size(); ++i) {
        NavMeshAgent* a = m.inCrowd[i];
        const navbackend::AgentFrame& f = m.frames[i];
        const bool walking = a->hasRequest_ && !a->arrived_ && !a->stopped_;
        a->previousPosition_ = a->currentPosition_;
        a->currentPosition_ = f.position;
        a->velocity_ = walking ? f.velocity : Vector3(0.0f);
        if (!a->destination_ || a->stopped_) continue;

        // Arrived agents are held still; a new destination wakes them.
        if (a->arrived_) {
            a->remaining_ = horizontalDistance(a->currentPosition_, a->requested_);
            continue;
        }
        float d = 0.0f;
        Vector3 p = a->currentPosition_;
        for (int c = 0; c < f.cornerCount; ++c) {
            d += horizontalDistance(p, f.corners[c]);
            p = f.corners[c];
        }
        if (!f.lastCornerIsEnd) d += horizontalDistance(p, a->requested_);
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
        if (!sameBits(flat, a->facedFor_)) {
            a->facedFor_ = flat;
            a->facing_ = lookRotation(flat);
        }
        const Quaternion want = a->facing_;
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
    if (!m.backend.hasMesh()) return;
    for (NavMeshAgent* a : m.agents)
        if (a->crowdIndex_ < 0) joinCrowd(*a, a->transform().position());
    if (!m.backend.hasCrowd()) return;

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
