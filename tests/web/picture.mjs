// Pictures for the browser test: PNG decoding (8-bit grey/RGB/RGBA, not interlaced: what the
// browser's screenshots and the desktop game write), box-filter scaling, and the comparisons.
import { deflateSync, inflateSync } from 'node:zlib';

export function decodePng(buffer) {
  const signature = [137, 80, 78, 71, 13, 10, 26, 10];
  for (let i = 0; i < 8; i++) if (buffer[i] !== signature[i]) throw new Error('not a PNG file');
  let at = 8;
  let width = 0, height = 0, colourType = 0, depth = 0, interlace = 0;
  const idat = [];
  while (at < buffer.length) {
    const length = buffer.readUInt32BE(at);
    const type = buffer.toString('latin1', at + 4, at + 8);
    const body = buffer.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      depth = body[8];
      colourType = body[9];
      interlace = body[12];
    } else if (type === 'IDAT') {
      idat.push(body);
    } else if (type === 'IEND') {
      break;
    }
    at += 12 + length;
  }
  const channels = { 0: 1, 2: 3, 4: 2, 6: 4 }[colourType];
  if (depth !== 8 || !channels || interlace !== 0)
    throw new Error(`PNG of depth ${depth}, colour type ${colourType}, interlace ${interlace} is not read here`);
  const raw = inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const out = new Uint8Array(width * height * 4);
  let previous = new Uint8Array(stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const row = new Uint8Array(stride);
    for (let x = 0; x < stride; x++) {
      const a = x >= channels ? row[x - channels] : 0;
      const b = previous[x];
      const c = x >= channels ? previous[x - channels] : 0;
      let v = line[x];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c;
        const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      } else if (filter !== 0) throw new Error(`PNG row ${y}: unknown filter ${filter}`);
      row[x] = v & 255;
    }
    for (let x = 0; x < width; x++) {
      const o = (y * width + x) * 4;
      const s = x * channels;
      if (channels >= 3) {
        out[o] = row[s];
        out[o + 1] = row[s + 1];
        out[o + 2] = row[s + 2];
      } else {
        out[o] = out[o + 1] = out[o + 2] = row[s];
      }
      out[o + 3] = channels === 4 ? row[s + 3] : channels === 2 ? row[s + 1] : 255;
    }
    previous = row;
  }
  return { width, height, data: out };
}

// Area-averaged scaling to exactly width × height (a box filter; each source pixel weighs by
// the part of it that falls into the target pixel).
export function resize(picture, width, height) {
  const out = new Uint8Array(width * height * 4);
  const sx = picture.width / width;
  const sy = picture.height / height;
  for (let y = 0; y < height; y++) {
    const y0 = y * sy, y1 = (y + 1) * sy;
    for (let x = 0; x < width; x++) {
      const x0 = x * sx, x1 = (x + 1) * sx;
      const sum = [0, 0, 0, 0];
      let weight = 0;
      for (let py = Math.floor(y0); py < Math.min(picture.height, Math.ceil(y1)); py++) {
        const wy = Math.min(y1, py + 1) - Math.max(y0, py);
        for (let px = Math.floor(x0); px < Math.min(picture.width, Math.ceil(x1)); px++) {
          const w = wy * (Math.min(x1, px + 1) - Math.max(x0, px));
          const o = (py * picture.width + px) * 4;
          for (let c = 0; c < 4; c++) sum[c] += picture.data[o + c] * w;
          weight += w;
        }
      }
      const o = (y * width + x) * 4;
      for (let c = 0; c < 4; c++) out[o + c] = Math.round(sum[c] / weight);
    }
  }
  return { width, height, data: out };
}

// Mean absolute difference per colour channel (0-255) of two pictures of one size.
export function meanAbsoluteDifference(a, b) {
  if (a.width !== b.width || a.height !== b.height) throw new Error('pictures of different sizes');
  let sum = 0;
  for (let i = 0; i < a.data.length; i += 4)
    sum += Math.abs(a.data[i] - b.data[i]) + Math.abs(a.data[i + 1] - b.data[i + 1]) + Math.abs(a.data[i + 2] - b.data[i + 2]);
  return sum / ((a.data.length / 4) * 3);
}

