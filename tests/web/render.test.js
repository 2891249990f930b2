// The page's two renderers: the 2d canvas, filled by the CPU scaler, and WebGL2, whose fragment
// shader does the scaler's sums. The GPU's picture must be the CPU's to the byte, at every
// enlargement, stage size and display mode; `auto` takes the GPU only where a graphics
// processor runs it; a lost context is drawn whole again once the browser gives it back.
// SwiftShader (this machine's WebGL) draws on the CPU and slowly: the GL pages are small and
// read only at a few moments.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { serverAndBrowser, readPng } = require('./support.js');
const { headlessFrames, canvasAndPicture, enlarge, difference, waitForFrame, at } = require('./frames.js');

const env = serverAndBrowser(test);
const FAST = ['--fps', '700'];
const query = args => args.map(a => 'arg=' + encodeURIComponent(a)).join('&');

// A browser that reports a graphics processor: WebGL's unmasked renderer and vendor names are
// those of a laptop's Intel GPU (what the browser gives a page to tell hardware from a
// software rasteriser), the rest is this machine's WebGL.
function fakeHardware() {
  const UNMASKED_VENDOR_WEBGL = 0x9245,
    UNMASKED_RENDERER_WEBGL = 0x9246;
  for (const C of [self.WebGLRenderingContext, self.WebGL2RenderingContext]) {
    if (!C) continue;
    const get = C.prototype.getParameter;
    C.prototype.getParameter = function (p) {
      if (p === UNMASKED_RENDERER_WEBGL) return 'ANGLE (Intel, Mesa Intel(R) UHD Graphics 620, OpenGL 4.6)';
      if (p === UNMASKED_VENDOR_WEBGL) return 'Google Inc. (Intel)';
      return get.call(this, p);
    };
  }
}

// A browser without WebGL2 (an old tablet's): a canvas gives no 'webgl2' context.
function noWebgl2() {
  const get = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function (type, ...rest) {
    return type === 'webgl2' ? null : get.call(this, type, ...rest);
  };
}

// Opens the page in a context of its own: `args` the program's command line, `address` more of
// the address, `init` a script run before the page's. Collects the page's errors and its
// console's messages.
async function open({ viewport = { width: 800, height: 600 }, dpr = 1, args = FAST, address = '', init } = {}) {
  const context = await env.browser.newContext({ viewport, deviceScaleFactor: dpr });
  if (init) await context.addInitScript(init);
  const page = await context.newPage();
  page.errors = [];
  page.messages = [];
  page.on('pageerror', e => page.errors.push(e.message));
  page.on('console', m => page.messages.push({ type: m.type(), text: m.text() }));
  await page.goto(env.srv.base + 'index.html?' + query(args) + address);
  await page.waitForFunction(() => window.zelvoraPromptAt !== undefined || window.zelvoraDone === true, null, {
    timeout: 30000,
  });
  assert.strictEqual(await page.evaluate(() => window.zelvoraDone), false, 'the program ended at the start');
  return page;
}

const renderer = page => page.evaluate(() => window.zelvoraRenderer());

// The first few pixels where two RGBA pictures differ, for the message of a failure.
function firstDifferences(a, b, w, n = 4) {
  const out = [];
  for (let i = 0; i < a.length && out.length < n; i += 4)
    if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2] || a[i + 3] !== b[i + 3]) {
      const p = i / 4;
      out.push(`(${p % w}, ${Math.floor(p / w)}) ${Array.from(a.subarray(i, i + 4))} not ${Array.from(b.subarray(i, i + 4))}`);
    }
  return out.join('; ');
}

