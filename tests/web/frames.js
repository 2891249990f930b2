// Comparing what the page's canvas shows with frames of the native headless runner.
'use strict';
const assert = require('node:assert');
const { native, readPcx } = require('./support.js');

// The headless frames of a script, in order, as RGB pictures the way the canvas shows them
// (8-bit components from the 6-bit colour table, as a VGA DAC's converter puts them out).
function headlessFrames(text, args) {
  const r = native(text, args);
  assert.strictEqual(r.code, 0, r.stderr.toString());
  return Object.keys(r.files)
    .filter(n => n.endsWith('.pcx') && n !== 'snap.pcx')
    .sort()
    .map(n => pcxRgb(r.files[n]));
}

function pcxRgb(buf) {
  const p = readPcx(buf);
  const rgb = new Uint8Array(p.w * p.h * 3);
  for (let i = 0; i < p.w * p.h; i++) {
    const c = p.px[i];
    for (let k = 0; k < 3; k++) {
      const v = p.pal[3 * c + k];
      rgb[3 * i + k] = v | (v >> 6);
    }
  }
  return { w: p.w, h: p.h, rgb };
}

// The display the canvas shows, one pixel per display pixel (the page enlarges it into the
// canvas; tests of the enlargement compare the canvas with this): in the 640x480 mode the
// 400-row picture sits on rows 40..439, and that is what the headless runner snaps.
async function canvasRgb(page) {
  const c = await pictureDisplay(page);
  if (c.h !== 480) return c;
  return { w: c.w, h: 400, rgb: c.rgb.subarray(40 * c.w * 3, 440 * c.w * 3) };
}

const toRgb = (rgba, w, h) => {
  const rgb = new Uint8Array(w * h * 3);
  for (let i = 0; i < w * h; i++) for (let k = 0; k < 3; k++) rgb[3 * i + k] = rgba[4 * i + k];
  return rgb;
};

// In the page: RGBA bytes as base64, in pieces small enough for fromCharCode.
const b64 = `function (px) {
  let s = '';
  for (let i = 0; i < px.length; i += 0x8000) s += String.fromCharCode.apply(null, px.subarray(i, i + 0x8000));
  return btoa(s);
}`;

async function pictureDisplay(page) {
  const d = await page.evaluate(enc => {
    const p = window.zelvoraPicture();
    if (!p) return { w: 640, h: 400, data: '' };
    return { w: p.w, h: p.h, data: eval('(' + enc + ')')(p.rgba) };
  }, b64);
  const rgba = d.data ? Buffer.from(d.data, 'base64') : Buffer.alloc(d.w * d.h * 4);
  return { w: d.w, h: d.h, rgb: toRgb(rgba, d.w, d.h) };
}

// The canvas as it is shown and the display it was drawn from, read in one go so that they
// belong to the same frame. The page's hook reads the canvas whichever renderer draws it (a
// WebGL canvas has no 2d context to read); a page without the hook has only the 2d canvas. With
// `scaled`, also what the page's CPU scaler draws for that display at the canvas's size.
// Pictures are { w, h, rgb } with their RGBA bytes as `rgba`; `store` is the canvas element's
// backing store, [width, height].
async function canvasAndPicture(page, { scaled = false } = {}) {
  const d = await page.evaluate(([enc, scaled]) => {
    const f = eval('(' + enc + ')');
    const c = document.getElementById('screen');
    let shown;
    if (typeof window.zelvoraCanvasPixels === 'function') shown = window.zelvoraCanvasPixels();
    else shown = { w: c.width, h: c.height, rgba: c.getContext('2d').getImageData(0, 0, c.width, c.height).data };
    const p = window.zelvoraPicture();
    const s = scaled ? window.zelvoraScaled() : null;
    const r = c.getBoundingClientRect();
    return {
      canvas: { w: shown.w, h: shown.h, data: f(shown.rgba) },
      picture: { w: p.w, h: p.h, data: f(p.rgba) },
      scaled: s && { w: s.w, h: s.h, data: f(s.rgba) },
      store: [c.width, c.height],
      css: { w: r.width, h: r.height, left: r.left, top: r.top },
      dpr: devicePixelRatio,
    };
  }, [b64, scaled]);
  const one = x => {
    const rgba = Buffer.from(x.data, 'base64');
    return { w: x.w, h: x.h, rgba, rgb: toRgb(rgba, x.w, x.h) };
  };
  return {
    canvas: one(d.canvas),
    picture: one(d.picture),
    scaled: d.scaled && one(d.scaled),
    store: d.store,
    css: d.css,
    dpr: d.dpr,
  };
}