// Colour families of the screens' big shapes, loose enough for shading and antialiasing.
export const COLOURS = {
  green: (r, g, b) => g > 150 && g > r + 60 && g > b + 40,
  yellow: (r, g, b) => r > 200 && g > 160 && b < 110 && r - b > 120,
  orange: (r, g, b) => r > 200 && g > 80 && g < 160 && b < 90,
  blue: (r, g, b) => b > 180 && b > r + 80 && b > g + 20,
  purple: (r, g, b) => r > 120 && b > 190 && g < 120,
  red: (r, g, b) => r > 190 && g < 110 && b < 110,
  // the cards' amber face
  card: (r, g, b) => r > 190 && g > 120 && g < 200 && b < 110 && r - b > 110,
  // the win popup's panel
  navy: (r, g, b) => r < 60 && g < 70 && b < 100 && b >= r,
  // the targeting circle's yellow-white rim
  ring: (r, g, b) => r > 220 && g > 200 && b < 150,
};

// The box (fractions of the picture) of the pixels of one colour family inside a search window
// given in fractions of the picture; null when too few pixels match to call it a shape.
export function findShape(picture, colour, window, minFraction = 0.08) {
  const test = COLOURS[colour];
  const x0 = Math.floor(window.x0 * picture.width), x1 = Math.ceil(window.x1 * picture.width);
  const y0 = Math.floor(window.y0 * picture.height), y1 = Math.ceil(window.y1 * picture.height);
  let minX = Infinity, minY = Infinity, maxX = -Infinity, maxY = -Infinity, count = 0;
  for (let y = y0; y < y1; y++)
    for (let x = x0; x < x1; x++) {
      const o = (y * picture.width + x) * 4;
      if (!test(picture.data[o], picture.data[o + 1], picture.data[o + 2])) continue;
      count++;
      if (x < minX) minX = x;
      if (x > maxX) maxX = x;
      if (y < minY) minY = y;
      if (y > maxY) maxY = y;
    }
  if (count < minFraction * (x1 - x0) * (y1 - y0)) return null;
  return {
    x0: minX / picture.width, y0: minY / picture.height,
    x1: (maxX + 1) / picture.width, y1: (maxY + 1) / picture.height,
    fill: count / ((x1 - x0) * (y1 - y0)),
  };
}

// The share of the window's pixels that are of the colour family.
export function colourShare(picture, colour, window) {
  const test = COLOURS[colour];
  const x0 = Math.floor(window.x0 * picture.width), x1 = Math.ceil(window.x1 * picture.width);
  const y0 = Math.floor(window.y0 * picture.height), y1 = Math.ceil(window.y1 * picture.height);
  let count = 0;
  for (let y = y0; y < y1; y++)
    for (let x = x0; x < x1; x++) {
      const o = (y * picture.width + x) * 4;
      if (test(picture.data[o], picture.data[o + 1], picture.data[o + 2])) count++;
    }
  return count / Math.max(1, (x1 - x0) * (y1 - y0));
}

const CRC_TABLE = (() => {
  const table = new Uint32Array(256);
  for (let n = 0; n < 256; n++) {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    table[n] = c >>> 0;
  }
  return table;
})();

function crc32(bytes) {
  let c = 0xffffffff;
  for (const byte of bytes) c = CRC_TABLE[(c ^ byte) & 255] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

// An RGBA PNG of the picture (for the difference pictures the test leaves behind).
export function encodePng(picture) {
  const { width, height, data } = picture;
  const raw = Buffer.alloc((width * 4 + 1) * height);
  for (let y = 0; y < height; y++) {
    raw[y * (width * 4 + 1)] = 0;
    Buffer.from(data.buffer, data.byteOffset + y * width * 4, width * 4).copy(raw, y * (width * 4 + 1) + 1);
  }
  const chunk = (type, body) => {
    const head = Buffer.alloc(8);
    head.writeUInt32BE(body.length, 0);
    head.write(type, 4, 'latin1');
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), body])), 0);
    return Buffer.concat([head, body, crc]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8;
  header[9] = 6;
  return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', header),
                        chunk('IDAT', deflateSync(raw)), chunk('IEND', Buffer.alloc(0))]);
}
