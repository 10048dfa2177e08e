// The browser build played in headless Chromium shaped like a phone, by touch: the page's own
// refusals first (no WebGL 2, a module that does not download), then a whole first level —
// start, a card dragged onto the army, the fight, the win screen's exit — and the progress
// found again after a reload; last, the start panel beside the desktop game's picture of it.
//   node tests/web/browser.test.mjs [--web-dir build/web] [--out build/web-test]
//                                   [--desktop build/release/app/hexhorde | --no-desktop]
// HEXHORDE_TEST_TRACE=1 shows the browser's own output and the failure's stack.
import { readFileSync, mkdirSync, writeFileSync, existsSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { serve } from '../../scripts/serve-web.mjs';
import { desktopStartPanel } from './desktop.mjs';
import { PHONE, findLine, launch, phonePage, sleep, tap, waitFor, waitFrames } from './driver.mjs';
import { decodePng, encodePng, meanAbsoluteDifference, resize } from './picture.mjs';
import { AD_CLOSE, ARMY, NO_THANKS, picture, playHand, pressStart, reachStartPanel, storedRecord } from './play.mjs';
import { compareLayout, isStartPanel, isWinScreen, showsTargetingCircle } from './screens.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
const options = { webDir: path.join(root, 'build/web'), out: path.join(root, 'build/web-test'),
                  desktop: path.join(root, 'build/release/app/hexhorde') };
for (let i = 2; i < process.argv.length; i++) {
  const arg = process.argv[i];
  if (arg === '--web-dir') options.webDir = path.resolve(process.argv[++i]);
  else if (arg === '--out') options.out = path.resolve(process.argv[++i]);
  else if (arg === '--desktop') options.desktop = path.resolve(process.argv[++i]);
  else if (arg === '--no-desktop') options.desktop = null;
  else {
    console.error(`browser-test: unknown argument ${arg}`);
    process.exit(2);
  }
}

// The comparison's tolerances: text is rasterised by another library in the browser and the
// idle monsters move, so pixels differ a little everywhere; the buttons must sit in one place.
const MAX_MEAN_DIFFERENCE = 14;  // per channel, 0-255, on the 390 × 844 page size
const MAX_SHAPE_OFFSET = 0.012;  // of the picture's width or height (about 5 px on the page)

const started = Date.now();
const say = (text) => console.log(`browser-test: [${((Date.now() - started) / 1000).toFixed(1).padStart(5)} s] ${text}`);
const check = (ok, text) => {
  if (!ok) throw new Error(text);
};

const shot = (page, name) => picture(page, name ? path.join(options.out, name) : null);

async function pageRefusals(browser, url) {
  // No WebGL 2: the message, and the game's module is never fetched.
  {
    const { page, lines } = await phonePage(browser);
    const requested = [];
    page.on('request', (request) => requested.push(new URL(request.url()).pathname));
    await page.evaluateOnNewDocument(() => {
      const original = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (type, ...rest) {
        return type === 'webgl2' ? null : original.call(this, type, ...rest);
      };
    });
    await page.goto(url);
    const text = await waitFor('the no-WebGL 2 message', () => page.evaluate(() => {
      const box = document.getElementById('message');
      return box && !box.hidden ? box.textContent : null;
    }), { timeout: 15000, lines });
    check(/WebGL 2/.test(text), `the no-WebGL 2 page says "${text.trim()}"`);
    check(!requested.some((p) => /hexhorde\.(wasm|data|js)$/.test(p)), `without WebGL 2 the page still fetched ${requested.join(', ')}`);
    await page.close();
  }
  // A module that cannot be downloaded: the message names it.
  {
    const { page, lines } = await phonePage(browser);
    await page.setRequestInterception(true);
    page.on('request', (request) => {
      if (request.url().endsWith('/hexhorde.wasm')) request.respond({ status: 404, contentType: 'text/plain', body: 'gone' });
      else request.continue();
    });
    await page.goto(url);
    const text = await waitFor('the failed-download message', () => page.evaluate(() => {
      const box = document.getElementById('message');
      return box && !box.hidden ? box.textContent : null;
    }), { timeout: 30000, lines });
    check(/hexhorde\.wasm could not be downloaded \(HTTP 404\)/.test(text), `the failed-download page says "${text.trim()}"`);
    await page.close();
  }
  // A slow connection: the bar shows the downloads moving, in megabytes of the whole.
  {
    const { page, lines, cdp } = await phonePage(browser);
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 20, downloadThroughput: 2e6, uploadThroughput: 1e6 });
    page.goto(url).catch(() => {});
    const seen = await waitFor('the loading bar part-way', () => page.evaluate(() => {
      const fill = document.getElementById('loading-fill');
      const status = document.getElementById('loading-status');
      const share = fill ? parseFloat(fill.style.width) : 0;
      return share > 0 && share < 85 && /^Loading… [\d.]+ \/ [\d.]+ MB$/.test(status.textContent) ? status.textContent : null;
    }).catch(() => null), { timeout: 30000, every: 100, lines });
    await page.close();
    say(`a slow download shows its progress ("${seen}")`);
  }
  say('the page refuses clearly without WebGL 2 and without its module');
}

