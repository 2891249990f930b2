// The live page, driven as a learner drives it: the keyboard, the mouse, a touch screen, F10's
// download, leaving and starting again, and the single file opened from file://. What the canvas
// shows is checked against the frames the native headless runner gives for the same steps:
// live timing is the browser's, so the canvas must match one of a dense run of headless frames.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const path = require('node:path');
const fs = require('node:fs');
const { dist, serverAndBrowser, readPng } = require('./support.js');
const { headlessFrames, pcxRgb, canvasRgb, agreement, waitForFrame, at, enlarge, difference } = require('./frames.js');

// Faster pacing for the long stretches (the splashes take 1000 frames): the live backend keeps
// any frame rate, and the headless reference runs at the same one.
const FAST = ['--fps', '700'];

const click = (x, y) => `move ${x} ${y}\ndown left\nwait 1\nup left\nwait 1\n`;
const snapsEvery = (prefix, count, step) => {
  let s = '';
  for (let i = 0; i < count; i++) s += `snap ${prefix}${String(i).padStart(4, '0')}.pcx\nwait ${step}\n`;
  return s;
};

// The colour that most of the pixels changed from `a` to `b` inside `box` have in `b`.
function mostChanged(a, b, [x0, y0, x1, y1]) {
  const n = new Map();
  for (let y = y0; y < y1; y++)
    for (let x = x0; x < x1; x++) {
      const i = 3 * (y * a.w + x);
      if (a.rgb[i] === b.rgb[i] && a.rgb[i + 1] === b.rgb[i + 1] && a.rgb[i + 2] === b.rgb[i + 2]) continue;
      const k = (b.rgb[i] << 16) | (b.rgb[i + 1] << 8) | b.rgb[i + 2];
      if (k) n.set(k, (n.get(k) || 0) + 1);
    }
  return [...n.entries()].sort((p, q) => q[1] - p[1])[0][0];
}

function count(p, colour, [x0, y0, x1, y1]) {
  let n = 0;
  for (let y = y0; y < y1; y++)
    for (let x = x0; x < x1; x++) {
      const i = 3 * (y * p.w + x);
      if (((p.rgb[i] << 16) | (p.rgb[i + 1] << 8) | p.rgb[i + 2]) === colour) ++n;
    }
  return n;
}

async function waitPrompt(page) {
  await page.waitForFunction(() => window.zelvoraPromptAt !== undefined, null, { timeout: 20000 });
}

// Opens the page with `args`, answers the prompt with Enter, parks the pointer below the menu's
// items and waits until the canvas shows one of the `menu` frames.
async function openToMenu(page, args, menu) {
  await page.goto(env.srv.base + 'index.html?' + query(args));
  await waitPrompt(page);
  await page.keyboard.press('Enter');
  await page.mouse.move(...(await at(page, 320, 300)));
  await waitForFrame(page, menu, 'the menu');
}

// Reference runs, made once.
const ref = {};
function reference(name, make) {
  if (!ref[name]) ref[name] = make();
  return ref[name];
}
const splashFrames = () =>
  reference('splash', () => headlessFrames('press enter\nrelease enter\nwait 1\n' + snapsEvery('s', 100, 10), []));
const toMenuFast = 'press enter\nrelease enter\nwait 1000\nmove 320 300\nwait 20\n';
const menuFrames = () => reference('menu', () => headlessFrames(toMenuFast + snapsEvery('m', 40, 3), FAST));
// The tutorial's first page: its moon and its "utama" button stand still while the captions
// are typed and the field's circle grows around the moon (the title card before it is
// scattered at random, and the stars are placed from the clock, so neither is compared).
const tutorialBoxes = [
  [270, 150, 370, 240],
  [530, 370, 610, 400],
];
const tutorialFrames = () =>
  reference('tutorial', () =>
    headlessFrames(toMenuFast + click(70, 150) + 'move 320 300\nwait 260\n' + snapsEvery('t', 60, 20), FAST));
const simulationFrames = () =>
  reference('simulation', () =>
    headlessFrames(toMenuFast + click(62, 188) + 'move 320 300\nwait 100\n' + snapsEvery('s', 40, 5), FAST));

const env = serverAndBrowser(test);

async function newPage(options = {}) {
  const context = await env.browser.newContext({ viewport: { width: 1280, height: 800 }, acceptDownloads: true, ...options });
  const page = await context.newPage();
  page.on('pageerror', e => console.error('page error: ' + e.message));
  return page;
}

const query = args => args.map(a => 'arg=' + encodeURIComponent(a)).join('&');

