// The navigation bundle under node: the battlefield's mesh and its lookups, then two armies of
// 61 walking through each other to the other side, 30 crowd updates a second for 10 s. Every
// agent must move, stay on the ground and apart from the others, and end at its goal. Then the
// single-agent calls (hold, teleport, new parameters) and the error paths.
// usage: node tests/web/nav-fight.mjs path/to/nav.js
import assert from 'node:assert/strict';
import fs from 'node:fs';
import vm from 'node:vm';

const bundle = process.argv[2];
if (!bundle) throw new Error('usage: node nav-fight.mjs NAV_JS');
vm.runInThisContext(fs.readFileSync(bundle, 'utf8'), { filename: bundle });
assert.ok(globalThis.hexhordeNav instanceof Promise, 'nav.js sets hexhordeNav to a Promise');
const api = await globalThis.hexhordeNav;
assert.equal(globalThis.hexhordeNavApi, api, 'the ready API is also hexhordeNavApi');

// The battlefield as the engine builds it: x in [-8, 8], z in [-12, 60] at y = 0; 0.2 x 0.1 voxels.
const cs = 0.2;
const ch = 0.1;
const ground = { x0: -8, x1: 8, z0: -12, z1: 60 };
function battlefield(y = 0) {
    const { x0, x1, z0, z1 } = ground;
    return {
        positions: new Float32Array([x0, y, z0, x0, y, z1, x1, y, z1, x1, y, z0]),
        indices: new Int32Array([0, 1, 2, 0, 2, 3]),
        config: {
            cs, ch, walkableSlopeAngle: 45, walkableHeight: 20, walkableClimb: 4, walkableRadius: 0,
            maxEdgeLen: 60, maxSimplificationError: 1.3, minRegionArea: 64, mergeRegionArea: 400,
            maxVertsPerPoly: 6, detailSampleDist: cs * 6, detailSampleMaxError: ch,
            bounds: [[x0 - 1, y - 10 * ch + 0.001 * ch, z0 - 1], [x1 + 1, y + 3, z1 + 1]],
        },
    };
}

const params = {
    radius: 0.4, height: 2, maxAcceleration: 8, maxSpeed: 3.5, collisionQueryRange: 2,
    pathOptimizationRange: 12, separationWeight: 2, updateFlags: 1 | 2 | 4 | 16, obstacleAvoidanceType: 0,
};
const avoidance = { velBias: 0.5, adaptiveDivs: 5, adaptiveRings: 2, adaptiveDepth: 1 };
const horizontal = (a, b) => Math.hypot(a[0] - b[0], a[2] - b[2]);

// --- errors ---------------------------------------------------------------------------------
{
    const { positions, indices, config } = battlefield();
    // Ground outside the voxel box leaves nothing walkable.
    const empty = api.buildNavMesh(positions, indices, { ...config, bounds: [[-9, 5, -13], [9, 8, 61]] });
    assert.equal(empty.data, undefined);
    assert.equal(empty.error, 'polygons (no walkable ground)');
    assert.equal(api.loadNavMesh(new Uint8Array([1, 2, 3, 4, 5, 6, 7, 8])), 0, 'bytes that are no navmesh load as none');
    assert.throws(() => api.createCrowd(9999, 10, 1, avoidance), /no navmesh/);
}

// --- one mesh, lookups ----------------------------------------------------------------------
const built = api.buildNavMesh(...Object.values(battlefield()));
assert.ok(built.data instanceof Uint8Array && built.data.length > 0, built.error);
const mesh = api.loadNavMesh(built.data);
assert.ok(mesh > 0);
const out = new Float32Array(3);
{
    const cases = [
        // point, half extents, found, where
        { at: [0, 1, 0], ext: [2, 2, 2], found: true, near: [0, 0, 0] },
        { at: [7.9, 0, 59.9], ext: [0.5, 2, 0.5], found: true, near: [7.9, 0, 59.9] },
        { at: [9, 0, 0], ext: [2, 2, 2], found: true, near: [8, 0, 0] },
        { at: [12, 0, 0], ext: [2, 2, 2], found: false },
        { at: [0, 10, 0], ext: [2, 2, 2], found: false },
    ];
    for (const c of cases) {
        const ref = api.findNearest(mesh, ...c.at, ...c.ext, out);
        assert.equal(ref > 0, c.found, `nearest to ${c.at}`);
        if (!c.found) continue;
        assert.ok(horizontal(out, c.near) < 0.25, `nearest to ${c.at} is ${Array.from(out)}`);
        assert.ok(Math.abs(out[1]) < 0.15, `ground height at ${c.at} is ${out[1]}`);
    }
}

