// The keyboard as the page hands it to the program: every key through one table of
// KeyboardEvent codes to the PC's scan codes, real key events typing into the simulation's
// gravity entry as the headless runner's keys do, and the number pad a touch screen gets while
// the entry is open.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { serverAndBrowser } = require('./support.js');
const { headlessFrames, canvasRgb, waitForFrame, at } = require('./frames.js');

const FAST = ['--fps', '700'];
const query = args => args.map(a => 'arg=' + encodeURIComponent(a)).join('&');

// The PC keyboard's set-1 make codes of the keys the program reads, as its keyboard table lists
// them: rows of characters from a first code on, and single keys.
const rows = [
  [2, '1234567890-='],
  [16, 'qwertyuiop[]'],
  [30, "asdfghjkl;'"],
  [43, '\\'],
  [44, 'zxcvbnm,./'],
  [57, ' '],
];
const punctuation = {
  '-': 'Minus', '=': 'Equal', '[': 'BracketLeft', ']': 'BracketRight', ';': 'Semicolon', "'": 'Quote',
  '\\': 'Backslash', ',': 'Comma', '.': 'Period', '/': 'Slash', ' ': 'Space',
};
const codeOf = c => (/[a-z]/.test(c) ? 'Key' + c.toUpperCase() : /[0-9]/.test(c) ? 'Digit' + c : punctuation[c]);
const expected = { Escape: 1, Backspace: 14, Tab: 15, Enter: 28, KeyF: 33, F10: 68 };
for (const [first, chars] of rows) [...chars].forEach((c, i) => (expected[codeOf(c)] = first + i));
// Keys of the enhanced keyboard come after the 0xE0 prefix; keys the PC never had send nothing.
Object.assign(expected, {
  NumpadEnter: 0xe01c, ArrowUp: 0xe048, ArrowLeft: 0xe04b, ArrowRight: 0xe04d, ArrowDown: 0xe050,
  ControlRight: 0xe01d, AltRight: 0xe038, NumpadDivide: 0xe035, Delete: 0xe053,
  Numpad7: 0x47, NumpadDecimal: 0x53, ShiftLeft: 0x2a, F1: 0x3b, F12: 0x58,
  F13: 0, AudioVolumeUp: 0, BrowserBack: 0, Lang1: 0, Fn: 0, Pause: 0, PrintScreen: 0, '': 0,
});

const env = serverAndBrowser(test);

async function newPage(options = {}) {
  const context = await env.browser.newContext({ viewport: { width: 1280, height: 800 }, ...options });
  const page = await context.newPage();
  page.on('pageerror', e => console.error('page error: ' + e.message));
  return page;
}

test('every key the program reads reaches it as the PC keyboard sends it', async () => {
  const page = await newPage();
  await page.goto(env.srv.base + 'index.html');
  await page.waitForFunction(() => window.zelvoraPromptAt !== undefined, null, { timeout: 20000 });
  const got = await page.evaluate(codes => Object.fromEntries(codes.map(c => [c, window.zelvoraScanCode(c)])), Object.keys(expected));
  assert.deepStrictEqual(got, expected);
  assert.strictEqual(Object.keys(expected).filter(c => /^Digit/.test(c)).length, 10);
  await page.context().close();
});

// --- Typing into the simulation ------------------------------------------------------------

const click = (x, y) => `move ${x} ${y}\ndown left\nwait 1\nup left\nwait 1\n`;
const key = name => `press ${name}\nwait 2\nrelease ${name}\nwait 2\n`;
const intoSimulation = 'press enter\nrelease enter\nwait 1000\nmove 320 300\nwait 20\n' + click(62, 188) + 'move 630 60\nwait 150\n';
const openEntry = click(290, 382) + 'move 630 60\nwait 3\n';
// Script key names of the keys typed below.
const scriptKey = { '.': 'period', '<': 'backspace', '\n': 'enter' };
const typed = text => [...text].map(c => key(scriptKey[c] || c)).join('');

