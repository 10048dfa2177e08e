// The navigation backend in the browser: the same Recast, Detour and DetourCrowd, built to
// WebAssembly in the navigation library the page loads first (nav.js, globalThis.hexhordeNavApi).
// Arrays cross as views on this module's heap, so a crowd update is one call for every agent.
#include <emscripten/emscripten.h>

#include <array>

#include "engine/nav/NavBackend.h"

// clang-format off
EM_JS(int, hexhorde_nav_build, (const float* verts, int vertFloats, const int* tris, int triInts, const float* c), {
    const api = globalThis.hexhordeNavApi;
    if (!api) throw new Error('navigation: nav.js is not ready (the page awaits globalThis.hexhordeNav first)');
    const r = api.buildNavMesh(HEAPF32.subarray(verts >> 2, (verts >> 2) + vertFloats),
                               HEAP32.subarray(tris >> 2, (tris >> 2) + triInts), {
        cs: HEAPF32[c >> 2], ch: HEAPF32[(c >> 2) + 1], walkableSlopeAngle: HEAPF32[(c >> 2) + 2],
        walkableHeight: HEAPF32[(c >> 2) + 3], walkableClimb: HEAPF32[(c >> 2) + 4],
        walkableRadius: HEAPF32[(c >> 2) + 5], maxEdgeLen: HEAPF32[(c >> 2) + 6],
        maxSimplificationError: HEAPF32[(c >> 2) + 7], minRegionArea: HEAPF32[(c >> 2) + 8],
        mergeRegionArea: HEAPF32[(c >> 2) + 9], maxVertsPerPoly: HEAPF32[(c >> 2) + 10],
        detailSampleDist: HEAPF32[(c >> 2) + 11], detailSampleMaxError: HEAPF32[(c >> 2) + 12],
        bounds: [Array.from(HEAPF32.subarray((c >> 2) + 13, (c >> 2) + 16)),
                 Array.from(HEAPF32.subarray((c >> 2) + 16, (c >> 2) + 19))]
    });
    const stages = ['heightfield', 'rasterisation', 'compact heightfield', 'erosion', 'distance field', 'regions',
                    'contours', 'polygons', 'detail mesh', 'polygons (no walkable ground)', 'navmesh data'];
    globalThis.hexhordeNavBuilt = r.data;
    if (r.data) return r.data.length;
    const stage = stages.indexOf(r.error);
    return -1 - (stage < 0 ? stages.length - 1 : stage);
});
// Second half of a build: hexhorde_nav_build parks the bytes in a global and returns only their
// count, so the caller can size its buffer before they are copied. `out` must have room for that
// many bytes. Clearing the global lets the page's copy be collected, so each build can be taken
// once.
EM_JS(void, hexhorde_nav_take_built, (unsigned char* out), {
    HEAPU8.set(globalThis.hexhordeNavBuilt, out);
    globalThis.hexhordeNavBuilt = undefined;
});
// slice copies the bytes out of this module's heap, where subarray would only view them, so the
// navigation library never holds a view on the caller's vector. The result is the mesh id, with 0
// read as failure by loadMesh.
EM_JS(int, hexhorde_nav_load, (const unsigned char* data, int size), {
    return globalThis.hexhordeNavApi.loadNavMesh(HEAPU8.slice(data, data + size));
});
EM_JS(void, hexhorde_nav_free_mesh, (int mesh), { globalThis.hexhordeNavApi.freeNavMesh(mesh); });
// The polygon reference comes back as a double, which carries whole numbers exactly up to 2^53.
// The nearest point is written through `out`, which needs room for three floats.
EM_JS(double, hexhorde_nav_find, (int mesh, float x, float y, float z, float ex, float ey, float ez, float* out), {
    return globalThis.hexhordeNavApi.findNearest(mesh, x, y, z, ex, ey, ez, HEAPF32.subarray(out >> 2, (out >> 2) + 3));
});
EM_JS(int, hexhorde_nav_create_crowd, (int mesh, int capacity, float maxRadius, float velBias, int divs, int rings,
                                       int depth), {
    return globalThis.hexhordeNavApi.createCrowd(mesh, capacity, maxRadius,
        {velBias: velBias, adaptiveDivs: divs, adaptiveRings: rings, adaptiveDepth: depth});
});
EM_JS(void, hexhorde_nav_free_crowd, (int crowd), { globalThis.hexhordeNavApi.freeCrowd(crowd); });
// `p` is a byte address and HEAPF32 is indexed in floats, hence the shift: address 1024 becomes q
// = 256, and the height is read at 257. The nine fields must stay in the order packParams writes
// them. `out` receives the x, y and z at which the agent was placed.
EM_JS(int, hexhorde_nav_add, (int crowd, float x, float y, float z, const float* p, float* out), {
    const q = p >> 2;
    return globalThis.hexhordeNavApi.addAgent(crowd, x, y, z, {
        radius: HEAPF32[q], height: HEAPF32[q + 1], maxAcceleration: HEAPF32[q + 2], maxSpeed: HEAPF32[q + 3],
        collisionQueryRange: HEAPF32[q + 4], pathOptimizationRange: HEAPF32[q + 5],
        separationWeight: HEAPF32[q + 6], updateFlags: HEAPF32[q + 7], obstacleAvoidanceType: HEAPF32[q + 8]
    }, HEAPF32.subarray(out >> 2, (out >> 2) + 3));
});
EM_JS(void, hexhorde_nav_remove, (int crowd, int index), { globalThis.hexhordeNavApi.removeAgent(crowd, index); });
// Reads the same nine floats as hexhorde_nav_add, so a field added or moved in packParams has to
// change in both functions.
EM_JS(void, hexhorde_nav_set_params, (int crowd, int index, const float* p), {
    const q = p >> 2;
    globalThis.hexhordeNavApi.setAgentParams(crowd, index, {
        radius: HEAPF32[q], height: HEAPF32[q + 1], maxAcceleration: HEAPF32[q + 2], maxSpeed: HEAPF32[q + 3],
        collisionQueryRange: HEAPF32[q + 4], pathOptimizationRange: HEAPF32[q + 5],
        separationWeight: HEAPF32[q + 6], updateFlags: HEAPF32[q + 7], obstacleAvoidanceType: HEAPF32[q + 8]
    });
});
EM_JS(int, hexhorde_nav_request, (int crowd, int index, double poly, float x, float y, float z), {
    return globalThis.hexhordeNavApi.requestMoveTarget(crowd, index, poly, x, y, z) ? 1 : 0;
});
EM_JS(int, hexhorde_nav_pending, (int crowd, int index), {
    return globalThis.hexhordeNavApi.moveTargetPending(crowd, index) ? 1 : 0;
});
EM_JS(void, hexhorde_nav_reset, (int crowd, int index), { globalThis.hexhordeNavApi.resetMoveTarget(crowd, index); });
// Each hold takes four floats, each slot one int, and each requested agent FRAME_FLOATS floats of
// output. The views lie directly over the caller's vectors, so the results land in `out` without
// another copy. With no holds the first view is simply empty.
EM_JS(void, hexhorde_nav_update, (int crowd, float dt, const float* holds, int holdCount, const int* slots,
                                  int count, float* out), {
    const api = globalThis.hexhordeNavApi;
    api.update(crowd, dt, HEAPF32.subarray(holds >> 2, (holds >> 2) + holdCount * 4), holdCount,
               HEAP32.subarray(slots >> 2, (slots >> 2) + count), count,
               HEAPF32.subarray(out >> 2, (out >> 2) + count * api.FRAME_FLOATS));
});
// clang-format on