// --- the fight ------------------------------------------------------------------------------
const perArmy = 61;
const crowd = api.createCrowd(mesh, 256, 0.5, avoidance);
assert.ok(crowd > 0);
const agents = []; // { slot, start, goal }
for (let army = 0; army < 2; ++army) {
    // Columns two units apart, the armies' columns in between each other's: they meet head on
    // and squeeze past, the way two lines of monsters run into each other.
    const columns = army === 0 ? 8 : 7;
    for (let i = 0; i < perArmy; ++i) {
        const col = i % columns;
        const row = Math.floor(i / columns);
        const x = (army === 0 ? -7 : -6) + col * 2;
        const z = army === 0 ? row * 2 : 30 - row * 2;
        // Twenty units on, past where the other army stood: both cross through each other.
        const goalZ = army === 0 ? z + 20 : z - 20;
        const slot = api.addAgent(crowd, x, 0, z, params, out);
        assert.ok(slot >= 0, `agent ${army}/${i} joins`);
        assert.ok(horizontal(out, [x, 0, z]) < 0.05);
        agents.push({ slot, start: [x, 0, z], goal: [x, 0, goalZ] });
    }
}
assert.equal(api.activeAgentCount(crowd), 2 * perArmy);
assert.equal(api.addAgent(crowd, 30, 0, 0, params, out), -2, 'a point off the mesh is refused');
{
    const small = api.createCrowd(mesh, 2, 0.5, avoidance);
    assert.ok(api.addAgent(small, 0, 0, 0, params, out) >= 0 && api.addAgent(small, 2, 0, 0, params, out) >= 0);
    assert.equal(api.addAgent(small, 4, 0, 0, params, out), -1, 'a full crowd refuses');
    api.freeCrowd(small);
}
assert.equal(api.activeAgentCount(crowd), 2 * perArmy, 'the refused agent is not kept');

for (const a of agents) {
    const ref = api.findNearest(mesh, ...a.goal, 2, 4, 2, out);
    assert.ok(ref > 0);
    assert.ok(api.requestMoveTarget(crowd, a.slot, ref, out[0], out[1], out[2]));
    assert.ok(api.moveTargetPending(crowd, a.slot));
}

const n = agents.length;
const F = api.FRAME_FLOATS;
const slots = new Int32Array(agents.map((a) => a.slot));
const frames = new Float32Array(n * F);
const holds = new Float32Array(n * 4);
const dt = 1 / 30;
const arriveWithin = 0.3;
const arrivedAt = new Array(n).fill(-1);
const moved = new Float64Array(n);
const prev = agents.map((a) => a.start.slice());
let minSeparation = Infinity;
for (let step = 0; step < 300; ++step) {
    // Arrived agents stand their ground, as the game holds them, so that no crowd shoves them.
    let holdCount = 0;
    for (let i = 0; i < n; ++i)
        if (arrivedAt[i] >= 0) holds.set([agents[i].slot, ...prev[i]], 4 * holdCount++);
    api.update(crowd, dt, holds, holdCount, slots, n, frames);
    for (let i = 0; i < n; ++i) {
        const o = i * F;
        const p = [frames[o], frames[o + 1], frames[o + 2]];
        assert.ok(p[0] >= ground.x0 - 1e-3 && p[0] <= ground.x1 + 1e-3 && p[2] >= ground.z0 && p[2] <= ground.z1,
                  `agent ${i} left the ground at ${p}`);
        assert.ok(Math.abs(p[1]) < 0.15, `agent ${i} is off the ground's height: ${p[1]}`);
        assert.ok(Math.hypot(frames[o + 3], frames[o + 5]) <= params.maxSpeed + 1e-3, `agent ${i} is too fast`);
        const corners = frames[o + 6];
        assert.ok(Number.isInteger(corners) && corners >= 0 && corners <= api.MAX_CORNERS);
        // The path ends at the goal: its last corner is the goal itself.
        if (corners > 0 && frames[o + 7] === 1) {
            const last = o + 8 + (corners - 1) * 3;
            assert.ok(horizontal([frames[last], 0, frames[last + 2]], agents[i].goal) < 0.05);
        }
        moved[i] += horizontal(p, prev[i]);
        prev[i] = p;
        if (arrivedAt[i] < 0 && horizontal(p, agents[i].goal) <= arriveWithin) {
            arrivedAt[i] = step;
            api.resetMoveTarget(crowd, agents[i].slot);
            assert.equal(api.moveTargetPending(crowd, agents[i].slot), false);
        }
    }
    // Bodies may press into each other, never pass through.
    for (let i = 0; i < n; ++i)
        for (let j = i + 1; j < n; ++j) minSeparation = Math.min(minSeparation, horizontal(prev[i], prev[j]));
}

