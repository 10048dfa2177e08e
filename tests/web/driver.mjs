// What the browser test and the measuring script share: Chromium as a phone, the game's console
// lines, touches in the game's canvas units, and waiting on frames rather than on the wall clock
// where the game's pace matters (a software-rendered browser runs far below 60 frames a second).
import puppeteer from 'puppeteer-core';

export const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';
export const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, hasTouch: true, isMobile: true };
// The reference canvas is 1080 units wide; a portrait phone is taller than 9 : 16, so the whole
// page is the game's view and one unit is PHONE.width / 1080 CSS pixels.
export const REFERENCE_WIDTH = 1080;

export async function launch(extraArgs = []) {
  return puppeteer.launch({
    executablePath: CHROMIUM,
    headless: true,
    dumpio: Boolean(process.env.HEXHORDE_TEST_TRACE),
    args: ['--headless=new', '--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
           '--autoplay-policy=no-user-gesture-required', ...extraArgs],
  });
}

// A phone-shaped tab whose console lines are kept (text and when they came).
export async function phonePage(browser) {
  const page = await browser.newPage();
  await page.emulate({
    viewport: PHONE,
    userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/156.0 Mobile Safari/537.36',
  });
  const lines = [];
  page.on('console', (message) => lines.push({ text: message.text(), type: message.type(), at: Date.now() }));
  page.on('pageerror', (error) => lines.push({ text: 'pageerror: ' + error.message, type: 'error', at: Date.now() }));
  page.on('error', (error) => lines.push({ text: 'the tab crashed: ' + error.message, type: 'error', at: Date.now() }));
  const cdp = await page.createCDPSession();
  return { page, lines, cdp };
}

export function sleep(ms) {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

// Polls `probe` until it returns a truthy value; throws `what` with the last console lines when
// the time runs out.
export async function waitFor(what, probe, { timeout = 60000, every = 250, lines = null } = {}) {
  const end = Date.now() + timeout;
  for (;;) {
    const value = await probe();
    if (value) return value;
    if (Date.now() > end) {
      const tail = lines ? '\n  last console lines:\n    ' + lines.slice(-12).map((l) => l.text).join('\n    ') : '';
      throw new Error(`timed out after ${timeout / 1000} s waiting for ${what}${tail}`);
    }
    await sleep(every);
  }
}

// The index of the first line from `from` on that matches, or -1.
export function findLine(lines, pattern, from = 0) {
  for (let i = from; i < lines.length; i++) if (pattern.test(lines[i].text)) return i;
  return -1;
}

export function waitForLine(lines, pattern, options = {}) {
  const from = options.from ?? 0;
  return waitFor(`a console line matching ${pattern}`, () => {
    const i = findLine(lines, pattern, from);
    return i >= 0 ? { index: i, line: lines[i] } : null;
  }, { ...options, lines });
}

// Frames finished since the page loaded (the page's frame-time lists are bounded: never count
// them).
export function framesDrawn(page) {
  return page.evaluate(() => (globalThis.hexhordePage ? globalThis.hexhordePage.frames : 0));
}

// Waits until `count` more frames of the game's loop have run (and at least `minMs`).
export async function waitFrames(page, count, minMs = 0) {
  const start = await framesDrawn(page);
  const started = Date.now();
  try {
    await waitFor(`${count} frames`, async () => (await framesDrawn(page)) >= start + count && Date.now() - started >= minMs,
                  { timeout: 120000, every: 50 });
  } catch (e) {
    // Frames stop when the game has stopped: the page's message says why.
    const failed = await page.evaluate(() => globalThis.hexhordePage && globalThis.hexhordePage.failed).catch(() => null);
    throw failed ? new Error(`${e.message}; the page says: ${failed}`) : e;
  }
}

// Canvas units (x from the left, y from the top of a 1080-wide canvas) to CSS pixels.
export function toCss(ux, uyTop) {
  const s = PHONE.width / REFERENCE_WIDTH;
  return { x: ux * s, y: uyTop * s };
}

export function canvasHeightUnits() {
  return (PHONE.height * REFERENCE_WIDTH) / PHONE.width;
}

// A point given from the bottom edge, as bottom-anchored widgets are laid out.
export function fromBottom(ux, uyBottom) {
  return toCss(ux, canvasHeightUnits() - uyBottom);
}

function touch(cdp, type, point) {
  return cdp.send('Input.dispatchTouchEvent', {
    type,
    touchPoints: point ? [{ x: point.x, y: point.y, id: 1, radiusX: 8, radiusY: 8, force: 1 }] : [],
  });
}

export async function tap(cdp, point) {
  await touch(cdp, 'touchStart', point);
  await sleep(90);
  await touch(cdp, 'touchEnd', null);
}

// A finger put down at `from`, slid to `to` in `steps` moves, held there while `whileHeld` runs,
// then lifted.
export async function drag(cdp, from, to, { steps = 20, stepMs = 30, whileHeld = null } = {}) {
  await touch(cdp, 'touchStart', from);
  await sleep(120);
  for (let i = 1; i <= steps; i++) {
    const t = i / steps;
    await touch(cdp, 'touchMove', { x: from.x + (to.x - from.x) * t, y: from.y + (to.y - from.y) * t });
    await sleep(stepMs);
  }
  if (whileHeld) await whileHeld();
  await touch(cdp, 'touchEnd', null);
}

export async function screenshot(page, path) {
  return page.screenshot(path ? { path, type: 'png' } : { type: 'png' });
}