function assertSameBytes(got, want, what) {
  assert.deepStrictEqual([got.w, got.h], [want.w, want.h], `${what}: sizes`);
  let n = 0;
  for (let i = 0; i < got.rgba.length; i += 4)
    if (got.rgba[i] !== want.rgba[i] || got.rgba[i + 1] !== want.rgba[i + 1] || got.rgba[i + 2] !== want.rgba[i + 2] ||
        got.rgba[i + 3] !== want.rgba[i + 3])
      ++n;
  assert.ok(n === 0, `${what}: ${n} of ${got.w * got.h} pixels differ: ${firstDifferences(got.rgba, want.rgba, got.w)}`);
}

// Lit colour components of a picture: a blank canvas agrees with a blank model trivially.
function lit(p) {
  let n = 0;
  for (let i = 0; i < p.rgb.length; i++) if (p.rgb[i] > 16) ++n;
  return n;
}

// The canvas as the page shows it now: the same bytes as the CPU scaler's drawing of the same
// display, and, against the independent model of the enlargement, a few units at most (the
// scaler's weights are whole 256ths, blended column and row in turn).
// A moment in the splashes' fades may be nearly black: such a frame is passed over.
async function assertDrawn(page, sharp, what, { exact = true } = {}) {
  let got;
  for (let tries = 0; tries < 40; tries++) {
    got = await canvasAndPicture(page, { scaled: exact });
    if (lit(got.picture) > 2000) break;
    await page.waitForTimeout(50);
  }
  const { canvas, picture, scaled, store } = got;
  assert.deepStrictEqual([canvas.w, canvas.h], store, `${what}: the canvas's pixels are not its backing store's size`);
  assert.ok(lit(picture) > 2000, `${what}: the display is blank`);
  if (exact) assertSameBytes(canvas, scaled, `${what}: the canvas against the CPU scaler's drawing`);
  const d = difference(canvas.rgb, enlarge(picture, canvas.w, canvas.h, sharp), 3);
  assert.ok(d.over === 0, `${what}: the canvas differs from the model by up to ${d.max.toFixed(1)} (${d.over} components by more than 3)`);
}

const snapsEvery = (prefix, count, step) => {
  let s = '';
  for (let i = 0; i < count; i++) s += `snap ${prefix}${String(i).padStart(4, '0')}.pcx\nwait ${step}\n`;
  return s;
};
// Reference frames of the native headless runner, made once for each command line: the
// splashes (every tenth of their thousand frames) and the menu with the pointer below its
// items, so that a moment is known to be the one it is said to be.
const refs = {};
function reference(kind, args) {
  const key = kind + ' ' + args.join(' ');
  if (!refs[key]) {
    const text = kind === 'splash' ? 'press enter\nrelease enter\nwait 1\n' + snapsEvery('s', 100, 10) :
      'press enter\nrelease enter\nwait 1000\nmove 320 300\nwait 20\n' + snapsEvery('m', 40, 3);
    refs[key] = headlessFrames(text, args);
  }
  return refs[key];
}

// The moments a GL page is read at: the console prompt, a splash frame after Enter, the menu.
async function assertMoments(page, args, sharp, what) {
  await assertDrawn(page, sharp, `${what}, the console`);
  await page.keyboard.press('Enter');
  await waitForFrame(page, reference('splash', args), 'a splash frame', { timeout: 60000 });
  await assertDrawn(page, sharp, `${what}, a splash`);
  await page.mouse.move(...(await at(page, 320, 300)));
  await waitForFrame(page, reference('menu', args), 'the menu', { timeout: 120000 });
  await assertDrawn(page, sharp, `${what}, the menu`);
}

// The GPU's canvas at each enlargement, stage size and display mode.
const glCases = [
  { what: 'sharp, an 800x600 stage', sharp: true },
  { what: 'sharp, a 640x480 stage at DPR 2', viewport: { width: 640, height: 480 }, dpr: 2, sharp: true },
  { what: '&scale=nearest', address: '&scale=nearest', sharp: false },
  { what: '&scale=integer at DPR 2', address: '&scale=integer', dpr: 2, sharp: false },
  { what: '&aspect=square', address: '&aspect=square', sharp: true },
  { what: 'the 640x480 mode (-x)', args: [...FAST, '-x'], sharp: true },
];