// Where the entry shows the typed text, where the gravity readout is, and the information
// overlay's pointer and memory lines (its frame rate differs between the runs).
const FIELD = [70, 171, 109, 179];
const READOUT = [10, 74, 160, 84];
const OVERLAY = [10, 48, 140, 80];

// The steps, each a checkpoint: what is typed, and the box that then shows it.
const steps = [
  { keys: '9.81', box: FIELD, what: 'the field after 9.81' },
  { keys: '\n', box: READOUT, what: 'the readout 9.8100' },
  { open: true, keys: '12.5\n', box: READOUT, what: 'the readout 12.500' },
  { open: true, keys: '1234567', box: FIELD, what: 'the field after a seventh character' },
  { keys: '\n', box: READOUT, what: 'the readout 9999.9' },
  { open: true, keys: '98<7', box: FIELD, what: 'the field after 98, Backspace, 7' },
  { keys: '\n', box: READOUT, what: 'the readout 97.000' },
  { open: true, keys: '0\n', box: READOUT, what: 'the readout 0.0000' },
];

function referenceText() {
  let s = intoSimulation + openEntry;
  steps.forEach((st, i) => {
    if (st.open) s += openEntry;
    s += typed(st.keys) + `wait 3\nsnap k${String(i).padStart(2, '0')}.pcx\n`;
  });
  // The information overlay on and off, then a key held for a second.
  s += key('f') + 'wait 3\nsnap o1.pcx\n' + key('f') + 'wait 3\nsnap o2.pcx\n';
  s += openEntry + 'press 5\nwait 700\nrelease 5\nwait 3\nsnap p1.pcx\n';
  return s;
}

// The pixels of `colour` inside `box`, as a set of indices.
function mask(p, colour, [x0, y0, x1, y1]) {
  const m = new Set();
  for (let y = y0; y <= y1; y++)
    for (let x = x0; x <= x1; x++) {
      const i = 3 * (y * p.w + x);
      if (((p.rgb[i] << 16) | (p.rgb[i + 1] << 8) | p.rgb[i + 2]) === colour) m.add(y * p.w + x);
    }
  return m;
}

// The most frequent colour other than black inside `box`: the text's.
function textColour(p, [x0, y0, x1, y1]) {
  const n = new Map();
  for (let y = y0; y <= y1; y++)
    for (let x = x0; x <= x1; x++) {
      const i = 3 * (y * p.w + x);
      const c = (p.rgb[i] << 16) | (p.rgb[i + 1] << 8) | p.rgb[i + 2];
      if (c) n.set(c, (n.get(c) || 0) + 1);
    }
  return [...n.entries()].sort((a, b) => b[1] - a[1])[0][0];
}

const apart = (a, b) => [...a].filter(i => !b.has(i)).length + [...b].filter(i => !a.has(i)).length;

// Waits until the page's display shows in `box` the text pixels of `ref` (a star may cross
// a pixel or two), failing with `what`.
async function expectText(page, ref, box, what) {
  const colour = textColour(ref, box);
  const want = mask(ref, colour, box);
  assert.ok(want.size >= 12, `the reference shows no text for ${what}`);
  let off = Infinity;
  for (let t = 0; t < 60; t++) {
    off = apart(mask(await canvasRgb(page), colour, box), want);
    if (off <= 2) return;
    await page.waitForTimeout(50);
  }
  assert.fail(`${what}: ${off} text pixels differ from the headless runner's`);
}

// Every lit pixel inside `box`, with its colour.
function lit(p, [x0, y0, x1, y1]) {
  const m = new Map();
  for (let y = y0; y <= y1; y++)
    for (let x = x0; x <= x1; x++) {
      const i = 3 * (y * p.w + x);
      const c = (p.rgb[i] << 16) | (p.rgb[i + 1] << 8) | p.rgb[i + 2];
      if (c) m.set(y * p.w + x, c);
    }
  return m;
}
const apartLit = (a, b) => [...a].filter(([i, c]) => b.get(i) !== c).length + [...b].filter(([i]) => !a.has(i)).length;

