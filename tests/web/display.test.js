// How the page shows the frame: a canvas whose backing store is its displayed size in device
// pixels, at any device pixel ratio and after a resize, filled by the window's scaler (sharp,
// nearest or whole multiples, at 4:3 or with square pixels), with only what changed drawn again.
// The canvas is compared with an independent model of each enlargement applied to the display
// the page was showing.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { serverAndBrowser } = require('./support.js');
const { canvasAndPicture, enlarge, difference, at } = require('./frames.js');

const env = serverAndBrowser(test);
const query = args => args.map(a => 'arg=' + encodeURIComponent(a)).join('&');

async function open(options, address = '') {
  const context = await env.browser.newContext({ viewport: { width: 1280, height: 800 }, ...options });
  const page = await context.newPage();
  page.on('pageerror', e => console.error('page error: ' + e.message));
  await page.goto(env.srv.base + 'index.html?' + query(['--fps', '700']) + address);
  await page.waitForFunction(() => window.zelvoraPromptAt !== undefined, null, { timeout: 20000 });
  return page;
}

// The canvas's backing store and its displayed size, in device pixels.
async function sizes(page) {
  return page.evaluate(() => {
    const c = document.getElementById('screen');
    const r = c.getBoundingClientRect();
    const s = document.getElementById('stage').getBoundingClientRect();
    return {
      store: [c.width, c.height],
      shown: [r.width * devicePixelRatio, r.height * devicePixelRatio],
      stage: [s.width * devicePixelRatio, s.height * devicePixelRatio],
      inside: r.left >= s.left - 0.01 && r.top >= s.top - 0.01 && r.right <= s.right + 0.01 && r.bottom <= s.bottom + 0.01,
    };
  });
}

function assertPixelForPixel(s, what) {
  for (let k = 0; k < 2; k++)
    assert.ok(Math.abs(s.store[k] - s.shown[k]) < 0.51, `${what}: backing store ${s.store} shown at ${s.shown.map(v => v.toFixed(1))}`);
  assert.ok(s.inside, `${what}: the canvas reaches outside the stage`);
}

// Waits for the canvas to take the stage's new size (the program draws at its next frame).
async function settle(page, before) {
  for (let t = 0; t < 50; t++) {
    const s = await sizes(page);
    if (s.store.join() !== before.join()) return s;
    await page.waitForTimeout(40);
  }
  return sizes(page);
}

// Compares the canvas with the model of its enlargement, on the console prompt and on a frame
// of the splashes.
async function assertEnlarged(page, sharp, what) {
  for (const moment of ['the console', 'a splash']) {
    if (moment === 'a splash') {
      await page.keyboard.press('Enter');
      await page.waitForTimeout(700);
    }
    const { canvas, picture } = await canvasAndPicture(page);
    const want = enlarge(picture, canvas.w, canvas.h, sharp);
    // The scaler's weights are whole 256ths, blended row and column in turn: a few units off.
    const d = difference(canvas.rgb, want, 3);
    assert.ok(d.over === 0, `${what}, ${moment}: the canvas differs from the model by up to ${d.max.toFixed(1)} (${d.over} components by more than 3)`);
  }
}

test('the canvas is the 4:3 picture, its backing store its displayed size in device pixels, at DPR 1 and 2, after a resize and a zoom', async () => {
  for (const dpr of [1, 2]) {
    const page = await open({ deviceScaleFactor: dpr });
    let s = await sizes(page);
    assertPixelForPixel(s, `DPR ${dpr}`);
    assert.strictEqual(s.store[0] * 3, s.store[1] * 4, `DPR ${dpr}: ${s.store} is not 4:3`);
    // As large as the stage allows: within four device pixels of filling it one way.
    assert.ok(s.stage[0] - s.store[0] < 4 || s.stage[1] - s.store[1] < 4, `DPR ${dpr}: ${s.store} in a stage of ${s.stage}`);
    await page.setViewportSize({ width: 900, height: 1000 });
    s = await settle(page, s.store);
    assertPixelForPixel(s, `DPR ${dpr} after a resize`);
    assert.ok(s.stage[0] - s.store[0] < 4, `DPR ${dpr} after a resize: ${s.store} in a stage of ${s.stage}`);
    // A zoom: the same CSS size, more device pixels.
    const cdp = await page.context().newCDPSession(page);
    await cdp.send('Emulation.setDeviceMetricsOverride', { width: 900, height: 1000, deviceScaleFactor: dpr * 1.5, mobile: false });
    s = await settle(page, s.store);
    assertPixelForPixel(s, `DPR ${dpr} zoomed to ${dpr * 1.5}`);
    assert.strictEqual(await page.evaluate(() => devicePixelRatio), dpr * 1.5);
    await page.context().close();
  }
});