test('Enter at the console prompt starts the splashes, at the default frame rate', async () => {
  const frames = splashFrames();
  const page = await newPage();
  await page.goto(env.srv.base + 'index.html');
  await waitPrompt(page);
  assert.strictEqual(await page.evaluate(() => document.getElementById('screen').classList.contains('graphics')), false);
  await page.keyboard.press('Enter');
  await waitForFrame(page, frames, 'a splash frame');
  assert.strictEqual(await page.evaluate(() => document.getElementById('screen').classList.contains('graphics')), true);
  await page.context().close();
});

test('&nointro=1 reaches the menu without an Enter and without the prompt', async () => {
  const args = [...FAST, '--no-intro'];
  const menu = reference('menu-no-intro', () => headlessFrames('move 320 300\nwait 80\n' + snapsEvery('m', 40, 3), args));
  const page = await newPage();
  await page.goto(env.srv.base + 'index.html?nointro=1&' + query(FAST));
  await page.waitForFunction(() => document.getElementById('screen').classList.contains('graphics'), null, { timeout: 20000 });
  await page.mouse.move(...(await at(page, 320, 300)));
  // No key is pressed: the menu comes by itself.
  await waitForFrame(page, menu, 'the menu');
  assert.strictEqual(await page.evaluate(() => window.zelvoraPromptAt), undefined, 'the page waited at the prompt');
  await page.context().close();
});

test('a click on the tutorial item opens the tutorial', async () => {
  const menu = menuFrames(),
    tutorial = tutorialFrames();
  const page = await newPage();
  await openToMenu(page, FAST, menu);
  // Not the tutorial yet: the menu is not one of its frames.
  assert.ok(!tutorial.some(f => menu.some(m => agreement(f, m, tutorialBoxes) >= 0.5)), 'a menu frame passes for the tutorial');
  const [x, y] = await at(page, 70, 150);
  await page.mouse.move(x, y);
  await page.mouse.down();
  await page.mouse.up();
  await page.mouse.move(...(await at(page, 320, 300)));
  await waitForFrame(page, tutorial, 'the tutorial', { box: tutorialBoxes });
  await page.context().close();
});

test('in the 640x480 mode the pointer lands on the picture where the mouse is', async () => {
  const args = [...FAST, '-x'];
  const menu = reference('menu-x', () => headlessFrames(toMenuFast + snapsEvery('m', 40, 3), args));
  const tutorial = reference('tutorial-x', () =>
    headlessFrames(toMenuFast + click(70, 150) + 'move 320 300\nwait 260\n' + snapsEvery('t', 60, 20), args));
  const page = await newPage();
  await openToMenu(page, args, menu);
  assert.strictEqual(await page.evaluate(() => window.zelvoraRows()), 480);
  await page.mouse.move(...(await at(page, 70, 150)));
  await page.mouse.down();
  await page.mouse.up();
  await page.mouse.move(...(await at(page, 320, 300)));
  await waitForFrame(page, tutorial, 'the tutorial', { box: tutorialBoxes });
  await page.context().close();
});

test('F10 offers the picture as one PNG download a press, as the learner sees it', async () => {
  const menu = menuFrames();
  const page = await newPage();
  await openToMenu(page, FAST, menu);
  const downloads = [];
  page.on('download', d => downloads.push(d));
  // The page keeps the browser from acting on the program's keys, and leaves it its shortcuts.
  await page.evaluate(() => {
    window.prevented = {};
    window.addEventListener('keydown', e => (window.prevented[e.code + (e.ctrlKey ? '+ctrl' : '')] = e.defaultPrevented));
  });
  await page.keyboard.press('F10');
  await page.waitForFunction(() => window.zelvoraSnapshots >= 1, null, { timeout: 10000 });
  await page.keyboard.press('Backspace');
  await page.keyboard.press('Control+KeyA');
  assert.deepStrictEqual(await page.evaluate(() => window.prevented), {
    F10: true,
    Backspace: true,
    'ControlLeft+ctrl': false,
    'KeyA+ctrl': false,
  });
  await page.waitForTimeout(1500);
  // The program wrote its snap.pcx in each frame F10 stayed the last key: more than one.
  assert.strictEqual(downloads.length, 1, 'downloads for one press of F10');
  assert.strictEqual(downloads[0].suggestedFilename(), 'snap.png');
  const png = readPng(fs.readFileSync(await downloads[0].path()));
  assert.deepStrictEqual([png.w, png.h], [640, 480]);
  // The program's own file of the frame the picture was made from, as the headless runner
  // writes it: a menu frame.
  const pcx = Buffer.from(await page.evaluate(() => Array.from(window.zelvoraSnapshotPcx)));
  const snap = pcxRgb(pcx);
  assert.deepStrictEqual([snap.w, snap.h], [640, 400]);
  assert.ok(menu.some(f => agreement(f, snap) >= 0.9), 'snap.pcx is not a menu frame');
  // The PNG is that frame at 4:3, enlarged to 480 rows by area.
  const d = difference(png.rgb, enlarge(snap, 640, 480));
  assert.ok(d.max <= 3, `the PNG differs from snap.pcx enlarged to 640x480 by up to ${d.max}`);

  // Held for a second: still one picture. Two presses: two.
  await page.keyboard.down('F10');
  for (let i = 0; i < 10; i++) {
    await page.waitForTimeout(100);
    await page.keyboard.down('F10'); // the keyboard's repeat
  }
  await page.keyboard.up('F10');
  await page.waitForTimeout(800);
  assert.strictEqual(downloads.length, 2, 'downloads after a held F10');
  await page.keyboard.press('F10');
  await page.waitForTimeout(400);
  await page.keyboard.press('F10');
  await page.waitForTimeout(1200);
  assert.strictEqual(downloads.length, 4, 'downloads after two more presses');
  // The browser did not act on F10 itself: the page is still the courseware.
  assert.strictEqual(await page.evaluate(() => window.zelvoraDone), false);
  await page.context().close();
});