// As expectText, for all the colours of the box (a star or two may differ).
async function expectLit(page, ref, box, what) {
  const want = lit(ref, box);
  let off = Infinity;
  for (let t = 0; t < 60; t++) {
    off = apartLit(lit(await canvasRgb(page), box), want);
    if (off <= 4) return;
    await page.waitForTimeout(50);
  }
  assert.fail(`${what}: ${off} pixels differ from the headless runner's`);
}

async function pressKeys(page, text) {
  const code = { '.': 'Period', '<': 'Backspace', '\n': 'Enter' };
  for (const c of text) {
    await page.keyboard.press(code[c] || 'Digit' + c);
    await page.waitForTimeout(30);
  }
}

test('real key events type into the gravity entry as the headless runner types (digits, point, seventh character, Backspace, Enter, F, Esc)', async () => {
  const refs = headlessFrames(referenceText(), FAST);
  assert.strictEqual(refs.length, steps.length + 3);
  // The checkpoints differ from each other where they are compared: each says something.
  assert.ok(apart(mask(refs[1], textColour(refs[1], READOUT), READOUT), mask(refs[2], textColour(refs[1], READOUT), READOUT)) > 10);

  const sim = headlessFrames(intoSimulation + 'snap s.pcx\n', FAST);
  const page = await newPage();
  await page.goto(env.srv.base + 'index.html?' + query(FAST));
  await page.waitForFunction(() => window.zelvoraPromptAt !== undefined, null, { timeout: 20000 });
  await page.keyboard.press('Enter');
  await page.mouse.move(...(await at(page, 320, 300)));
  await page.waitForTimeout(1500);
  await page.mouse.move(...(await at(page, 62, 188)));
  await page.mouse.down();
  await page.mouse.up();
  await page.mouse.move(...(await at(page, 630, 60)));
  await waitForFrame(page, sim, 'the simulation');

  const openTheEntry = async () => {
    await page.mouse.move(...(await at(page, 290, 382)));
    await page.mouse.down();
    await page.mouse.up();
    await page.mouse.move(...(await at(page, 630, 60)));
    await page.waitForTimeout(100);
  };
  await openTheEntry();
  for (let i = 0; i < steps.length; i++) {
    if (steps[i].open) await openTheEntry();
    await pressKeys(page, steps[i].keys);
    await expectText(page, refs[i], steps[i].box, steps[i].what);
  }
  // On a desktop the number pad stays away.
  assert.strictEqual(await page.evaluate(() => document.getElementById('pad').hidden), true);

  // F shows the information overlay (over the simulation's readouts), and F again hides it.
  const [on, off] = refs.slice(steps.length, steps.length + 2);
  assert.ok(apartLit(lit(on, OVERLAY), lit(off, OVERLAY)) > 50, 'the overlay does not show in the reference');
  await page.keyboard.press('KeyF');
  await expectLit(page, on, OVERLAY, 'the overlay after F');
  await page.keyboard.press('KeyF');
  await expectLit(page, off, OVERLAY, 'the readouts alone after a second F');

  // Esc ends the program.
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => window.zelvoraDone === true, null, { timeout: 20000 });
  assert.strictEqual(await page.evaluate(() => window.zelvoraExit), 0);
  await page.context().close();
});