test('a tablet turned again and again while the menu moves: the canvas is then the scaler\'s picture of the frame shown', async () => {
  const context = await env.browser.newContext({ viewport: { width: 1024, height: 768 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', e => errors.push(e.message));
  await page.goto(env.srv.base + 'index.html?nointro=1');
  await page.waitForFunction(() => document.getElementById('screen').classList.contains('graphics'), null, { timeout: 20000 });
  await page.waitForTimeout(1000);
  // Turns that land in the middle of frames (a frame is 14 ms at 70 a second).
  for (let i = 0; i < 12; i++) {
    await page.setViewportSize(i % 2 ? { width: 1024, height: 768 } : { width: 768, height: 1024 });
    await page.waitForTimeout(7 + 13 * (i % 3));
  }
  await page.setViewportSize({ width: 768, height: 1024 });
  await page.waitForTimeout(800);
  const s = await sizes(page);
  assertPixelForPixel(s, 'portrait after the turns');
  const { canvas, scaled } = await canvasAndPicture(page, { scaled: true });
  assert.deepStrictEqual([canvas.w, canvas.h], [scaled.w, scaled.h]);
  assert.ok(canvas.rgba.equals(scaled.rgba), 'the canvas is not the scaler\'s picture of the frame shown');
  assert.deepStrictEqual(errors, []);
  await context.close();
});

test('sharp: every canvas pixel is the blend of the frame pixels it covers, by area', async () => {
  const page = await open({ deviceScaleFactor: 1 });
  await assertEnlarged(page, true, 'sharp at 1280x800');
  await page.context().close();
  const tablet = await open({ viewport: { width: 1024, height: 768 }, deviceScaleFactor: 2 });
  await assertEnlarged(tablet, true, 'sharp at 2048x1536');
  await tablet.context().close();
});

test('&scale=nearest and &scale=integer enlarge as the window options do; &aspect=square keeps square pixels', async () => {
  const nearest = await open({ deviceScaleFactor: 1 }, '&scale=nearest');
  await assertEnlarged(nearest, false, 'nearest');
  await nearest.context().close();

  const integer = await open({ deviceScaleFactor: 2 }, '&scale=integer');
  const s = await sizes(integer);
  assertPixelForPixel(s, 'integer');
  // Whole blocks of device pixels per frame pixel, as near the 4:3 display's pixel shape (5:6)
  // as whole numbers allow.
  const [bx, by] = [s.store[0] / 640, s.store[1] / 400];
  assert.ok(Number.isInteger(bx) && Number.isInteger(by), `integer: ${s.store} is not whole blocks of 640x400`);
  assert.ok(Math.abs(bx / by - 5 / 6) <= 1 / (2 * by) + 1e-9, `integer: blocks of ${bx}x${by}`);
  await assertEnlarged(integer, false, 'integer'); // whole blocks: nearest is the same picture
  await integer.context().close();

  const square = await open({ deviceScaleFactor: 1 }, '&aspect=square');
  const q = await sizes(square);
  assertPixelForPixel(q, 'square');
  assert.strictEqual(q.store[0] * 400, q.store[1] * 640, `square: ${q.store} is not 16:10`);
  await assertEnlarged(square, true, 'square pixels');
  await square.context().close();

});

test('a value of &scale= or &aspect= the program does not take: the page runs as by default and says so on the console', async () => {
  const plain = await open({ deviceScaleFactor: 1 });
  const want = await sizes(plain);
  await plain.context().close();
  const long = 'x'.repeat(5000);
  for (const address of ['&scale=blurry', '&scale=', '&scale=SHARP', '&scale=%E2%80%AE%00sharp', '&scale=' + long,
    '&aspect=16:9', '&aspect=', '&aspect=%ZZ', '&aspect=square%20', '&scale=blurry&aspect=x&scale=nearest']) {
    const context = await env.browser.newContext({ viewport: { width: 1280, height: 800 }, deviceScaleFactor: 1 });
    const page = await context.newPage();
    const warnings = [];
    page.on('console', m => m.type() === 'warning' && warnings.push(m.text()));
    await page.goto(env.srv.base + 'index.html?' + query(['--fps', '700']) + address);
    await page.waitForFunction(() => window.zelvoraPromptAt !== undefined || window.zelvoraDone === true, null, { timeout: 20000 });
    const what = address.slice(0, 60);
    assert.strictEqual(await page.evaluate(() => window.zelvoraDone), false, what + ': the program ended');
    assert.deepStrictEqual((await sizes(page)).store, want.store, what);
    await assertEnlarged(page, true, what);
    assert.ok(warnings.some(w => /^zelvora: unknown &(scale|aspect)= value/.test(w) && w.length < 300), what + ': ' + warnings.join(' | ').slice(0, 300));
    await context.close();
  }
});

test('only what changed is drawn again: a part of the canvas a frame in the menu', async () => {
  const page = await open({ deviceScaleFactor: 1 });
  await page.keyboard.press('Enter');
  await page.mouse.move(...(await at(page, 320, 300)));
  await page.waitForTimeout(3500); // past the splashes at 700 frames a second
  const t = await page.evaluate(() => window.zelvoraFrameTimes());
  const { canvas } = await canvasAndPicture(page);
  const area = canvas.w * canvas.h;
  const last = t.pixels.slice(-300).sort((a, b) => a - b);
  const median = last[last.length >> 1];
  assert.ok(median > 0 && median < area / 2, `a menu frame draws ${median} of ${area} pixels (median of 300)`);
  await page.context().close();
});
