// The navigation library of the browser build: Recast, Detour and DetourCrowd built to
// WebAssembly (npm @recast-navigation/*), behind a small synchronous API the game's module calls.
// Bundled into one script (nav.js) with the WebAssembly inlined; loading it sets
// globalThis.hexhordeNav, a Promise of the API, and globalThis.hexhordeNavApi once it is ready.
//
// Meshes and crowds are integer handles (0 = none). Agents are the crowd's own slot numbers.
// Points go in as x, y, z numbers; bulk data as typed arrays, so a crowd update with every
// agent's result is one call.
import {
    exportNavMesh,
    freeCompactHeightfield,
    freeContourSet,
    freeHeightfield,
    freePolyMesh,
    freePolyMeshDetail,
    importNavMesh,
    init,
    NavMeshQuery,
    Raw,
    statusFailed,
} from '@recast-navigation/core';
import { generateSoloNavMesh } from '@recast-navigation/generators';
import recastWasm from '@recast-navigation/wasm';

/** Floats per agent written by update(): position 3, velocity 3, corner count, last corner is
 * the path's end (0/1), then up to four corners of 3. */
export const FRAME_FLOATS = 20;
export const MAX_CORNERS = 4;
const STRAIGHTPATH_END = 2;
const AGENT_STATE_WALKING = 1;
const TARGET_NONE = 0;
const TARGET_FAILED = 1;
const WALK_FLAG = 1;
// The generator's failures by the names the desktop build gives the same steps.
const STAGES = {
    'Could not create heightfield': 'heightfield',
    'Could not rasterize triangles': 'rasterisation',
    'Failed to build compact data': 'compact heightfield',
    'Failed to erode walkable area': 'erosion',
    'Failed to build distance field': 'distance field',
    'Failed to build regions': 'regions',
    'Failed to create contours': 'contours',
    'Failed to triangulate contours': 'polygons',
    'Failed to build detail mesh': 'detail mesh',
    'Failed to create Detour navmesh data': 'navmesh data',
};