test('Esc leaves through the fade-out; the page then offers to start again', async () => {
  const menu = menuFrames();
  const page = await newPage();
  await openToMenu(page, FAST, menu);
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => window.zelvoraDone === true, null, { timeout: 20000 });
  assert.strictEqual(await page.evaluate(() => window.zelvoraExit), 0);
  // The program gave the display back to the text mode, as it does on leaving.
  assert.strictEqual(await page.evaluate(() => document.getElementById('screen').classList.contains('graphics')), false);
  const again = page.getByRole('button', { name: 'Mula semula' });
  assert.ok(await again.isVisible());
  await Promise.all([page.waitForEvent('load'), again.click()]);
  await waitPrompt(page);
  assert.strictEqual(await page.evaluate(() => window.zelvoraDone), false);
  await page.context().close();
});

test('touch: a tap answers the prompt and clicks the tutorial item', async () => {
  const tutorial = tutorialFrames();
  const page = await newPage({ viewport: { width: 1024, height: 768 }, hasTouch: true, isMobile: true });
  await page.goto(env.srv.base + 'index.html?' + query(FAST));
  await waitPrompt(page);
  await page.touchscreen.tap(...(await at(page, 320, 200)));
  await page.waitForFunction(() => document.getElementById('screen').classList.contains('graphics'), null, { timeout: 10000 });
  await waitForFrame(page, menuFrames(), 'the menu');
  await page.touchscreen.tap(...(await at(page, 70, 150)));
  await waitForFrame(page, tutorial, 'the tutorial', { box: tutorialBoxes });
  await page.context().close();
});

// Waits up to five seconds for the canvas to show at least 80% of the `want` pixels of `colour`
// that the headless frame has in `box`, and fails naming `what` if it does not.
async function expectColourCount(page, colour, box, want, what) {
  let got = 0;
  for (let t = 0; t < 50 && got < 0.8 * want; t++) {
    got = count(await canvasRgb(page), colour, box);
    if (got < 0.8 * want) await page.waitForTimeout(100);
  }
  assert.ok(got >= 0.8 * want, `the canvas shows ${got} pixels of ${what}, the headless frame ${want}`);
}

// On a touch screen: the page opened, the prompt answered with a tap, then the menu's
// "Interaktif" tapped; returns the page once the canvas shows one of the `sim` frames.
async function touchToSimulation(sim) {
  const page = await newPage({ viewport: { width: 1024, height: 768 }, hasTouch: true, isMobile: true });
  await page.goto(env.srv.base + 'index.html?' + query(FAST));
  await waitPrompt(page);
  await page.touchscreen.tap(...(await at(page, 320, 200)));
  await waitForFrame(page, menuFrames(), 'the menu');
  await page.touchscreen.tap(...(await at(page, 62, 188)));
  await waitForFrame(page, sim, 'the simulation');
  return page;
}