test('a key held for a second, with the keyboard repeating it, types one character', async () => {
  const refs = headlessFrames(referenceText(), FAST);
  const held = refs[refs.length - 1];
  const sim = headlessFrames(intoSimulation + 'snap s.pcx\n', FAST);
  const page = await newPage();
  await page.goto(env.srv.base + 'index.html?' + query(FAST));
  await page.waitForFunction(() => window.zelvoraPromptAt !== undefined, null, { timeout: 20000 });
  await page.keyboard.press('Enter');
  await page.waitForTimeout(1500);
  await page.mouse.move(...(await at(page, 62, 188)));
  await page.mouse.down();
  await page.mouse.up();
  await page.mouse.move(...(await at(page, 630, 60)));
  await waitForFrame(page, sim, 'the simulation');
  await page.mouse.move(...(await at(page, 290, 382)));
  await page.mouse.down();
  await page.mouse.up();
  await page.mouse.move(...(await at(page, 630, 60)));
  await page.waitForTimeout(100);
  await page.keyboard.down('Digit5');
  for (let i = 0; i < 20; i++) {
    await page.waitForTimeout(50);
    await page.keyboard.down('Digit5'); // a repeat
  }
  await page.keyboard.up('Digit5');
  await expectText(page, held, FIELD, 'the field after 5 held for a second');
  await page.context().close();
});

// --- The number pad on a touch screen -------------------------------------------------------

const tablet = { viewport: { width: 1024, height: 768 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true };

test('touch: the gravity entry brings a number pad beside the picture; 3 . 5 Enter on it reads 3.5000', async () => {
  const ref = headlessFrames(intoSimulation + openEntry + typed('3.5') + 'snap a.pcx\n' + key('enter') + 'wait 3\nsnap b.pcx\n', FAST);
  const sim = headlessFrames(intoSimulation + 'snap s.pcx\n', FAST);
  const page = await newPage(tablet);
  await page.goto(env.srv.base + 'index.html?' + query(FAST));
  await page.waitForFunction(() => window.zelvoraPromptAt !== undefined, null, { timeout: 20000 });
  await page.touchscreen.tap(...(await at(page, 320, 200)));
  await page.waitForTimeout(1500);
  await page.touchscreen.tap(...(await at(page, 62, 188)));
  await waitForFrame(page, sim, 'the simulation');
  assert.strictEqual(await page.evaluate(() => document.getElementById('pad').hidden), true, 'a pad before the entry opened');

  await page.touchscreen.tap(...(await at(page, 290, 382)));
  const pad = page.locator('#pad');
  await pad.waitFor({ state: 'visible', timeout: 5000 });
  // One button for each key, named by the code of the key it stands for, with a label.
  const keys = await page.$$eval('#pad button', bs => bs.map(b => [b.dataset.key, (b.getAttribute('aria-label') || b.textContent).trim()]));
  assert.deepStrictEqual(keys.map(k => k[0]).sort(), ['Backspace', 'Digit0', 'Digit1', 'Digit2', 'Digit3', 'Digit4', 'Digit5', 'Digit6', 'Digit7', 'Digit8', 'Digit9', 'Enter', 'Period'].sort());
  assert.ok(keys.every(k => k[1].length > 0), 'a button without a label');
  // Beside or below the canvas, never over it; the canvas follows the smaller stage.
  await page.waitForTimeout(200);
  const [p, c] = await page.evaluate(() => [document.getElementById('pad'), document.getElementById('screen')].map(e => e.getBoundingClientRect().toJSON()));
  const overlap = Math.max(0, Math.min(p.right, c.right) - Math.max(p.left, c.left)) * Math.max(0, Math.min(p.bottom, c.bottom) - Math.max(p.top, c.top));
  assert.strictEqual(overlap, 0, 'the pad lies over the picture');
  assert.ok(c.width > 500, 'the picture is squeezed to ' + c.width);

  for (const k of ['Digit3', 'Period', 'Digit5']) await page.locator(`#pad button[data-key="${k}"]`).tap();
  await expectText(page, ref[0], FIELD, 'the field after 3 . 5 on the pad');
  await page.locator('#pad button[data-key="Enter"]').tap();
  await expectText(page, ref[1], READOUT, 'the readout 3.5000');
  // The pad goes with the entry.
  await pad.waitFor({ state: 'hidden', timeout: 5000 });
  await page.context().close();
});