for (const c of glCases) {
  test(`&render=gl, ${c.what}: the canvas is the CPU scaler's picture, byte for byte`, async () => {
    const args = c.args || FAST;
    const page = await open({ ...c, args, address: '&render=gl' + (c.address || '') });
    assert.strictEqual(await renderer(page), 'gl');
    await assertMoments(page, args, c.sharp, c.what);
    // The console is text; the program's graphics mode is the one the menu is shown in.
    assert.strictEqual(await page.evaluate(() => window.zelvoraRows()), args.includes('-x') ? 480 : 400);
    assert.deepStrictEqual(page.errors, []);
    await page.context().close();
  });
}

test('two pages on the same display, one drawn by the GPU and one by the 2d canvas, show the same bytes', async () => {
  // Independent of the page's own CPU drawing: the 2d page's canvas read through its 2d context.
  const gl = await open({ address: '&render=gl' });
  const flat = await open({ address: '&render=2d' });
  assert.deepStrictEqual([await renderer(gl), await renderer(flat)], ['gl', '2d']);
  // The prompt's display, read until both pages show the same one (a cursor may blink).
  let g, f, same = false;
  for (let tries = 0; tries < 20 && !same; tries++) {
    g = await canvasAndPicture(gl);
    f = await flat.evaluate(() => {
      const c = document.getElementById('screen');
      const p = window.zelvoraPicture();
      return {
        w: c.width, h: c.height, rgba: Array.from(c.getContext('2d').getImageData(0, 0, c.width, c.height).data),
        picture: Array.from(p.rgba),
      };
    });
    same = g.picture.rgba.equals(Buffer.from(f.picture));
    if (!same) await gl.waitForTimeout(100);
  }
  assert.ok(same, 'the two pages do not show the same display at the prompt');
  assertSameBytes(g.canvas, { w: f.w, h: f.h, rgba: Uint8Array.from(f.rgba) }, 'the GL canvas against the 2d canvas');
  await gl.context().close();
  await flat.context().close();
});

// What the browser puts on the screen where the canvas is (a screenshot at DPR 1, read by
// Pillow), against the CPU scaler's drawing of the display the page shows now: at the console
// prompt, where nothing changes, the two are of the same moment.
async function assertOnScreen(page, what) {
  const { canvas, scaled, css } = await canvasAndPicture(page, { scaled: true });
  const png = readPng(await page.screenshot({ clip: { x: css.left, y: css.top, width: css.w, height: css.h } }));
  assert.deepStrictEqual([png.w, png.h], [scaled.w, scaled.h], `${what}: the screenshot's size`);
  assertSameBytes({ w: png.w, h: png.h, rgba: rgbaOf(png.rgb) }, scaled, `${what}: the screenshot against the CPU scaler's drawing`);
  assertSameBytes(canvas, scaled, `${what}: the canvas against the CPU scaler's drawing`);
}

test('what the GL canvas puts on the screen is its picture (a screenshot, read by Pillow)', async () => {
  const page = await open({ address: '&render=gl' });
  await assertOnScreen(page, 'the console');
  await page.context().close();
});

function rgbaOf(rgb) {
  const out = new Uint8Array((rgb.length / 3) * 4);
  for (let i = 0, o = 0; i < rgb.length; i += 3, o += 4) {
    out[o] = rgb[i];
    out[o + 1] = rgb[i + 1];
    out[o + 2] = rgb[i + 2];
    out[o + 3] = 255;
  }
  return out;
}