test('touch: a long press drags with the right button (the velocity arrow)', async () => {
  const sim = simulationFrames();
  const arrowText = toMenuFast + click(62, 188) + 'move 320 300\nwait 150\nmove 320 200\ndown right\nwait 1\nmove 380 160\nwait 3\nsnap arrow.pcx\nup right\nwait 3\n';
  const arrow = headlessFrames(arrowText, FAST)[0];
  const before = sim[sim.length - 1];
  const box = [250, 120, 450, 260];
  // The arrow's colour: the one most of the pixels have that it changed around the ball.
  const arrowColour = mostChanged(before, arrow, box);
  const want = count(arrow, arrowColour, box);
  assert.ok(want >= 40 && count(before, arrowColour, box) < want / 4, 'the reference shows no arrow');
  const page = await touchToSimulation(sim);
  const cdp = await page.context().newCDPSession(page);
  const touch = async (type, x, y) =>
    cdp.send('Input.dispatchTouchEvent', { type, touchPoints: type === 'touchEnd' ? [] : [{ x, y, id: 1 }] });
  const [x0, y0] = await at(page, 320, 200);
  const [x1, y1] = await at(page, 380, 160);
  await touch('touchStart', x0, y0);
  await page.waitForTimeout(800); // held: the right button goes down where the finger is
  for (let k = 1; k <= 8; k++) {
    await touch('touchMove', x0 + ((x1 - x0) * k) / 8, y0 + ((y1 - y0) * k) / 8);
    await page.waitForTimeout(30);
  }
  // The live arrow ends where the finger is, a pixel or so from the script's point: it is
  // counted, not laid over the reference.
  await expectColourCount(page, arrowColour, box, want, "the arrow's colour");
  await touch('touchEnd');
  await page.context().close();
});

test('touch: a second finger holds the right button at once, the first drags it', async () => {
  const sim = simulationFrames();
  const arrowText = toMenuFast + click(62, 188) + 'move 320 300\nwait 150\nmove 320 200\ndown right\nwait 1\nmove 380 160\nwait 3\nsnap arrow.pcx\nup right\nwait 3\n';
  const arrow = headlessFrames(arrowText, FAST)[0];
  const box = [250, 120, 450, 260];
  const arrowColour = mostChanged(sim[sim.length - 1], arrow, box);
  const want = count(arrow, arrowColour, box);
  const page = await touchToSimulation(sim);
  const cdp = await page.context().newCDPSession(page);
  const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  const [x0, y0] = await at(page, 320, 200);
  const [x1, y1] = await at(page, 380, 160);
  const second = { x: x0 - 150, y: y0 + 150, id: 2 };
  await touch('touchStart', [{ x: x0, y: y0, id: 1 }]);
  await touch('touchStart', [{ x: x0, y: y0, id: 1 }, second]); // no waiting for a long press
  for (let k = 1; k <= 8; k++) {
    await touch('touchMove', [{ x: x0 + ((x1 - x0) * k) / 8, y: y0 + ((y1 - y0) * k) / 8, id: 1 }, second]);
    await page.waitForTimeout(30);
  }
  await expectColourCount(page, arrowColour, box, want, "the arrow's colour");
  await touch('touchEnd', []);
  await page.context().close();
});

test('touch: a drag with one finger is a left drag (the ball is carried)', async () => {
  const sim = simulationFrames();
  const dragText = toMenuFast + click(62, 188) + 'move 320 300\nwait 150\nmove 320 200\ndown left\nwait 1\nmove 420 270\nwait 3\nup left\nwait 6\nsnap drag.pcx\n';
  // The pointer stays where the finger was lifted, over the ball, in both pictures.
  const dragged = headlessFrames(dragText, FAST)[0];
  const box = [395, 245, 445, 295];
  const ballColour = mostChanged(sim[sim.length - 1], dragged, box);
  const want = count(dragged, ballColour, box);
  assert.ok(want >= 20 && count(sim[sim.length - 1], ballColour, box) < want / 4, 'the reference shows no ball there');
  const page = await touchToSimulation(sim);
  const cdp = await page.context().newCDPSession(page);
  const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  const [x0, y0] = await at(page, 320, 200);
  const [x1, y1] = await at(page, 420, 270);
  await touch('touchStart', [{ x: x0, y: y0, id: 1 }]);
  for (let k = 1; k <= 8; k++) {
    await touch('touchMove', [{ x: x0 + ((x1 - x0) * k) / 8, y: y0 + ((y1 - y0) * k) / 8, id: 1 }]);
    await page.waitForTimeout(20);
  }
  await touch('touchEnd', []);
  await expectColourCount(page, ballColour, box, want, "the ball's colour there");
  await page.context().close();
});

test('the single file runs from file://', async () => {
  const frames = splashFrames();
  const page = await newPage();
  await page.goto('file://' + path.join(dist, 'zelvora-single.html'));
  await waitPrompt(page);
  await page.keyboard.press('Enter');
  await waitForFrame(page, frames, 'a splash frame');
  await page.context().close();
});