const late = agents.filter((_, i) => horizontal(prev[i], agents[i].goal) > arriveWithin).map((a) => a.slot);
assert.deepEqual(late, [], 'every agent stands at its goal after 10 s');
for (let i = 0; i < n; ++i) {
    assert.ok(arrivedAt[i] >= 0);
    // Detours around the oncoming army, but no wandering.
    assert.ok(moved[i] <= 20 * 1.5, `agent ${i} walked ${moved[i]} for 20`);
}
assert.ok(minSeparation >= params.radius, `two agents came within ${minSeparation}`);

// A held agent stays exactly where it is held while another walks into it.
{
    const held = agents[0];
    const walker = agents[1];
    const at = new Float32Array([held.slot, ...prev[0]]);
    api.resetMoveTarget(crowd, held.slot);
    assert.equal(api.moveTargetPending(crowd, held.slot), false);
    const ref = api.findNearest(mesh, ...prev[0], 2, 4, 2, out);
    assert.ok(api.requestMoveTarget(crowd, walker.slot, ref, out[0], out[1], out[2]));
    const pair = new Int32Array([held.slot, walker.slot]);
    const two = new Float32Array(2 * F);
    for (let step = 0; step < 90; ++step) api.update(crowd, dt, at, 1, pair, 2, two);
    assert.deepEqual(Array.from(two.subarray(0, 3)), Array.from(at.subarray(1)));
    assert.deepEqual(Array.from(two.subarray(3, 6)), [0, 0, 0]);
    assert.ok(horizontal(two.subarray(F, F + 3), prev[0]) >= params.radius, 'the walker did not go through');
    // A teleported agent stands at the new point (the nearest on the mesh), its request dropped.
    assert.ok(api.teleport(crowd, walker.slot, 9, 1, 45));
    assert.equal(api.moveTargetPending(crowd, walker.slot), false);
    api.update(crowd, dt, at, 0, pair, 2, two);
    const landed = Array.from(two.subarray(F, F + 3));
    assert.ok(horizontal(landed, [8, 0, 45]) < 0.25 && Math.abs(landed[1]) < 0.15, `teleported to ${landed}`);
    assert.deepEqual(Array.from(two.subarray(F + 3, F + 6)), [0, 0, 0]);
    assert.equal(api.teleport(crowd, walker.slot, 20, 0, 45), false, 'nowhere near the mesh');
    api.update(crowd, dt, at, 0, pair, 2, two);
    assert.deepEqual(Array.from(two.subarray(F, F + 3)), landed);
    // New parameters apply to an agent in the crowd: here a slower top speed.
    api.setAgentParams(crowd, walker.slot, { ...params, maxSpeed: 1 });
    const ahead = api.findNearest(mesh, landed[0], 0, 55, 2, 4, 2, out);
    assert.ok(api.requestMoveTarget(crowd, walker.slot, ahead, out[0], out[1], out[2]));
    let fastest = 0;
    for (let step = 0; step < 60; ++step) {
        api.update(crowd, dt, at, 0, pair, 2, two);
        fastest = Math.max(fastest, Math.hypot(two[F + 3], two[F + 5]));
    }
    assert.ok(fastest > 0.9 && fastest <= 1 + 1e-3, `top speed ${fastest}`);
}

// Removal and teardown.
api.removeAgent(crowd, agents[0].slot);
assert.equal(api.activeAgentCount(crowd), n - 1);
api.freeCrowd(crowd);
assert.throws(() => api.activeAgentCount(crowd), /no crowd/);
api.freeNavMesh(mesh);
const last = Math.max(...arrivedAt) + 1;
console.log(`nav-fight: ${n} agents crossed in ${(last * dt).toFixed(1)} s; closest two ${minSeparation.toFixed(2)} apart`);
