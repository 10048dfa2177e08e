// Playing the game in the phone-shaped tab as a player does, shared by the browser test and the
// measuring script: where the buttons are (canvas units from the layouts in content/ui and the
// ad stand-in), reaching the start panel past the opening ad, starting, playing the hand.
import {
  PHONE, canvasHeightUnits, drag, findLine, fromBottom, screenshot, sleep, tap, toCss, waitFor, waitFrames,
} from './driver.mjs';
import { decodePng, resize } from './picture.mjs';
import { handCards, isStartPanel } from './screens.mjs';

export const AD_CLOSE = toCss(980, 100);
export const START_BUTTON = fromBottom(540, 295);
// The hand's cards rest around 340 units up; a press a little above their middle takes a card
// both resting and raised by the first level's hint.
export const HAND_PRESS_Y = fromBottom(540, 442).y;
// The army stands a little below the middle of the picture (the first level's a third across),
// the enemies further up.
export const ARMY = { x: 0.33 * PHONE.width, y: 0.4377 * PHONE.height };
export const ARMY_MIDDLE = { x: 0.5 * PHONE.width, y: 0.43 * PHONE.height };
export const ENEMIES = { x: 0.5 * PHONE.width, y: 0.25 * PHONE.height };
export const NO_THANKS = toCss(540, canvasHeightUnits() / 2 + 560);

// The page as a picture of PHONE's CSS size (saved at full size into `file` when given).
export async function picture(page, file = null) {
  const png = await screenshot(page, file);
  return resize(decodePng(Buffer.from(png)), PHONE.width, PHONE.height);
}

// The stored player record whatever the store's value encoding: the JSON object in the value.
export async function storedRecord(page) {
  const { raw, keys } = await page.evaluate(() => ({
    raw: localStorage.getItem('hexhorde.store.gamedata'),
    keys: Object.keys(localStorage),
  }));
  if (raw === null) return { record: null, raw, keys };
  let value = raw;
  for (let i = 0; i < 3 && typeof value === 'string'; i++) {
    try {
      value = JSON.parse(value);
    } catch {
      const brace = value.indexOf('{');
      if (brace < 0) break;
      try {
        value = JSON.parse(value.slice(brace));
      } catch {
        break;
      }
    }
  }
  return { record: typeof value === 'object' && value ? value : null, raw, keys };
}

// Closes the opening ad when it shows and waits for the start panel behind it. Resolves with
// whether an ad was closed.
export async function reachStartPanel(session, from = 0) {
  const { page, lines, cdp } = session;
  let closedAd = false;
  await waitFor('the start panel', async () => {
    const shown = findLine(lines, /Displayed app open ad/, from);
    const closed = findLine(lines, /Closed app open ad/, from);
    if (shown >= 0 && closed < 0) {
      // Its close box is live after two seconds.
      if (Date.now() - lines[shown].at > 2500) {
        await tap(cdp, AD_CLOSE);
        closedAd = true;
        await sleep(800);
      }
      return false;
    }
    return isStartPanel(await picture(page));
  }, { timeout: 120000, every: 400, lines });
  return closedAd;
}

// Presses start until the start panel has gone, then lets the hand fan in.
export async function pressStart(session) {
  const { page, lines, cdp } = session;
  await waitFor('the start button to take the touch', async () => {
    await tap(cdp, START_BUTTON);
    await sleep(1500);
    return !isStartPanel(await picture(page));
  }, { timeout: 30000, every: 0, lines });
  await waitFrames(page, 40, 2000);
}

// How much of the hand's band shows cards (fractions of the width, summed over the runs).
const handWidth = (runs) => runs.reduce((sum, run) => sum + run.x1 - run.x0, 0);

// Drags the hand's cards, rightmost first, onto the targets in turn (a card left in the hand
// goes to the next target on its next try), holding each drag until the circle has had a few
// frames to take the units in; `whileHeld(attempt)` runs during the hold. Resolves with how many
// cards left the hand and whether any is still in it.
export async function playHand(session, targets, { whileHeld = null, maxAttempts = 12 } = {}) {
  const { page, cdp } = session;
  let played = 0;
  let target = 0;
  let hand = handCards(await picture(page));
  for (let attempt = 0; attempt < maxAttempts && hand.length > 0; attempt++) {
    // Inside the rightmost card: a card is about 0.17 of the width, the last one shows whole.
    const last = hand[hand.length - 1];
    const card = { x: Math.max((last.x0 + last.x1) / 2, last.x1 - 0.07) * PHONE.width, y: HAND_PRESS_Y };
    await drag(cdp, card, targets[target % targets.length], {
      whileHeld: async () => {
        await waitFrames(page, 30, 1200);
        if (whileHeld) await whileHeld(attempt);
      },
    });
    await waitFrames(page, 40, 1500);
    const after = handCards(await picture(page));
    if (after.length < hand.length || handWidth(after) < handWidth(hand) - 0.04) played++;
    else target++;
    hand = after;
  }
  return { played, left: hand.length };
}