// The renderer each address and browser gives. `auto` refuses a software rasteriser by the name
// WebGL gives for it; this machine's is SwiftShader, so its expected renderer comes from that name.
const softwareName = /swiftshader|llvmpipe|softpipe|software/i;
const choiceCases = [
  { what: 'the default (auto), this machine\'s WebGL', address: '', want: 'by name' },
  { what: '&render=auto, this machine\'s WebGL', address: '&render=auto', want: 'by name' },
  { what: '&render=2d', address: '&render=2d', want: '2d' },
  { what: '&render=2d, a GPU', address: '&render=2d', init: fakeHardware, want: '2d' },
  { what: 'the default (auto), a GPU', address: '', init: fakeHardware, want: 'gl' },
  { what: '&render=gl, no WebGL2', address: '&render=gl', init: noWebgl2, want: '2d' },
  { what: 'the default (auto), no WebGL2', address: '', init: noWebgl2, want: '2d' },
];

test('the renderer: auto takes the GPU only from a hardware context, gl whenever WebGL2 is there, else 2d', async () => {
  for (const c of choiceCases) {
    const page = await open({ address: c.address, init: c.init });
    const name = await page.evaluate(() => {
      const gl = document.createElement('canvas').getContext('webgl2');
      if (!gl) return null;
      const info = gl.getExtension('WEBGL_debug_renderer_info');
      return String(gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER));
    });
    if (c.init === noWebgl2) assert.strictEqual(name, null, `${c.what}: the browser still gives WebGL2`);
    else assert.ok(name, `${c.what}: this browser has no WebGL2`);
    const want = c.want === 'by name' ? (softwareName.test(name) ? '2d' : 'gl') : c.want;
    assert.strictEqual(await renderer(page), want, `${c.what} (WebGL renderer ${name})`);
    // Whichever renderer it is, the canvas shows the display (exactly the CPU's drawing where
    // that is the GPU's; the 2d canvas is that drawing).
    await assertDrawn(page, true, `${c.what}, the console`, { exact: want === 'gl' });
    assert.deepStrictEqual(page.errors, [], c.what);
    await page.context().close();
  }
});

test('without WebGL2, &render=gl runs on the 2d canvas: the splashes and the menu are drawn', async () => {
  const page = await open({ address: '&render=gl', init: noWebgl2 });
  assert.strictEqual(await renderer(page), '2d');
  await assertMoments(page, FAST, true, 'no WebGL2');
  assert.deepStrictEqual(page.errors, []);
  await page.context().close();
});

test('an unknown &render= value is warned of on the console, and the page draws as auto does', async () => {
  for (const [init, want] of [
    [undefined, null],
    [fakeHardware, 'gl'],
  ]) {
    const page = await open({ address: '&render=vulkan', init });
    const auto = await open({ address: '', init });
    const expected = want || (await renderer(auto));
    assert.strictEqual(await renderer(page), expected, `&render=vulkan${init ? ' with a GPU' : ''}`);
    const warned = page.messages.filter(m => m.text.startsWith('zelvora: unknown &render= value'));
    assert.strictEqual(warned.length, 1, 'the console: ' + JSON.stringify(page.messages));
    assert.strictEqual(warned[0].type, 'warning');
    assert.match(warned[0].text, /vulkan/, 'the warning names the value');
    assert.ok(!auto.messages.some(m => m.text.includes('&render=')), 'auto is warned of');
    await assertDrawn(page, true, '&render=vulkan, the console', { exact: expected === 'gl' });
    // The program runs on: Enter starts the splashes.
    await page.keyboard.press('Enter');
    await waitForFrame(page, reference('splash', FAST), 'a splash frame', { timeout: 60000 });
    assert.strictEqual(await page.evaluate(() => window.zelvoraDone), false);
    assert.deepStrictEqual(page.errors, []);
    await page.context().close();
    await auto.context().close();
  }
});

