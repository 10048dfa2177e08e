#!/usr/bin/env node
// Figures of the browser build in build/web/, measured in headless Chromium shaped like a phone
// on the local server: download sizes (raw and gzip -9), time to the first frame and to the
// start panel, frame times of the fight with the most units on the field of the authored levels,
// the JS heap and the peak of the game's wasm memory.
//   node scripts/measure-web.mjs [--web-dir DIR] [--level N] [--seconds S]
// A software-rendered browser draws far slower than a phone's GPU: the frame times are an upper
// bound of the drawing cost, useful to compare builds on one machine.
import { spawnSync } from 'node:child_process';
import { readFileSync, readdirSync, statSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';
import { serve } from './serve-web.mjs';
import { PHONE, drag, findLine, framesDrawn, launch, phonePage, sleep, waitFor, waitFrames } from '../tests/web/driver.mjs';
import { meanAbsoluteDifference } from '../tests/web/picture.mjs';
import { handCards } from '../tests/web/screens.mjs';
import { ARMY, ARMY_MIDDLE, ENEMIES, HAND_PRESS_Y, picture, pressStart, reachStartPanel, storedRecord } from '../tests/web/play.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const options = { webDir: path.join(root, 'build/web'), level: null, seconds: 15 };
for (let i = 2; i < process.argv.length; i++) {
  const arg = process.argv[i];
  const value = () => {
    if (i + 1 >= process.argv.length) throw new Error(`${arg} needs a value`);
    return process.argv[++i];
  };
  try {
    if (arg === '--web-dir') options.webDir = path.resolve(value());
    else if (arg === '--level') options.level = Number.parseInt(value(), 10);
    else if (arg === '--seconds') options.seconds = Number(value());
    else throw new Error(`unknown argument ${arg}`);
  } catch (e) {
    console.error(`measure-web: ${e.message}`);
    process.exit(2);
  }
}
const say = (text) => console.log(`measure-web: ${text}`);
const mb = (n) => (n / (1024 * 1024)).toFixed(2) + ' MB';

// The size `gzip -9` gives (zlib's level 9 where there is no gzip: a few tenths of a percent off).
function gzipSize(file, bytes) {
  const run = spawnSync('gzip', ['-9c', file], { maxBuffer: 1 << 30 });
  return run.status === 0 ? run.stdout.length : gzipSync(bytes, { level: 9 }).length;
}

function sizes() {
  let rawTotal = 0, gzipTotal = 0;
  say('download sizes (raw, gzip -9):');
  for (const name of ['hexhorde.wasm', 'hexhorde.js', 'hexhorde.data', 'nav.js', 'index.html', 'page.js', 'style.css']) {
    const file = path.join(options.webDir, name);
    let bytes;
    try {
      bytes = readFileSync(file);
    } catch {
      say(`  ${name.padEnd(14)} missing`);
      continue;
    }
    const gz = gzipSize(file, bytes);
    rawTotal += bytes.length;
    gzipTotal += gz;
    say(`  ${name.padEnd(14)} ${String(bytes.length).padStart(10)} B ${mb(bytes.length).padStart(10)}   gzip ${String(gz).padStart(10)} B ${mb(gz).padStart(10)}`);
  }
  say(`  ${'total'.padEnd(14)} ${String(rawTotal).padStart(10)} B ${mb(rawTotal).padStart(10)}   gzip ${String(gzipTotal).padStart(10)} B ${mb(gzipTotal).padStart(10)}`);
}

// The authored level whose largest stage puts the most units on the field before any card.
function largestLevel() {
  const folder = path.join(root, 'content/levels');
  let best = { level: 0, units: -1 };
  for (const name of readdirSync(folder).filter((n) => /^level_\d+\.json$/.test(n))) {
    const level = JSON.parse(readFileSync(path.join(folder, name), 'utf8'));
    for (const stage of level.stages || []) {
      const units = (stage.playerSides || []).length + (stage.enemySides || []).length + (stage.boss || []).length;
      if (units > best.units) best = { level: Number(/\d+/.exec(name)[0]), units };
    }
  }
  return best;
}

function stats(values) {
  if (!values.length) return 'no frames';
  const sorted = [...values].sort((a, b) => a - b);
  const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  const mean = values.reduce((a, b) => a + b, 0) / values.length;
  return `mean ${mean.toFixed(1)} ms, median ${at(0.5).toFixed(1)} ms, p95 ${at(0.95).toFixed(1)} ms, max ${sorted[sorted.length - 1].toFixed(1)} ms (${values.length} frames)`;
}

// The hand's band (the bottom of the page) as its own picture.
function handBand(picture) {
  const y0 = Math.floor(0.78 * picture.height), y1 = Math.floor(0.92 * picture.height);
  return { width: picture.width, height: y1 - y0, data: picture.data.slice(y0 * picture.width * 4, y1 * picture.width * 4) };
}

// Plays every card of a hand of any size and kind: presses along the hand from its middle out
// (a full hand fans wide), each onto the army and then onto the enemies, until no press changes
// the hand any more. The fight starts when the hand is empty.
const ARMY_RIGHT = { x: PHONE.width - ARMY.x, y: ARMY.y };

async function playWholeHand(session) {
  const { page, cdp } = session;
  const spots = [0.5, 0.42, 0.58, 0.35, 0.65, 0.2, 0.8];
  // The army may stand in one block or in groups left and right of the middle.
  const targets = [ARMY_MIDDLE, ARMY, ARMY_RIGHT, ENEMIES];
  let played = 0;
  let band = handBand(await picture(page));
  for (let found = true; found && played < 16;) {
    found = false;
    for (const x of spots) {
      for (const target of targets) {
        await drag(cdp, { x: x * PHONE.width, y: HAND_PRESS_Y }, target, { whileHeld: () => waitFrames(page, 30, 1200) });
        await waitFrames(page, 40, 1500);
        const after = handBand(await picture(page));
        const changed = meanAbsoluteDifference(band, after) > 3;
        band = after;
        if (changed) {
          played++;
          found = true;
          break;
        }
      }
      if (found) break;
    }
  }
  const left = handCards(await picture(page)).length;
  return { played, left };
}

async function memory(session) {
  const { page, cdp } = session;
  const wasm = await page.evaluate(() => (globalThis.Module && Module.HEAP8 ? Module.HEAP8.length : 0));
  const { metrics } = await cdp.send('Performance.getMetrics');
  const metric = (name) => (metrics.find((m) => m.name === name) || { value: 0 }).value;
  return { wasm, heapUsed: metric('JSHeapUsedSize'), heapTotal: metric('JSHeapTotalSize') };
}

async function main() {
  statSync(path.join(options.webDir, 'hexhorde.wasm'));
  sizes();
  const { server, url } = await serve(options.webDir, { port: 0 });
  const browser = await launch();
  let session = null;
  try {
    session = await phonePage(browser);
    const { page, lines, cdp } = session;
    await cdp.send('Performance.enable');
    await page.setCacheEnabled(false);
    await page.goto(new URL('manifest.webmanifest', url).href);
    await page.evaluate(() => localStorage.clear());

    // Start-up on the local server, from an empty store.
    const navigated = Date.now();
    await page.goto(url);
    const firstFrame = await waitFor('the first frame', () => page.evaluate(() => globalThis.hexhordePage && globalThis.hexhordePage.timing.firstFrame),
                                     { timeout: 60000, lines });
    const timing = await page.evaluate(() => globalThis.hexhordePage.timing);
    const banner = await waitFor('the start panel\'s load', () => {
      const i = findLine(lines, /\[ADS\] Show banner/);
      return i >= 0 ? lines[i].at : null;
    }, { timeout: 120000, lines });
    const closedAd = await reachStartPanel(session);
    const visible = Date.now();
    say(`start-up: downloads done ${timing.downloaded.toFixed(0)} ms, first frame ${firstFrame.toFixed(0)} ms after the navigation`);
    say(`start-up: start panel loaded (its banner line) ${banner - navigated} ms, on screen ${visible - navigated} ms` +
        (closedAd ? ' (after closing the opening ad, whose close box waits 2 s)' : ''));

    // The fight: the stored record's level set while no game runs, in the store's own encoding.
    const largest = options.level === null ? largestLevel() : { level: options.level, units: null };
    // A store that has not saved yet holds no record: one is written as the store writes a text
    // ("s" and the text), with only the level (a record's missing keys read as their defaults).
    const { raw } = await storedRecord(page);
    const record = raw !== null && /"level":\d+/.test(raw) ? raw.replace(/"level":\d+/, `"level":${largest.level}`)
                                                            : `s{"level":${largest.level}}`;
    await page.goto(new URL('manifest.webmanifest', url).href);
    await page.evaluate((value) => localStorage.setItem('hexhorde.store.gamedata', value), record);
    const reloadedAt = lines.length;
    await page.goto(url);
    await reachStartPanel(session, reloadedAt);
    await pressStart(session);
    const { played, left } = await playWholeHand(session);
    const from = await framesDrawn(page);
    let peak = await memory(session);
    const end = Date.now() + options.seconds * 1000;
    while (Date.now() < end) {
      await sleep(500);
      const now = await memory(session);
      peak = { wasm: Math.max(peak.wasm, now.wasm), heapUsed: Math.max(peak.heapUsed, now.heapUsed), heapTotal: Math.max(peak.heapTotal, now.heapTotal) };
    }
    await waitFrames(page, 1);
    // The lists keep only the latest frames: take as many from their ends as have run since.
    const { frameMs, frameIntervalMs, kept } = await page.evaluate((start) => {
      const count = hexhordePage.frames - start;
      const tail = (list) => (count > 0 ? list.slice(-count) : []);
      return { frameMs: tail(hexhordePage.frameMs), frameIntervalMs: tail(hexhordePage.frameIntervalMs),
               kept: count <= hexhordePage.keepFrames };
    }, from);
    if (!kept) say(`fight: more frames ran than the page keeps; the figures are of the last ${frameMs.length}`);
    say(`fight: stored level ${largest.level}` + (largest.units !== null ? ` (${largest.units} units on its largest stage before cards)` : '') +
        `, ${played} cards played${left ? ', amber cards still in the hand (the fight may not have started)' : ''}, ${options.seconds} s sampled`);
    say(`fight: frame work (main loop call) ${stats(frameMs)}`);
    say(`fight: frame interval ${stats(frameIntervalMs)}`);
    say(`memory: JS heap used ${mb(peak.heapUsed)} (peak of the samples; total ${mb(peak.heapTotal)}), wasm memory peak ${mb(peak.wasm)}`);
  } catch (e) {
    if (session) e.message += '\n  last console lines:\n    ' + session.lines.slice(-10).map((l) => l.text).join('\n    ');
    throw e;
  } finally {
    await browser.close();
    server.close();
  }
}

main().catch((e) => {
  console.error(`measure-web: FAILED: ${e.message}`);
  process.exit(1);
});
