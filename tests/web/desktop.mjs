// The desktop game's picture of its start panel, for the browser's to be compared with: the
// window build in a virtual display shaped like a portrait phone, the opening ad stand-in closed
// by a click on its close box (as a player does), a screenshot once the start panel shows.
import { spawn, spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { findLine, sleep, waitFor } from './driver.mjs';

// 1280 × 1400 gives a 594 × 1288 window (9 : 19.5), whose picture is 590 × 1280.
const SCREEN = { width: 1280, height: 1400 };

function startXvfb() {
  return new Promise((resolve, reject) => {
    const xvfb = spawn('Xvfb', ['-displayfd', '1', '-screen', '0', `${SCREEN.width}x${SCREEN.height}x24`, '-nolisten', 'tcp'],
                       { stdio: ['ignore', 'pipe', 'ignore'] });
    let text = '';
    xvfb.on('error', (e) => reject(new Error(`Xvfb cannot start: ${e.message}`)));
    xvfb.stdout.on('data', (chunk) => {
      text += chunk;
      const match = /^(\d+)\n/.exec(text);
      if (match) resolve({ xvfb, display: ':' + match[1] });
    });
    xvfb.on('exit', (code) => reject(new Error(`Xvfb ended with status ${code} before it was ready`)));
  });
}

function xdotool(display, args) {
  const run = spawnSync('xdotool', args, { env: { ...process.env, DISPLAY: display }, encoding: 'utf8' });
  if (run.error) throw new Error(`xdotool cannot run: ${run.error.message}`);
  return run.stdout;
}

// Clicks a point given in canvas units (x from the left, y from the top) of the game's window.
function clickUnits(display, window, ux, uy) {
  const s = window.width / 1080;
  const x = Math.round(window.x + ux * s), y = Math.round(window.y + uy * s);
  xdotool(display, ['mousemove', String(x), String(y), 'click', '1']);
}

export async function desktopStartPanel(binary, outFile, { log = () => {} } = {}) {
  const { xvfb, display } = await startXvfb();
  const dataDir = mkdtempSync(path.join(tmpdir(), 'hexhorde-web-test-'));
  const lines = [];
  let game;
  try {
    game = spawn(binary, ['--data-dir', dataDir, '--seed', '1', '--screenshot', outFile, '--after-seconds', '16'],
                 { env: { ...process.env, DISPLAY: display, SDL_AUDIODRIVER: 'dummy' }, stdio: ['ignore', 'ignore', 'pipe'] });
    let pending = '';
    game.stderr.on('data', (chunk) => {
      pending += chunk;
      const parts = pending.split('\n');
      pending = parts.pop();
      for (const text of parts) lines.push({ text, at: Date.now() });
    });
    const exited = new Promise((resolve) => game.on('exit', (code) => resolve(code)));

    const opened = await waitFor('the desktop window', () => {
      const i = findLine(lines, /window: \d+x\d+ points/);
      return i >= 0 ? lines[i].text : null;
    }, { timeout: 30000, lines });
    log(`desktop: ${opened.replace(/^\[\s*\d+\] I /, '')}`);
    const id = (await waitFor('the desktop window id', () => xdotool(display, ['search', '--onlyvisible', '--pid', String(game.pid)]).trim(),
                              { timeout: 10000 })).split('\n')[0];
    const geometry = xdotool(display, ['getwindowgeometry', '--shell', id]);
    const value = (name) => Number(new RegExp(`${name}=(\\d+)`).exec(geometry)[1]);
    const window = { x: value('X'), y: value('Y'), width: value('WIDTH'), height: value('HEIGHT') };

    // The opening ad, when one shows, waits for its close box (live after two seconds).
    await waitFor('the start panel behind the opening ad', async () => {
      const shown = findLine(lines, /Displayed app open ad/);
      const closed = findLine(lines, /Closed app open ad/);
      const banner = findLine(lines, /\[ADS\] Show banner/);
      if (shown >= 0 && closed < 0 && Date.now() - lines[shown].at > 2500) {
        clickUnits(display, window, 980, 100);
        await sleep(1000);
      }
      return banner >= 0 && (shown < 0 || closed >= 0);
    }, { timeout: 45000, every: 300, lines });
    log('desktop: start panel up; waiting for its screenshot');
    const code = await Promise.race([exited, sleep(60000).then(() => 'timeout')]);
    if (code !== 0) throw new Error(`the desktop game ended with ${code}`);
    if (findLine(lines, /screenshot: /) < 0) throw new Error('the desktop game wrote no screenshot');
  } finally {
    if (game && game.exitCode === null) game.kill('SIGTERM');
    xvfb.kill('SIGTERM');
    rmSync(dataDir, { recursive: true, force: true });
  }
}