// Loses the GL canvas's context and waits for the browser to say so; `restore` gives it back
// (the browser restores it only where the page asked for that when it was lost).
async function lose(page) {
  return page.evaluate(() => new Promise((resolve, reject) => {
    const c = document.getElementById('screen');
    const gl = c.getContext('webgl2');
    if (!gl) return reject(new Error('the canvas has no WebGL2 context'));
    window.testLoseContext = gl.getExtension('WEBGL_lose_context');
    c.addEventListener('webglcontextlost', () => resolve(gl.isContextLost()), { once: true });
    setTimeout(() => reject(new Error('no webglcontextlost event in 10 s')), 10000);
    window.testLoseContext.loseContext();
  }));
}
async function restore(page) {
  return page.evaluate(() => new Promise((resolve, reject) => {
    const c = document.getElementById('screen');
    c.addEventListener('webglcontextrestored', () => resolve(true), { once: true });
    setTimeout(() => reject(new Error('the context was not given back in 10 s')), 10000);
    window.testLoseContext.restoreContext();
  }));
}
// Waits a moment for the page to draw: a few of the browser's animation frames (at the console
// prompt the program itself draws nothing), then a little more.
async function settle(page) {
  await page.evaluate(() => new Promise(resolve => {
    let n = 0;
    const next = () => (++n >= 4 ? resolve() : requestAnimationFrame(next));
    requestAnimationFrame(next);
  }));
  await page.waitForTimeout(300);
}

test('a lost WebGL context: the program runs on, and once restored the whole picture is drawn again', async () => {
  const page = await open({ address: '&render=gl' });
  assert.strictEqual(await renderer(page), 'gl');
  await assertDrawn(page, true, 'before the loss');
  // Lost and given back at the prompt, where the picture does not change: the page must draw
  // all of it again by itself.
  assert.strictEqual(await lose(page), true);
  await page.waitForTimeout(300);
  assert.ok(await restore(page));
  await settle(page);
  assert.strictEqual(await renderer(page), 'gl');
  await assertDrawn(page, true, 'restored at the prompt');
  await assertOnScreen(page, 'restored at the prompt');
  // Lost at the prompt and given back in the splashes: the picture changed while nothing was
  // drawn.
  assert.strictEqual(await lose(page), true);
  await page.keyboard.press('Enter');
  await waitForFrame(page, reference('splash', FAST), 'a splash frame while the context is lost', { timeout: 60000 });
  assert.ok(await restore(page));
  await settle(page);
  await assertDrawn(page, true, 'restored in the splashes');
  assert.deepStrictEqual(page.errors, []);
  await page.context().close();
});

test('a WebGL context lost after the program has ended comes back with the last picture', async () => {
  // Closed at the Enter prompt: the console left on the page is empty but for its cursor.
  env.srv.script('gl-end.script', 'wait 10\n');
  const context = await env.browser.newContext({ viewport: { width: 800, height: 600 } });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', e => errors.push(e.message));
  await page.goto(env.srv.base + 'index.html?script=t/gl-end.script&render=gl');
  await page.waitForFunction(() => window.zelvoraDone === true, null, { timeout: 60000 });
  assert.strictEqual(await renderer(page), 'gl');
  // The box that says the run has ended stands over the canvas: out of the way of the pictures.
  await page.evaluate(() => {
    document.getElementById('ended').style.display = 'none';
  });
  await settle(page);
  // What the learner sees where the canvas is, read by Pillow.
  const shot = async () => {
    const box = await page.locator('#screen').boundingBox();
    return readPng(await page.screenshot({ clip: box }));
  };
  const before = await shot();
  assert.ok(lit(before) > 50, 'no cursor on the console before the loss');
  assert.strictEqual(await lose(page), true);
  await page.waitForTimeout(300);
  assert.ok(await restore(page));
  await settle(page);
  const after = await shot();
  assert.deepStrictEqual([after.w, after.h], [before.w, before.h]);
  let differ = 0;
  for (let i = 0; i < before.rgb.length; i++) differ += before.rgb[i] !== after.rgb[i];
  assert.strictEqual(differ, 0, `${differ} colour components differ from the picture before the loss`);
  assert.deepStrictEqual(errors, []);
  await context.close();
});