function makeApi() {
    const meshes = new Map(); // handle -> { navMesh, query, filter, ref, point, over }
    const crowds = new Map(); // handle -> { raw, mesh, agents: dtCrowdAgent per slot }
    let nextHandle = 1;

    const agentParams = (p) => {
        const raw = new Raw.Module.dtCrowdAgentParams();
        raw.radius = p.radius;
        raw.height = p.height;
        raw.maxAcceleration = p.maxAcceleration;
        raw.maxSpeed = p.maxSpeed;
        raw.collisionQueryRange = p.collisionQueryRange;
        raw.pathOptimizationRange = p.pathOptimizationRange;
        raw.separationWeight = p.separationWeight;
        raw.updateFlags = p.updateFlags;
        raw.obstacleAvoidanceType = p.obstacleAvoidanceType ?? 0;
        raw.queryFilterType = 0;
        return raw;
    };
    const crowdOf = (handle) => {
        const c = crowds.get(handle);
        if (!c) throw new Error(`navigation: no crowd ${handle}`);
        return c;
    };
    const meshOf = (handle) => {
        const m = meshes.get(handle);
        if (!m) throw new Error(`navigation: no navmesh ${handle}`);
        return m;
    };
    const zeroVelocities = (a) => {
        for (let k = 0; k < 3; ++k) {
            a.set_vel(k, 0);
            a.set_dvel(k, 0);
            a.set_nvel(k, 0);
        }
    };

    return {
        FRAME_FLOATS,
        MAX_CORNERS,

        /**
         * Voxelises triangles into solo navmesh data. `config` in Recast's units: cs, ch,
         * walkableSlopeAngle (degrees), walkableHeight/walkableClimb/walkableRadius/maxEdgeLen
         * (voxels), maxSimplificationError, minRegionArea/mergeRegionArea (cells),
         * maxVertsPerPoly, detailSampleDist/detailSampleMaxError (world units), bounds
         * [[x, y, z], [x, y, z]]. Returns { data: Uint8Array } or { error: string }.
         */
        buildNavMesh(positions, indices, config) {
            const result = generateSoloNavMesh(Array.from(positions), Array.from(indices), {
                cs: config.cs,
                ch: config.ch,
                walkableSlopeAngle: config.walkableSlopeAngle,
                walkableHeight: config.walkableHeight,
                walkableClimb: config.walkableClimb,
                walkableRadius: config.walkableRadius,
                maxEdgeLen: config.maxEdgeLen,
                maxSimplificationError: config.maxSimplificationError,
                // The generator squares these and scales the detail figures by the cell size.
                minRegionArea: Math.sqrt(config.minRegionArea),
                mergeRegionArea: Math.sqrt(config.mergeRegionArea),
                maxVertsPerPoly: config.maxVertsPerPoly,
                detailSampleDist: config.detailSampleDist / config.cs,
                detailSampleMaxError: config.detailSampleMaxError / config.ch,
                bounds: config.bounds,
            }, true);
            const im = result.intermediates;
            const polys = im.polyMesh ? im.polyMesh.npolys() : 0;
            if (im.heightfield) freeHeightfield(im.heightfield);
            if (im.compactHeightfield) freeCompactHeightfield(im.compactHeightfield);
            if (im.contourSet) freeContourSet(im.contourSet);
            if (im.polyMesh) freePolyMesh(im.polyMesh);
            if (im.polyMeshDetail) freePolyMeshDetail(im.polyMeshDetail);
            Raw.destroy(im.buildContext.raw);
            if (!result.success) {
                if (result.error === 'Failed to create Detour navmesh data' && polys === 0)
                    return { error: 'polygons (no walkable ground)' };
                return { error: STAGES[result.error] ?? result.error ?? 'navmesh data' };
            }
            const data = exportNavMesh(result.navMesh);
            result.navMesh.destroy();
            return { data };
        },

        /** Loads data from buildNavMesh; the handle, or 0 when the data is no navmesh. */
        loadNavMesh(data) {
            let navMesh;
            try {
                navMesh = importNavMesh(data).navMesh;
            } catch {
                return 0;
            }
            if (!navMesh || !navMesh.raw || navMesh.getMaxTiles() < 1) return 0;
            const query = new NavMeshQuery(navMesh, { maxNodes: 2048 });
            const filter = new Raw.Module.dtQueryFilter();
            filter.setIncludeFlags(WALK_FLAG);
            const handle = nextHandle++;
            meshes.set(handle, {
                navMesh,
                query,
                filter,
                ref: new Raw.UnsignedIntRef(),
                point: new Raw.Vec3(),
                over: new Raw.BoolRef(),
            });
            return handle;
        },

        freeNavMesh(handle) {
            const m = meshes.get(handle);
            if (!m) return;
            meshes.delete(handle);
            for (const o of [m.ref, m.point, m.over, m.filter]) Raw.destroy(o);
            m.query.destroy();
            m.navMesh.destroy();
        },

        /** The nearest walkable polygon within half extents (ex, ey, ez) of the point: its
         * reference (0 = none), the point on it written to out[0..2]. */
        findNearest(mesh, x, y, z, ex, ey, ez, out) {
            const m = meshOf(mesh);
            const status = m.query.raw.findNearestPoly([x, y, z], [ex, ey, ez], m.filter, m.ref, m.point, m.over);
            if (statusFailed(status) || m.ref.value === 0) return 0;
            out[0] = m.point.x;
            out[1] = m.point.y;
            out[2] = m.point.z;
            return m.ref.value >>> 0; // an unsigned 32-bit polygon reference
        },

        /** A crowd on the mesh; avoidance { velBias, adaptiveDivs, adaptiveRings,
         * adaptiveDepth } tunes avoidance profile 0. The handle, or 0. */
        createCrowd(mesh, maxAgents, maxAgentRadius, avoidance) {
            const m = meshOf(mesh);
            const raw = Raw.Detour.allocCrowd();
            if (!raw.init(maxAgents, maxAgentRadius, m.navMesh.raw.getNavMesh())) {
                Raw.Detour.freeCrowd(raw);
                return 0;
            }
            const oa = raw.getObstacleAvoidanceParams(0);
            const tuned = new Raw.Module.dtObstacleAvoidanceParams();
            for (const key of ['weightDesVel', 'weightCurVel', 'weightSide', 'weightToi', 'horizTime', 'gridSize'])
                tuned[key] = oa[key];
            tuned.velBias = avoidance.velBias;
            tuned.adaptiveDivs = avoidance.adaptiveDivs;
            tuned.adaptiveRings = avoidance.adaptiveRings;
            tuned.adaptiveDepth = avoidance.adaptiveDepth;
            raw.setObstacleAvoidanceParams(0, tuned);
            Raw.destroy(tuned);
            const handle = nextHandle++;
            crowds.set(handle, { raw, mesh, agents: [] });
            return handle;
        },

        freeCrowd(handle) {
            const c = crowds.get(handle);
            if (!c) return;
            crowds.delete(handle);
            Raw.Detour.freeCrowd(c.raw);
        },

        /** Adds an agent at the point with params { radius, height, maxAcceleration, maxSpeed,
         * collisionQueryRange, pathOptimizationRange, separationWeight, updateFlags,
         * obstacleAvoidanceType }: its slot (where it stands written to out[0..2]), -1 when the
         * crowd is full, -2 when the point is off the mesh (it is not kept). */
        addAgent(crowd, x, y, z, params, out) {
            const c = crowdOf(crowd);
            const p = agentParams(params);
            const index = c.raw.addAgent([x, y, z], p);
            Raw.destroy(p);
            if (index < 0) return -1;
            const a = c.raw.getEditableAgent(index);
            if (a.state !== AGENT_STATE_WALKING) {
                c.raw.removeAgent(index);
                return -2;
            }
            c.agents[index] = a;
            out[0] = a.get_npos(0);
            out[1] = a.get_npos(1);
            out[2] = a.get_npos(2);
            return index;
        },

        removeAgent(crowd, index) {
            const c = crowdOf(crowd);
            c.raw.removeAgent(index);
            c.agents[index] = undefined;
        },

        setAgentParams(crowd, index, params) {
            const c = crowdOf(crowd);
            const p = agentParams(params);
            c.raw.updateAgentParameters(index, p);
            Raw.destroy(p);
        },

        /** Walks the agent to the point on polygon `ref` (from findNearest). */
        requestMoveTarget(crowd, index, ref, x, y, z) {
            return crowdOf(crowd).raw.requestMoveTarget(index, ref, [x, y, z]);
        },

        /** A move request is being planned or followed. */
        moveTargetPending(crowd, index) {
            const s = crowdOf(crowd).agents[index].targetState;
            return s !== TARGET_NONE && s !== TARGET_FAILED;
        },

        /** Drops the move request; the agent stands with no velocity. */
        resetMoveTarget(crowd, index) {
            const c = crowdOf(crowd);
            c.raw.resetMoveTarget(index);
            zeroVelocities(c.agents[index]);
        },

        /** Moves the agent at once to the nearest mesh point within two units sideways (four
         * up or down) of the point, dropping its move request and velocity; false (the agent
         * left where it is) when there is none. */
        teleport(crowd, index, x, y, z) {
            const c = crowdOf(crowd);
            const at = [0, 0, 0];
            if (this.findNearest(c.mesh, x, y, z, 2, 4, 2, at) === 0) return false;
            Raw.CrowdUtils.agentTeleport(c.raw, index, at, [0.1, 0.1, 0.1], meshOf(c.mesh).filter);
            return true;
        },

        /**
         * Steps the crowd by dt seconds. Then `holdCount` agents, given as slot, x, y, z in
         * `holds`, are put back at those points with no velocity (agents standing their ground),
         * and the `count` agents whose slots are in `slots` are read into `out`, FRAME_FLOATS
         * floats each.
         */
        update(crowd, dt, holds, holdCount, slots, count, out) {
            const c = crowdOf(crowd);
            c.raw.update(dt, undefined);
            for (let i = 0; i < holdCount; ++i) {
                const a = c.agents[holds[i * 4]];
                a.set_npos(0, holds[i * 4 + 1]);
                a.set_npos(1, holds[i * 4 + 2]);
                a.set_npos(2, holds[i * 4 + 3]);
                a.set_vel(0, 0);
                a.set_vel(1, 0);
                a.set_vel(2, 0);
            }
            for (let i = 0; i < count; ++i) {
                const a = c.agents[slots[i]];
                const o = i * FRAME_FLOATS;
                out[o] = a.get_npos(0);
                out[o + 1] = a.get_npos(1);
                out[o + 2] = a.get_npos(2);
                out[o + 3] = a.get_vel(0);
                out[o + 4] = a.get_vel(1);
                out[o + 5] = a.get_vel(2);
                const n = a.ncorners;
                out[o + 6] = n;
                out[o + 7] = n > 0 && (a.get_cornerFlags(n - 1) & STRAIGHTPATH_END) !== 0 ? 1 : 0;
                for (let k = 0; k < n * 3; ++k) out[o + 8 + k] = a.get_cornerVerts(k);
            }
        },

        /** Agents in the crowd now. */
        activeAgentCount(crowd) {
            const c = crowdOf(crowd);
            let n = 0;
            for (const a of c.agents) if (a && a.active) ++n;
            return n;
        },
    };
}

globalThis.hexhordeNav = init(recastWasm).then(() => {
    const api = makeApi();
    globalThis.hexhordeNavApi = api;
    return api;
});
