// Figures of the browser build, measured in headless Chromium on this machine (printed, never
// asserted), and the page's screenshots.
//   node tests/web/measure.js figures        sizes, navigation to the console prompt, frame costs
//   node tests/web/measure.js frames [DIR]   a frame's cost at 1280x960 and 1920x1080 device
//                                            pixels; with DIR (another build's web/dist), both
//                                            builds in turn, A B A B, and their ratios
//   node tests/web/measure.js renderers      the same for this build's two renderers, the 2d
//                                            canvas ("before") and the GPU ("after",
//                                            &render=gl), in turn
//   node tests/web/measure.js shots          docs/screenshots/web-desktop.png and web-tablet.png
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const { chromium } = require('playwright-core');
const { serve, launch, launchOptions, root, native, scripted } = require('./support.js');
const { at } = require('./frames.js');

const median = a => {
  const s = [...a].sort((x, y) => x - y);
  return s.length ? s[Math.floor(s.length / 2)] : NaN;
};
const pct = (a, p) => {
  const s = [...a].sort((x, y) => x - y);
  return s.length ? s[Math.min(s.length - 1, Math.floor((s.length * p) / 100))] : NaN;
};
const kib = n => (n / 1024).toFixed(1) + ' KiB';

async function sizes(browser, srv) {
  const page = await browser.newPage();
  const loaded = [];
  page.on('response', async r => {
    try {
      loaded.push({ url: r.url(), body: await r.body() });
    } catch (e) {
      /* no body */
    }
  });
  await page.goto(srv.base + 'index.html');
  await page.waitForFunction(() => window.zelvoraPromptAt !== undefined);
  await page.waitForTimeout(300);
  let raw = 0,
    gz = 0;
  console.log('what the page loads (gzip level 6, as web servers send it):');
  for (const { url, body } of loaded) {
    const z = zlib.gzipSync(body, { level: 6 }).length;
    raw += body.length;
    gz += z;
    console.log(`  ${path.basename(new URL(url).pathname).padEnd(16)} ${kib(body.length).padStart(11)}  gzip ${kib(z).padStart(10)}`);
  }
  console.log(`  total            ${kib(raw).padStart(11)}  gzip ${kib(gz).padStart(10)}  (goals: 1536 KiB, 600 KiB)`);
  await page.close();
}

async function startup(browser, srv) {
  // Navigation start to the console prompt (the program's first poll for Enter), in the page's
  // own clock; a blank page from the same server is the baseline of the same run.
  const prompt = [],
    blank = [];
  fs.writeFileSync(path.join(srv.scripts, 'blank.html'), '<!doctype html><title>b</title><p>b');
  for (let i = 0; i < 7; i++) {
    const context = await browser.newContext();
    const page = await context.newPage();
    await page.goto(srv.base + 'index.html');
    await page.waitForFunction(() => window.zelvoraPromptAt !== undefined);
    prompt.push(await page.evaluate(() => window.zelvoraPromptAt));
    await page.goto(srv.base + 't/blank.html');
    blank.push(await page.evaluate(() => performance.getEntriesByType('navigation')[0].loadEventEnd));
    await context.close();
  }
  const p = median(prompt),
    b = median(blank);
  console.log(`navigation to the console prompt: median ${p.toFixed(1)} ms of ${prompt.length} fresh loads ` +
    `(min ${Math.min(...prompt).toFixed(1)}, max ${Math.max(...prompt).toFixed(1)}); a blank page loads in ` +
    `${b.toFixed(1)} ms: ratio ${(p / b).toFixed(1)} (goal 300 ms)`);
}

// The main thread's busy time (Chromium's TaskDuration) over `ms` of the page, as a share of
// one core.
async function busy(page, ms) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Performance.enable');
  const task = async () => (await cdp.send('Performance.getMetrics')).metrics.find(m => m.name === 'TaskDuration').value;
  const a = await task(),
    t = Date.now();
  await page.waitForTimeout(ms);
  const b = await task();
  await cdp.detach();
  return (b - a) / ((Date.now() - t) / 1000);
}

