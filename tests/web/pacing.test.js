// The live page keeps 70 frames a second whatever the display's refresh rate. The page runs on
// a simulated clock here: performance.now(), animation frames (a display of 30, 60, 120 or
// 144 Hz) and timers are events of a queue that jumps from one to the next, so the count of
// presents in a stretch of simulated time is exact and the machine's speed does not enter.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { serverAndBrowser } = require('./support.js');

// Installed before the page's scripts: the simulated clock and display.
function simulatedDisplay(hz) {
  const period = 1000 / hz;
  let now = 0,
    seq = 0;
  const queue = [];
  const realTimeout = window.setTimeout.bind(window);
  const push = (t, fn) => {
    queue.push({ t, seq: seq++, fn });
    queue.sort((a, b) => a.t - b.t || a.seq - b.seq);
  };
  performance.now = () => now;
  window.requestAnimationFrame = fn => {
    const t = (Math.floor(now / period + 1e-9) + 1) * period; // the next refresh
    push(t, () => fn(now));
    return seq;
  };
  window.setTimeout = (fn, ms = 0, ...args) => {
    push(now + Math.max(0, Number(ms) || 0), () => fn(...args));
    return seq;
  };
  // One event at a time, each in a task of its own, so that the promises it settles (the
  // program resuming from a wait) run before the clock moves on.
  const channel = new MessageChannel();
  channel.port1.onmessage = () => {
    const e = queue.shift();
    if (e) {
      now = Math.max(now, e.t);
      e.fn();
      channel.port2.postMessage(0);
    } else {
      realTimeout(() => channel.port2.postMessage(0), 1);
    }
  };
  channel.port2.postMessage(0);
}

const env = serverAndBrowser(test);

for (const hz of [30, 60, 120, 144]) {
  test(`70 frames a second on a ${hz} Hz display`, async () => {
    const page = await env.browser.newPage();
    await page.addInitScript(simulatedDisplay, hz);
    await page.goto(env.srv.base + 'index.html');
    await page.waitForFunction(() => window.zelvoraPromptAt !== undefined, null, { timeout: 20000 });
    await page.keyboard.press('Enter');
    const sample = () => page.evaluate(() => [performance.now(), window.zelvoraFrameTimes().count]);
    // A stretch of the splashes, once they have begun (the prompt's polls run the simulated
    // clock on while the key is on its way).
    await page.waitForFunction(() => window.zelvoraFrameTimes().count > 70, null, { timeout: 60000, polling: 20 });
    const [t0, n0] = await sample();
    await page.waitForFunction(t => performance.now() > t + 5000, t0, { timeout: 60000, polling: 20 });
    const [t1, n1] = await sample();
    const rate = ((n1 - n0) * 1000) / (t1 - t0);
    assert.ok(Math.abs(rate - 70) < 1, `${rate.toFixed(2)} frames a second over ${((t1 - t0) / 1000).toFixed(2)} simulated seconds`);
    await page.close();
  });
}