namespace engine::navbackend {

namespace {

// One agent's record: position in floats 0 to 2, velocity in 3 to 5, the corner count in 6, the
// end flag in 7, then three floats for each corner. It has to equal the library's FRAME_FLOATS,
// because this constant sizes the buffer and that one sizes the view written to.
constexpr int kFrameFloats = 8 + 3 * kMaxCorners;
// Must keep the order of the `stages` list in hexhorde_nav_build, since only an index crosses
// over, encoded as -1 - index. A failure in 'erosion', index 3, returns -4, and -1 - (-4) finds
// entry 3 here. An error name not in the list is reported as the last entry.
constexpr const char* kStages[] = {"heightfield",
                                   "rasterisation",
                                   "compact heightfield",
                                   "erosion",
                                   "distance field",
                                   "regions",
                                   "contours",
                                   "polygons",
                                   "detail mesh",
                                   "polygons (no walkable ground)",
                                   "navmesh data"};

// Flattens the parameters into the order the two EM_JS readers expect. The two integer fields
// travel as floats, which is exact up to 2^24.
std::array<float, 9> packParams(const AgentParams& a) {
    return {a.radius,
            a.height,
            a.maxAcceleration,
            a.maxSpeed,
            a.collisionQueryRange,
            a.pathOptimizationRange,
            a.separationWeight,
            static_cast<float>(a.updateFlags),
            static_cast<float>(a.obstacleAvoidanceType)};
}

}  // namespace

const char* backendName() { return "web"; }

// Runs the build in the library and then fetches the bytes with a second call. On failure `out` is
// left as it was and only `failedStage` is set.
bool buildMeshData(const MeshInput& in, std::vector<unsigned char>& out, std::string& failedStage) {
    // The order is fixed by the offsets in hexhorde_nav_build: settings in 0 to 12, the lower
    // corner in 13 to 15, the upper corner in 16 to 18.
    const float config[19] = {in.cellSize,
                              in.cellHeight,
                              in.walkableSlopeAngle,
                              static_cast<float>(in.walkableHeight),
                              static_cast<float>(in.walkableClimb),
                              static_cast<float>(in.walkableRadius),
                              static_cast<float>(in.maxEdgeLen),
                              in.maxSimplificationError,
                              static_cast<float>(in.minRegionArea),
                              static_cast<float>(in.mergeRegionArea),
                              static_cast<float>(in.maxVertsPerPoly),
                              in.detailSampleDist,
                              in.detailSampleMaxError,
                              in.bmin[0],
                              in.bmin[1],
                              in.bmin[2],
                              in.bmax[0],
                              in.bmax[1],
                              in.bmax[2]};
    const int size = hexhorde_nav_build(in.verts.data(), static_cast<int>(in.verts.size()), in.tris.data(),
                                        static_cast<int>(in.tris.size()), config);
    // Zero means the build returned an empty array; it encodes no stage index, so the name is
    // given directly.
    if (size <= 0) {
        failedStage = size < 0 ? kStages[-1 - size] : "navmesh data";
        return false;
    }
    // The vector must have its full size before its address is passed, because the copy writes
    // straight into its storage.
    out.resize(static_cast<std::size_t>(size));
    hexhorde_nav_take_built(out.data());
    return true;
}

// `mesh` and `crowd` are ids handed out by the library, with 0 standing for none. The two vectors
// are scratch space for update, kept between calls so that their capacity is reused.
struct NavBackend::State {
    int mesh = 0;
    int crowd = 0;
    std::vector<float> holds;
    std::vector<float> frames;
};

NavBackend::NavBackend() : state_(std::make_unique<State>()) {}

NavBackend::~NavBackend() { freeAll(); }

void NavBackend::freeCrowd() {
    if (state_->crowd) hexhorde_nav_free_crowd(state_->crowd);
    state_->crowd = 0;
}

// The crowd goes first because it was created on the mesh. Both ids are zeroed, so calling this
// again does nothing.
void NavBackend::freeAll() {
    freeCrowd();
    if (state_->mesh) hexhorde_nav_free_mesh(state_->mesh);
    state_->mesh = 0;
}

bool NavBackend::hasMesh() const { return state_->mesh != 0; }

bool NavBackend::hasCrowd() const { return state_->crowd != 0; }

// The old mesh and crowd are freed before the new data is tried, so a failed load leaves the
// backend with neither. After a successful one the crowd has to be created again.
bool NavBackend::loadMesh(const std::vector<unsigned char>& data, std::string& failedStage) {
    freeAll();
    state_->mesh = hexhorde_nav_load(data.data(), static_cast<int>(data.size()));
    if (state_->mesh) return true;
    failedStage = "navmesh init";
    return false;
}

bool NavBackend::findNearest(const Vector3& point, const Vector3& extent, std::uint64_t& poly, Vector3& nearest) {
    float p[3];
    const double ref = hexhorde_nav_find(state_->mesh, point.x, point.y, point.z, extent.x, extent.y, extent.z, p);
    // Zero or less means no polygon was found, and then `poly` and `nearest` keep their previous
    // values.
    if (ref <= 0.0) return false;
    poly = static_cast<std::uint64_t>(ref);
    nearest = Vector3(p[0], p[1], p[2]);
    return true;
}

// Replaces any existing crowd, so agent indices obtained from the old one no longer apply. Needs a
// loaded mesh.
bool NavBackend::createCrowd(int capacity, float maxRadius, const AvoidanceQuality& quality) {
    freeCrowd();
    state_->crowd = hexhorde_nav_create_crowd(state_->mesh, capacity, maxRadius, quality.velBias, quality.adaptiveDivs,
                                              quality.adaptiveRings, quality.adaptiveDepth);
    return state_->crowd != 0;
}

AddResult NavBackend::addAgent(const Vector3& position, const AgentParams& params, int& index, Vector3& placed) {
    const std::array<float, 9> p = packParams(params);
    float at[3];
    const int idx = hexhorde_nav_add(state_->crowd, position.x, position.y, position.z, p.data(), at);
    // -1 has to be tested before the other negative results, which are all taken as a position off
    // the mesh. In both cases `index` and `placed` stay untouched.
    if (idx == -1) return AddResult::Full;
    if (idx < 0) return AddResult::OffMesh;
    index = idx;
    placed = Vector3(at[0], at[1], at[2]);
    return AddResult::Added;
}

// The guard lets an agent be removed after its crowd has been freed, for instance by loadMesh;
// there is nothing left to do then.
void NavBackend::removeAgent(int index) {
    if (state_->crowd) hexhorde_nav_remove(state_->crowd, index);
}

void NavBackend::setAgentParams(int index, const AgentParams& params) {
    const std::array<float, 9> p = packParams(params);
    hexhorde_nav_set_params(state_->crowd, index, p.data());
}

bool NavBackend::requestMoveTarget(int index, std::uint64_t poly, const Vector3& point) {
    // A reference obtained from findNearest started out as a double, so converting it back loses
    // nothing.
    return hexhorde_nav_request(state_->crowd, index, static_cast<double>(poly), point.x, point.y, point.z) != 0;
}

bool NavBackend::moveTargetPending(int index) { return hexhorde_nav_pending(state_->crowd, index) != 0; }

void NavBackend::resetMoveTarget(int index) { hexhorde_nav_reset(state_->crowd, index); }

void NavBackend::update(float dt, const std::vector<Hold>& holds, const std::vector<int>& indices,
                        std::vector<AgentFrame>& frames) {
    State& s = *state_;
    s.holds.clear();
    // Four floats per hold, in the layout hexhorde_nav_update views: the agent index, then the
    // position.
    for (const Hold& h : holds)
        s.holds.insert(s.holds.end(), {static_cast<float>(h.index), h.position.x, h.position.y, h.position.z});
    // Sized before the call, since the library writes into this storage. Three agents need 3 *
    // kFrameFloats floats.
    s.frames.resize(indices.size() * kFrameFloats);
    hexhorde_nav_update(s.crowd, dt, s.holds.data(), static_cast<int>(holds.size()), indices.data(),
                        static_cast<int>(indices.size()), s.frames.data());
    frames.resize(indices.size());
    for (std::size_t i = 0; i < indices.size(); ++i) {
        // Records follow the order of `indices`, so frames[i] belongs to agent indices[i], not to
        // agent i.
        const float* f = &s.frames[i * kFrameFloats];
        AgentFrame& out = frames[i];
        out.position = Vector3(f[0], f[1], f[2]);
        out.velocity = Vector3(f[3], f[4], f[5]);
        out.cornerCount = static_cast<int>(f[6]);
        out.lastCornerIsEnd = f[7] != 0.0f;
        // Corner 1 is read from floats 11 to 13. Entries past cornerCount are not cleared and may
        // still hold corners from an earlier update.
        for (int c = 0; c < out.cornerCount; ++c) out.corners[c] = Vector3(f[8 + c * 3], f[9 + c * 3], f[10 + c * 3]);
    }
}

}  // namespace engine::navbackend