async function frames(browser, srv) {
  // The live page at its 70 frames a second: the splashes and the menu with its turning sphere.
  const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
  await page.goto(srv.base + 'index.html');
  await page.waitForFunction(() => window.zelvoraPromptAt !== undefined);
  const atPrompt = await busy(page, 3000);
  await page.keyboard.press('Enter');
  const t0 = Date.now();
  await page.waitForTimeout(15000); // 1000 frames of splashes, then the menu
  const inMenu = await busy(page, 3000);
  const f = await page.evaluate(() => window.zelvoraFrameTimes());
  const seconds = (Date.now() - t0) / 1000;
  const work = f.logic.map((l, i) => l + f.draw[i]);
  // The baseline, in the same page: handing one whole 640x400 picture to the canvas.
  const put = await page.evaluate(() => {
    const c = document.createElement('canvas');
    c.width = 640;
    c.height = 400;
    const ctx = c.getContext('2d', { alpha: false });
    const img = new ImageData(640, 400);
    for (let i = 0; i < img.data.length; i++) img.data[i] = (i * 7) & 255;
    for (let i = 0; i < 50; i++) ctx.putImageData(img, 0, 0);
    const t = performance.now();
    for (let i = 0; i < 500; i++) ctx.putImageData(img, 0, 0);
    return (performance.now() - t) / 500;
  });
  console.log(`frames: ${f.count} presents in ${seconds.toFixed(1)} s (${(f.count / seconds).toFixed(1)} a second; ` +
    `the display's animation frames come at its own rate)`);
  console.log(`  a frame's work (logic, drawing, expansion, putImageData): median ${median(work).toFixed(3)} ms, ` +
    `95% ${pct(work, 95).toFixed(3)} ms, max ${Math.max(...work).toFixed(3)} ms (goal 2 ms)`);
  console.log(`    of which expansion and putImageData: median ${median(f.draw).toFixed(3)} ms, ` +
    `95% ${pct(f.draw, 95).toFixed(3)} ms`);
  console.log(`  baseline, one whole-frame putImageData: ${put.toFixed(3)} ms; a frame's work is ` +
    `${(median(work) / put).toFixed(2)} of it (median), ${(pct(work, 95) / put).toFixed(2)} (95%)`);
  console.log(`  the page's main thread busy: ${(100 * atPrompt).toFixed(1)}% of a core at the console prompt, ` +
    `${(100 * inMenu).toFixed(1)}% in the menu`);
  await page.close();
}

// CPU time (ms) of every process of the browser: the page's renderer, the compositor's and
// the GPU process's work on the canvas included.
// The CPU time in ms of each process of the browser's tree (the launcher `rootPid` and all its
// descendants), by pid, from /proc.
function browserCpu(rootPid) {
  const tick = 10; // USER_HZ on Linux
  const stats = {};
  for (const d of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(d)) continue;
    try {
      const st = fs.readFileSync('/proc/' + d + '/stat', 'utf8');
      const f = st.slice(st.lastIndexOf(')') + 2).split(' ');
      stats[d] = { ppid: f[1], cpu: (Number(f[11]) + Number(f[12])) * tick };
    } catch (e) {
      /* gone */
    }
  }
  const inTree = pid => {
    for (let p = String(pid), n = 0; p && p !== '0' && n < 64; p = stats[p] && stats[p].ppid, n++) if (p === String(rootPid)) return true;
    return false;
  };
  const cpu = new Map();
  for (const [pid, s] of Object.entries(stats)) if (inTree(pid)) cpu.set(pid, s.cpu);
  return cpu;
}

// The browser's CPU time in ms since `before` (browserCpu): each process's own growth, a
// process begun since counted from 0. A process that ended in between takes its time with it
// (it is not in the second sample), so the figure can come out low but never below 0.
function browserCpuSince(before, rootPid) {
  let sum = 0;
  for (const [pid, cpu] of browserCpu(rootPid)) sum += Math.max(0, cpu - (before.get(pid) || 0));
  return sum;
}

