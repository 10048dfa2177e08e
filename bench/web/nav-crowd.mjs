// Cost of one crowd update of the browser build's navigation under node: the head-on crowd
// scene of the desktop benches (two hexagonal blocks of 61 agents, radius 0.4, 16 units apart,
// patrolling between the two sides): updates of dt = 1/60 with and without every agent read
// back, after 120 updates into the crossing. A figure to watch, not a pass or fail.
// usage: node bench/web/nav-crowd.mjs path/to/nav.js [updates]
import fs from 'node:fs';
import { performance } from 'node:perf_hooks';
import vm from 'node:vm';

const [bundle, countArg] = process.argv.slice(2);
if (!bundle) throw new Error('usage: node nav-crowd.mjs NAV_JS [UPDATES]');
const updates = Number(countArg ?? 2000);
vm.runInThisContext(fs.readFileSync(bundle, 'utf8'), { filename: bundle });
const api = await globalThis.hexhordeNav;

const cs = 0.2;
const ch = 0.1;
const built = api.buildNavMesh(
    new Float32Array([-8, 0, -12, -8, 0, 60, 8, 0, 60, 8, 0, -12]),
    new Int32Array([0, 1, 2, 0, 2, 3]),
    {
        cs, ch, walkableSlopeAngle: 45, walkableHeight: 20, walkableClimb: 4, walkableRadius: 0,
        maxEdgeLen: 60, maxSimplificationError: 1.3, minRegionArea: 64, mergeRegionArea: 400,
        maxVertsPerPoly: 6, detailSampleDist: cs * 6, detailSampleMaxError: ch,
        bounds: [[-9, -10 * ch + 0.001 * ch, -13], [9, 3, 61]],
    });
const mesh = api.loadNavMesh(built.data);
const crowd = api.createCrowd(mesh, 256, 0.5, { velBias: 0.5, adaptiveDivs: 5, adaptiveRings: 2, adaptiveDepth: 1 });
const radius = 0.4;
const params = {
    radius, height: 1.2, maxAcceleration: 8, maxSpeed: 3, collisionQueryRange: radius * 5,
    pathOptimizationRange: radius * 30, separationWeight: 2, updateFlags: 1 | 2 | 4 | 16, obstacleAvoidanceType: 0,
};
const hexBlock = (cz) => {
    const out = [];
    for (let r = -4; r <= 4; ++r)
        for (let q = -4; q <= 4; ++q) if (Math.abs(q + r) <= 4) out.push([q + r * 0.5, 0, cz + r * 0.75]);
    return out;
};
const point = new Float32Array(3);
const agents = [];
for (const [from, dz] of [[0, 16], [16, -16]])
    for (const p of hexBlock(from)) {
        const slot = api.addAgent(crowd, ...p, params, point);
        agents.push({ slot, home: p, away: [p[0], 0, p[2] + dz], outbound: true });
    }
const walkTo = (a, goal) => {
    const ref = api.findNearest(mesh, ...goal, 2, 4, 2, point);
    api.requestMoveTarget(crowd, a.slot, ref, point[0], point[1], point[2]);
};
for (const a of agents) walkTo(a, a.away);

const n = agents.length;
const F = api.FRAME_FLOATS;
const slots = new Int32Array(agents.map((a) => a.slot));
const frames = new Float32Array(n * F);
const holds = new Float32Array(0);
const step = () => {
    api.update(crowd, 1 / 60, holds, 0, slots, n, frames);
    // Patrol: turn round within half a unit of the goal, so the scene keeps moving.
    for (let i = 0; i < n; ++i) {
        const a = agents[i];
        const goal = a.outbound ? a.away : a.home;
        if (Math.hypot(frames[i * F] - goal[0], frames[i * F + 2] - goal[2]) < 0.5) {
            a.outbound = !a.outbound;
            walkTo(a, a.outbound ? a.away : a.home);
        }
    }
};
for (let i = 0; i < 120; ++i) step();
// Each iteration times one update that reads every agent back and one that reads none (the
// crowd's own cost), then lets the patrol turn round.
const withRead = [];
const crowdOnly = [];
for (let i = 0; i < updates; ++i) {
    let t0 = performance.now();
    api.update(crowd, 1 / 60, holds, 0, slots, n, frames);
    withRead.push(performance.now() - t0);
    t0 = performance.now();
    api.update(crowd, 1 / 60, holds, 0, slots, 0, frames);
    crowdOnly.push(performance.now() - t0);
    step();
}
const us = (ms) => (ms * 1000).toFixed(0);
const summary = (times) => {
    times.sort((a, b) => a - b);
    const mean = times.reduce((s, t) => s + t, 0) / times.length;
    return `mean ${us(mean)} us, median ${us(times[times.length >> 1])} us, p95 ${us(times[Math.floor(times.length * 0.95)])} us`;
};
console.log(`nav-crowd: ${n} agents, ${updates} updates each (node ${process.version})`);
console.log(`  update + read back all agents: ${summary(withRead)}`);
console.log(`  update alone:                  ${summary(crowdOnly)}`);