async function installable(url) {
  const manifest = await (await fetch(new URL('manifest.webmanifest', url))).json();
  check(manifest.display === 'standalone' && manifest.orientation === 'portrait',
        `the manifest shows ${manifest.display} / ${manifest.orientation}`);
  for (const size of [192, 512]) {
    const icon = manifest.icons.find((i) => i.sizes === `${size}x${size}`);
    check(icon, `the manifest has no ${size} px icon`);
    const response = await fetch(new URL(icon.src, url));
    check(response.ok && response.headers.get('content-type') === 'image/png', `${icon.src}: ${response.status} ${response.headers.get('content-type')}`);
    const png = decodePng(Buffer.from(await response.arrayBuffer()));
    check(png.width === size && png.height === size, `${icon.src} is ${png.width}x${png.height}`);
  }
  const wasm = await fetch(new URL('hexhorde.wasm', url), { method: 'HEAD' });
  check(wasm.headers.get('content-type') === 'application/wasm', `hexhorde.wasm is served as ${wasm.headers.get('content-type')}`);
  say('manifest, icons and the module\'s type are right');
}

async function playFirstLevel(browser, url) {
  const session = await phonePage(browser);
  const { page, lines, cdp } = session;
  // A fresh store, emptied while no game runs on the origin (a running one would save on leaving).
  await page.goto(new URL('manifest.webmanifest', url).href);
  await page.evaluate(() => localStorage.clear());
  lines.length = 0;  // that page's own (its missing favicon)
  await page.goto(url);
  await waitFor('the first frame', () => page.evaluate(() => globalThis.hexhordePage && globalThis.hexhordePage.timing.firstFrame),
                { timeout: 60000, lines });
  const behaviour = await page.evaluate(() => {
    const body = getComputedStyle(document.body);
    const canvas = document.getElementById('canvas');
    const menu = new MouseEvent('contextmenu', { bubbles: true, cancelable: true });
    canvas.dispatchEvent(menu);
    return {
      touchAction: body.touchAction, userSelect: body.userSelect || body.webkitUserSelect,
      overscroll: body.overscrollBehaviorY, menuPrevented: menu.defaultPrevented,
      scrollable: document.scrollingElement.scrollHeight > innerHeight,
      canvas: [canvas.width, canvas.height], css: [canvas.clientWidth, canvas.clientHeight],
    };
  });
  check(behaviour.touchAction === 'none' && behaviour.userSelect === 'none' && behaviour.overscroll === 'none' &&
        behaviour.menuPrevented && !behaviour.scrollable, `the page behaves like a document: ${JSON.stringify(behaviour)}`);
  say(`first frame; canvas ${behaviour.canvas.join('x')} for ${behaviour.css.join('x')} CSS px`);

  await reachStartPanel(session, 0);
  const startPanel = await shot(page, 'start-panel.png');
  say('start panel (start-panel.png)');

  await pressStart(session);
  say('started the level');

  // The first level deals two cards, both for the army; the circle must show while one is held.
  let circleSeen = false;
  const { played, left } = await playHand(session, [ARMY], {
    whileHeld: async () => {
      if (circleSeen) return;
      const held = await shot(page, 'targeting.png');
      circleSeen = showsTargetingCircle(held, { x: ARMY.x / PHONE.width, y: ARMY.y / PHONE.height });
    },
  });
  check(played === 2 && left === 0, `${played} of the level's two cards were played, ${left} left in the hand`);
  check(circleSeen, 'no targeting circle showed under the dragged card (targeting.png)');
  say('cards dragged onto the army, the targeting circle showed (targeting.png)');

  await shot(page, 'fight.png');
  say('the fight (fight.png)');
  await waitFor('the win screen', async () => isWinScreen(await picture(page)), { timeout: 180000, every: 500, lines });
  await shot(page, 'win.png');
  say('the win screen (win.png)');

  // "No, thanks" shows a moment after the screen; pressing it shows the interstitial stand-in.
  const beforeExit = lines.length;
  await waitFor('the win screen\'s exit', async () => {
    await tap(cdp, NO_THANKS);
    await sleep(1200);
    return findLine(lines, /\[ADS\] Show interstitial/, beforeExit) >= 0;
  }, { timeout: 60000, every: 0, lines });
  await waitFor('the interstitial to close', async () => {
    if (findLine(lines, /Closed Ads!/, beforeExit) >= 0) return true;
    await sleep(1500);
    await tap(cdp, AD_CLOSE);
    return false;
  }, { timeout: 60000, every: 300, lines });
  await reachStartPanel(session, lines.length);
  const afterWin = await storedRecord(page);
  check(afterWin.record && afterWin.record.level === 1,
        `after the win the stored record is ${afterWin.raw ?? 'missing'} (keys: ${afterWin.keys.join(', ')})`);
  say(`took the exit; stored ${JSON.stringify(afterWin.record)}`);

  const reloadedAt = lines.length;
  await page.reload();
  await waitFor('the first frame after the reload',
                () => page.evaluate(() => globalThis.hexhordePage && globalThis.hexhordePage.timing.firstFrame), { timeout: 60000, lines });
  await reachStartPanel(session, reloadedAt);
  await waitFrames(page, 30, 1000);
  const afterReload = await storedRecord(page);
  check(afterReload.record && afterReload.record.level === 1, `after the reload the stored record is ${afterReload.raw ?? 'missing'}`);
  say('the progress is kept across a reload (stored level 1)');

  // The page going to the background is the app going there: the game pauses, and so saves. The
  // stored record is taken away first, so only that save can bring it back.
  await page.evaluate(() => localStorage.removeItem('hexhorde.store.gamedata'));
  const setVisibility = (hidden) => page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { value: h, configurable: true });
    Object.defineProperty(document, 'visibilityState', { value: h ? 'hidden' : 'visible', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  await setVisibility(true);
  await waitFor('the save when the page is hidden', async () => (await storedRecord(page)).record?.level === 1,
                { timeout: 15000, lines });
  await setVisibility(false);
  say('hiding the page saved the record again');

  // The frame-time lists are bounded; waiting on frames must go on past the bound (a long fight
  // runs thousands of frames). A small bound shows it in a few frames.
  const bound = 20;
  await page.evaluate((keep) => { hexhordePage.keepFrames = keep; }, bound);
  const before = await page.evaluate(() => hexhordePage.frames);
  await waitFrames(page, 3 * bound);
  const counted = await page.evaluate(() => ({
    frames: hexhordePage.frames, times: hexhordePage.frameMs.length, intervals: hexhordePage.frameIntervalMs.length,
  }));
  check(counted.frames >= before + 3 * bound && counted.times <= bound && counted.intervals <= bound,
        `with lists of ${bound} the page counted ${counted.frames - before} frames and kept ${counted.times} times, ${counted.intervals} intervals`);
  say(`frames are counted past the kept frame times (${counted.frames - before} counted, ${counted.times} kept)`);
  const errors = lines.filter((l) => l.type === 'error');
  writeFileSync(path.join(options.out, 'console.txt'), lines.map((l) => `${l.type}: ${l.text}`).join('\n') + '\n');

  // An abort of the module (what a failed check, a trap or running out of memory ends in) stops
  // the frames: the page must say so instead of showing the last picture.
  await page.evaluate(() => { try { abort('a check failed'); } catch (e) { /* the abort's own throw */ } });
  const stopped = await waitFor('the page to say the game stopped', () => page.evaluate(() => {
    const box = document.getElementById('message');
    return !box.hidden && hexhordePage.failed ? document.getElementById('message-text').textContent : null;
  }), { timeout: 10000, lines });
  check(/Hexhorde stopped: .*a check failed/.test(stopped), `after an abort the page says "${stopped}"`);
  say(`an abort is shown: "${stopped}"`);
  await page.close();
  return { startPanel, errors };
}

function compareWithDesktop(browserPicture, desktopFile) {
  const desktop = resize(decodePng(readFileSync(desktopFile)), PHONE.width, PHONE.height);
  check(isStartPanel(desktop), `the desktop picture ${desktopFile} does not show the start panel`);
  const difference = meanAbsoluteDifference(browserPicture, desktop);
  const layout = compareLayout(browserPicture, desktop);
  // A picture of the differences (brighter = more different) to look at when it fails.
  const diff = { width: desktop.width, height: desktop.height, data: new Uint8Array(desktop.data.length) };
  for (let i = 0; i < diff.data.length; i += 4) {
    const d = (Math.abs(browserPicture.data[i] - desktop.data[i]) + Math.abs(browserPicture.data[i + 1] - desktop.data[i + 1]) +
               Math.abs(browserPicture.data[i + 2] - desktop.data[i + 2])) / 3;
    diff.data[i] = diff.data[i + 1] = diff.data[i + 2] = Math.min(255, d * 3);
    diff.data[i + 3] = 255;
  }
  writeFileSync(path.join(options.out, 'start-panel-difference.png'), encodePng(diff));
  const worst = layout.reduce((a, b) => (b.offset > a.offset ? b : a));
  say(`start panel vs desktop: mean difference ${difference.toFixed(2)} per channel (at most ${MAX_MEAN_DIFFERENCE}); ` +
      `largest shape offset ${worst.offset === Infinity ? 'missing' : (worst.offset * 100).toFixed(2) + ' %'} (${worst.name})`);
  for (const shape of layout)
    check(shape.offset <= MAX_SHAPE_OFFSET, `the ${shape.name} is ${shape.offset === Infinity ? 'missing in one picture' : `${(shape.offset * 100).toFixed(2)} % away`}` +
          ` (browser ${JSON.stringify(shape.a)}, desktop ${JSON.stringify(shape.b)})`);
  check(difference <= MAX_MEAN_DIFFERENCE, `the start panel differs from the desktop's by ${difference.toFixed(2)} per channel`);
}

async function main() {
  for (const name of ['index.html', 'page.js', 'hexhorde.js', 'hexhorde.wasm', 'hexhorde.data', 'nav.js'])
    check(existsSync(path.join(options.webDir, name)), `${path.join(options.webDir, name)} is missing (build it with scripts/build-web)`);
  mkdirSync(options.out, { recursive: true });
  const { server, url } = await serve(options.webDir, { port: 0 });
  say(`serving ${options.webDir} at ${url}`);
  const browser = await launch();
  try {
    await installable(url);
    await pageRefusals(browser, url);
    const { startPanel, errors } = await playFirstLevel(browser, url);
    if (options.desktop) {
      const desktopFile = path.join(options.out, 'desktop-start-panel.png');
      await desktopStartPanel(options.desktop, desktopFile, { log: say });
      compareWithDesktop(startPanel, desktopFile);
    } else {
      say('no desktop comparison (--no-desktop)');
    }
    if (errors.length) say(`console errors seen (console.txt): ${errors.length}, e.g. ${errors[0].text}`);
  } finally {
    await browser.close();
    server.close();
  }
  say(`passed in ${((Date.now() - started) / 1000).toFixed(1)} s; pictures in ${options.out}`);
}

main().catch((e) => {
  console.error(`browser-test: FAILED: ${e.message}`);
  if (process.env.HEXHORDE_TEST_TRACE) console.error(e.stack);
  process.exit(1);
});