// One build's page at one size: the splashes (1000 frames with their fades, where every frame
// draws the whole picture) and then 5 s of the menu (the sphere turning, the stars, the typed
// line: a part of the picture a frame).
async function frameCost(server, base, viewport, query = '') {
  const browser = await chromium.connect(server.wsEndpoint());
  const page = await browser.newPage({ viewport, deviceScaleFactor: 1 });
  await page.goto(base + 'index.html' + query);
  await page.waitForFunction(() => window.zelvoraPromptAt !== undefined);
  await page.waitForTimeout(300);
  const p0 = browserCpu(server.process().pid),
    q0 = Date.now();
  const promptBusy = await busy(page, 2000);
  const promptCpu = browserCpuSince(p0, server.process().pid) / (Date.now() - q0);
  await page.keyboard.press('Enter');
  await page.mouse.move(viewport.width / 2, viewport.height * 0.75);
  await page.waitForTimeout(14800);
  const a = await page.evaluate(() => window.zelvoraFrameTimes().count);
  const c0 = browserCpu(server.process().pid),
    t0 = Date.now();
  await page.waitForTimeout(5000);
  const menuCpu = browserCpuSince(c0, server.process().pid),
    t1 = Date.now();
  const f = await page.evaluate(() => window.zelvoraFrameTimes());
  const canvas = await page.evaluate(() => [document.getElementById('screen').width, document.getElementById('screen').height]);
  await browser.close();
  const work = f.logic.map((l, i) => l + f.draw[i]);
  const splash = work.slice(0, a),
    menu = work.slice(a);
  return {
    canvas,
    splashMedian: median(splash),
    splash95: pct(splash, 95),
    menuMedian: median(menu),
    menu95: pct(menu, 95),
    drawMedian: median(f.draw.slice(a)),
    frames: f.count - a,
    cpuPerFrame: menuCpu / Math.max(1, f.count - a),
    cpuShare: menuCpu / (t1 - t0),
    promptBusy,
    promptCpu,
  };
}

async function frameFigures(before, renderers = false) {
  const server = await chromium.launchServer(launchOptions());
  const now = await serve();
  const old = before ? await serveFolder(before) : renderers ? now : null;
  const query = { before: renderers ? '?render=2d' : '', after: renderers ? '?render=gl' : '' };
  const sizes = [
    { width: 1280, height: 960 },
    { width: 1920, height: 1080 },
  ];
  const rounds = old ? 3 : 1;
  const runs = {};
  try {
    for (let r = 0; r < rounds; r++)
      for (const v of sizes)
        for (const [name, base] of old ? [['before', old.base], ['after', now.base]] : [['after', now.base]]) {
          const k = name + ' ' + v.width + 'x' + v.height;
          (runs[k] = runs[k] || []).push(await frameCost(server, base, v, query[name]));
          const x = runs[k][runs[k].length - 1];
          console.log(`${k} (canvas ${x.canvas.join('x')}): splashes ${x.splashMedian.toFixed(2)} ms median, ` +
            `${x.splash95.toFixed(2)} at 95%; menu ${x.menuMedian.toFixed(2)} ms median, ${x.menu95.toFixed(2)} at 95% ` +
            `(scaling and putImageData ${x.drawMedian.toFixed(2)}); browser CPU ${x.cpuPerFrame.toFixed(2)} ms a menu frame, ` +
            `${(100 * x.cpuShare).toFixed(1)}% of a core; at the prompt the main thread ${(100 * x.promptBusy).toFixed(1)}%, ` +
            `the browser ${(100 * x.promptCpu).toFixed(1)}% of a core`);
        }
  } finally {
    await server.close();
    now.close();
    if (old && old !== now) old.close();
  }
  const mid = (k, f) => median(runs[k].map(f));
  for (const v of sizes) {
    const s = v.width + 'x' + v.height;
    const a = 'after ' + s;
    console.log(`${s}: menu frame ${mid(a, x => x.menuMedian).toFixed(2)} ms, at 95% ${mid(a, x => x.menu95).toFixed(2)}, ` +
      `splashes at 95% ${mid(a, x => x.splash95).toFixed(2)}; browser CPU a menu frame ${mid(a, x => x.cpuPerFrame).toFixed(2)} ms` +
      ' (medians of ' + runs[a].length + ')');
    if (!old) continue;
    const b = 'before ' + s;
    const ratio = f => {
      const r = runs[a].map((x, i) => f(x) / f(runs[b][i]));
      return `${median(r).toFixed(2)}x (pairs ${r.map(v => v.toFixed(2)).join(', ')})`;
    };
    console.log(`  against before: the page's menu frame ${ratio(x => x.menuMedian)}, at 95% ${ratio(x => x.menu95)}, ` +
      `splashes at 95% ${ratio(x => x.splash95)}; browser CPU a menu frame ${ratio(x => x.cpuPerFrame)}; ` +
      `at the prompt, the main thread ${ratio(x => x.promptBusy)}, the browser ${ratio(x => x.promptCpu)}`);
    console.log(`  before: menu frame ${mid(b, x => x.menuMedian).toFixed(2)} ms, at 95% ${mid(b, x => x.menu95).toFixed(2)}, ` +
      `splashes at 95% ${mid(b, x => x.splash95).toFixed(2)}; browser CPU a menu frame ${mid(b, x => x.cpuPerFrame).toFixed(2)} ms`);
  }
}