// An independent model of the enlargement: each output pixel shows the frame pixels it covers,
// weighted by the share of its area each covers (sharp); or the one under its centre (nearest).
// Returns RGB as floats.
function enlarge(p, W, H, sharp = true) {
  const axis = (n, N) => {
    const taps = [];
    for (let i = 0; i < N; i++) {
      if (!sharp || N < n) {
        taps.push([[Math.min(n - 1, Math.floor(((i + 0.5) * n) / N)), 1]]);
        continue;
      }
      const a = (i * n) / N,
        b = ((i + 1) * n) / N;
      const t = [];
      for (let s = Math.floor(a); s < b && s < n; s++) t.push([s, (Math.min(b, s + 1) - Math.max(a, s)) / (b - a)]);
      taps.push(t);
    }
    return taps;
  };
  const xt = axis(p.w, W),
    yt = axis(p.h, H);
  const out = new Float32Array(W * H * 3);
  for (let Y = 0; Y < H; Y++)
    for (let X = 0; X < W; X++)
      for (const [sy, wy] of yt[Y])
        for (const [sx, wx] of xt[X]) {
          const i = 3 * (sy * p.w + sx),
            o = 3 * (Y * W + X);
          for (let k = 0; k < 3; k++) out[o + k] += wx * wy * p.rgb[i + k];
        }
  return out;
}

// The largest difference of a colour component between `got` (RGB bytes) and `want` (floats),
// and how many components differ by more than `tolerance`.
function difference(got, want, tolerance = 2) {
  let max = 0,
    over = 0;
  for (let i = 0; i < want.length; i++) {
    const d = Math.abs(got[i] - want[i]);
    if (d > max) max = d;
    if (d > tolerance) ++over;
  }
  return { max, over };
}

// Pixels that belong to a shape: lit, with at least three lit neighbours. The starfield's
// single pixels are left out: its stars are placed from the clock, which a live page reads
// from the wall and the headless runner from its simulated start.
function shapes(p) {
  const lit = new Uint8Array(p.w * p.h);
  for (let i = 0; i < lit.length; i++) lit[i] = p.rgb[3 * i] | p.rgb[3 * i + 1] | p.rgb[3 * i + 2] ? 1 : 0;
  const out = new Uint8Array(lit.length);
  for (let y = 1; y < p.h - 1; y++)
    for (let x = 1; x < p.w - 1; x++) {
      const i = y * p.w + x;
      if (!lit[i]) continue;
      const n = lit[i - p.w - 1] + lit[i - p.w] + lit[i - p.w + 1] + lit[i - 1] + lit[i + 1] +
        lit[i + p.w - 1] + lit[i + p.w] + lit[i + p.w + 1];
      if (n >= 3) out[i] = 1;
    }
  return out;
}

// Of the shape pixels of either picture (inside `box`, default all), the share that are the
// same colour in both. Black agrees with black trivially and is left out, so a dark frame
// matches nothing; a pointer a pixel off costs a few pixels of thousands.
// `box` is [x0, y0, x1, y1] or a list of them.
function agreement(a, b, box = [0, 0, a.w, a.h]) {
  if (a.w !== b.w || a.h !== b.h) return 0;
  const sa = a.shapes || (a.shapes = shapes(a)),
    sb = b.shapes || (b.shapes = shapes(b));
  let lit = 0,
    same = 0;
  for (const [x0, y0, x1, y1] of Array.isArray(box[0]) ? box : [box])
    for (let y = y0; y < y1; y++)
      for (let x = x0; x < x1; x++) {
        const j = y * a.w + x;
        if (!sa[j] && !sb[j]) continue;
        ++lit;
        const i = 3 * j;
        if (a.rgb[i] === b.rgb[i] && a.rgb[i + 1] === b.rgb[i + 1] && a.rgb[i + 2] === b.rgb[i + 2]) ++same;
      }
  return lit < 300 ? 0 : same / lit;
}

// Waits until the canvas shows one of `frames` (agreement at least `min`); returns the index.
async function waitForFrame(page, frames, what, { min = 0.9, box, timeout = 30000 } = {}) {
  const end = Date.now() + timeout;
  let best = 0;
  while (Date.now() < end) {
    const c = await canvasRgb(page);
    for (let i = 0; i < frames.length; i++) {
      const a = agreement(frames[i], c, box);
      best = Math.max(best, a);
      if (a >= min) return i;
    }
    await page.waitForTimeout(40);
  }
  throw new Error(`the canvas never showed ${what} (best agreement ${best.toFixed(3)})`);
}

// Page coordinates of the centre of picture pixel (x, y) (in the 640x480 mode the picture
// starts at display row 40).
async function at(page, x, y) {
  const r = await page.evaluate(() => {
    const c = document.getElementById('screen');
    const b = c.getBoundingClientRect();
    return { left: b.left, top: b.top, width: b.width, height: b.height, rows: window.zelvoraRows() };
  });
  const top = r.rows === 480 ? 40 : 0;
  return [r.left + ((x + 0.5) * r.width) / 640, r.top + ((y + top + 0.5) * r.height) / r.rows];
}

module.exports = {
  headlessFrames,
  pcxRgb,
  canvasRgb,
  pictureDisplay,
  canvasAndPicture,
  enlarge,
  difference,
  shapes,
  agreement,
  waitForFrame,
  at,
};
