// Where the screens' big shapes are and how to tell which screen shows, from the layouts in
// content/ui (a 1080-wide canvas; on a phone-shaped page the view is the whole page). Windows
// are fractions of the picture: x from the left, y from the top.
import { COLOURS, colourShare, findShape } from './picture.mjs';

// The start panel's buttons: each found by its colour inside a window around it.
export const START_PANEL_SHAPES = [
  { name: 'start button', colour: 'green', window: { x0: 0.05, x1: 0.95, y0: 0.78, y1: 0.925 } },
  { name: 'income button', colour: 'yellow', window: { x0: 0.0, x1: 0.5, y0: 0.68, y1: 0.83 } },
  { name: 'power button', colour: 'orange', window: { x0: 0.5, x1: 1.0, y0: 0.68, y1: 0.83 } },
  { name: 'settings button', colour: 'blue', window: { x0: 0.0, x1: 0.25, y0: 0.0, y1: 0.12 } },
  { name: 'catalogue button', colour: 'purple', window: { x0: 0.78, x1: 1.0, y0: 0.08, y1: 0.17 } },
];

export function isStartPanel(picture) {
  return colourShare(picture, 'green', { x0: 0.3, x1: 0.7, y0: 0.85, y1: 0.89 }) > 0.35 &&
         colourShare(picture, 'yellow', { x0: 0.05, x1: 0.45, y0: 0.72, y1: 0.8 }) > 0.25;
}

// The win popup: its big green reward button below the centre, on the popup's dark panel.
export function isWinScreen(picture) {
  return colourShare(picture, 'green', { x0: 0.3, x1: 0.7, y0: 0.61, y1: 0.67 }) > 0.6 &&
         colourShare(picture, 'navy', { x0: 0.1, x1: 0.9, y0: 0.3, y1: 0.55 }) > 0.3;
}

// The cards in the hand (the band along the bottom, left of the bonus card): each run of
// columns showing a card's face, as fractions of the width, left to right. Cards that overlap
// in a full hand make one run.
export function handCards(picture) {
  const y0 = Math.floor(0.79 * picture.height), y1 = Math.ceil(0.89 * picture.height);
  const test = COLOURS.card;
  const columns = [];
  for (let x = 0; x < Math.floor(0.8 * picture.width); x++) {
    let count = 0;
    for (let y = y0; y < y1; y++) {
      const o = (y * picture.width + x) * 4;
      if (test(picture.data[o], picture.data[o + 1], picture.data[o + 2])) count++;
    }
    columns.push(count > 0.15 * (y1 - y0));
  }
  const runs = [];
  for (let x = 0; x < columns.length;) {
    if (!columns[x]) {
      x++;
      continue;
    }
    const start = x;
    while (x < columns.length && columns[x]) x++;
    if (x - start > 0.08 * picture.width) runs.push({ x0: start / picture.width, x1: x / picture.width });
  }
  return runs;
}

// The targeting circle is a bright ring on the ground around the finger.
export function showsTargetingCircle(picture, at) {
  return colourShare(picture, 'ring', { x0: at.x - 0.25, x1: at.x + 0.25, y0: at.y - 0.12, y1: at.y + 0.06 }) > 0.01;
}

// Each start-panel shape's box in both pictures and how far apart the boxes are (the largest
// edge distance, as a fraction of the picture's width or height).
export function compareLayout(a, b) {
  return START_PANEL_SHAPES.map((shape) => {
    const inA = findShape(a, shape.colour, shape.window);
    const inB = findShape(b, shape.colour, shape.window);
    const offset = inA && inB
      ? Math.max(Math.abs(inA.x0 - inB.x0), Math.abs(inA.x1 - inB.x1), Math.abs(inA.y0 - inB.y0), Math.abs(inA.y1 - inB.y1))
      : Infinity;
    return { name: shape.name, a: inA, b: inB, offset };
  });
}