// A plain static server of another build's folder.
async function serveFolder(folder) {
  const http = require('node:http');
  const server = http.createServer((req, res) => {
    const p = new URL(req.url, 'http://x').pathname;
    const file = path.join(folder, path.normalize('/' + (p === '/' ? 'index.html' : p)));
    fs.readFile(file, (err, body) => {
      if (err) {
        res.writeHead(404);
        return res.end();
      }
      const t = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' }[path.extname(file)];
      res.writeHead(200, { 'Content-Type': t || 'application/octet-stream' });
      res.end(body);
    });
  });
  await new Promise(r => server.listen(0, '127.0.0.1', r));
  return { base: 'http://127.0.0.1:' + server.address().port + '/', close: () => server.close() };
}

async function scriptedRuns(browser, srv) {
  // 20000 frames of the menu, run by the page's scripted runner and by the native headless
  // runner in turn; each time includes its start (the page's load, the process's exec).
  const text = 'press enter\nrelease enter\nwait 1000\nmove 300 300\nwait 19000\nsnap end.pcx\n';
  const page = await browser.newPage();
  const ratios = [];
  let tp = 0,
    tn = 0;
  for (let i = 0; i < 3; i++) {
    let t = Date.now();
    const n = native(text, [], 't/speed.script');
    const dn = Date.now() - t;
    t = Date.now();
    const w = await scripted(page, srv, 'speed.script', text);
    const dp = Date.now() - t;
    if (!n.files['end.pcx'].equals(w.files['end.pcx'])) throw new Error('the runs differ');
    ratios.push(dp / dn);
    tp += dp;
    tn += dn;
  }
  console.log(`20000-frame scripted run of the menu: page ${(tp / 3).toFixed(0)} ms, native headless ` +
    `${(tn / 3).toFixed(0)} ms (means of 3 in turn): ratio ${median(ratios).toFixed(2)} (median of the pairs)`);
  await page.close();
}

async function shots(browser, srv) {
  const out = path.join(root, 'docs', 'screenshots');
  fs.mkdirSync(out, { recursive: true });
  // Desktop: the menu, the pointer resting by the tutorial item.
  {
    const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
    await page.goto(srv.base + 'index.html?arg=--fps&arg=700');
    await page.waitForFunction(() => window.zelvoraPromptAt !== undefined);
    await page.keyboard.press('Enter');
    await page.waitForTimeout(4000);
    await page.mouse.move(...(await at(page, 160, 150)));
    await page.waitForTimeout(1500);
    await page.screenshot({ path: path.join(out, 'web-desktop.png') });
    await page.close();
  }
  // Tablet: touch only, device pixels twice the CSS pixels; the simulation's gravity entry with
  // the number pad beside the picture, a 3 typed on it.
  {
    const context = await browser.newContext({ viewport: { width: 1024, height: 768 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true });
    const page = await context.newPage();
    await page.goto(srv.base + 'index.html?arg=--fps&arg=700');
    await page.waitForFunction(() => window.zelvoraPromptAt !== undefined);
    await page.touchscreen.tap(...(await at(page, 320, 200)));
    await page.waitForTimeout(4000);
    await page.touchscreen.tap(...(await at(page, 62, 188)));
    await page.waitForTimeout(2000);
    await page.touchscreen.tap(...(await at(page, 290, 382)));
    await page.locator('#pad').waitFor({ state: 'visible' });
    await page.locator('#pad button[data-key="Digit3"]').tap();
    await page.waitForTimeout(400);
    await page.screenshot({ path: path.join(out, 'web-tablet.png') });
    await context.close();
  }
  console.log('wrote docs/screenshots/web-desktop.png and web-tablet.png');
}

(async () => {
  const what = process.argv[2] || 'figures';
  if (what === 'frames') return frameFigures(process.argv[3]);
  if (what === 'renderers') return frameFigures(null, true);
  const srv = await serve();
  const browser = await launch();
  try {
    if (what === 'shots') await shots(browser, srv);
    else {
      await sizes(browser, srv);
      await startup(browser, srv);
      await frames(browser, srv);
      await scriptedRuns(browser, srv);
    }
  } finally {
    await browser.close();
    srv.close();
  }
})().catch(e => {
  console.error(e);
  process.exit(1);
});
