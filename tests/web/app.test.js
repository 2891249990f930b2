// The page as an application of a classroom: installable (a manifest, its icons, a favicon),
// usable again without a network, a progress bar while it loads, a visible box for every end
// and every failure, and a server that reaches the class's tablets with gzip.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const http = require('node:http');
const { spawn } = require('node:child_process');
const { root, dist, native, serverAndBrowser } = require('./support.js');

const env = serverAndBrowser(test);

// Width and height from a PNG's header (its first chunk, IHDR), read here byte by byte.
function pngSize(buf) {
  assert.ok(buf.subarray(0, 8).equals(Buffer.from([137, 80, 78, 71, 13, 10, 26, 10])), 'not a PNG');
  assert.strictEqual(buf.subarray(12, 16).toString('latin1'), 'IHDR');
  return [buf.readUInt32BE(16), buf.readUInt32BE(20)];
}

async function waitPrompt(page, timeout = 20000) {
  await page.waitForFunction(() => window.zelvoraPromptAt !== undefined, null, { timeout });
}

test('installable: the manifest, its 192 and 512 icons and the favicon load', async () => {
  const context = await env.browser.newContext();
  const page = await context.newPage();
  await page.goto(env.srv.base + 'index.html');
  await waitPrompt(page);
  const href = await page.evaluate(() => document.querySelector('link[rel=manifest]').href);
  const res = await page.request.get(href);
  assert.strictEqual(res.status(), 200);
  const m = await res.json();
  assert.strictEqual(m.name, 'zelvora: Graviti');
  assert.strictEqual(m.short_name, 'zelvora');
  assert.strictEqual(m.display, 'standalone');
  assert.strictEqual(m.orientation, 'landscape');
  assert.ok(m.start_url && m.background_color && m.theme_color, 'start URL and colours');
  // The start URL is the page itself.
  assert.strictEqual(new URL(m.start_url, href).href, env.srv.base + 'index.html');
  const sizes = {};
  for (const icon of m.icons) {
    assert.strictEqual(icon.type, 'image/png');
    const body = await (await page.request.get(new URL(icon.src, href).href)).body();
    const [w, h] = pngSize(body);
    assert.strictEqual(`${w}x${h}`, icon.sizes);
    sizes[icon.sizes] = true;
  }
  assert.deepStrictEqual(Object.keys(sizes).sort(), ['192x192', '512x512']);
  const fav = await page.evaluate(() => document.querySelector('link[rel=icon]').href);
  const favBody = await (await page.request.get(fav)).body();
  assert.deepStrictEqual(pngSize(favBody), [32, 32]);
  // The icons are the committed pictures of the art pipeline, as the build copied them.
  assert.ok(fs.readFileSync(path.join(root, 'src', 'backends', 'web', 'icons', 'zelvora-512.png')).equals(
    await (await page.request.get(new URL('icons/zelvora-512.png', href).href)).body()));
  await context.close();
});

test('offline: after a first visit, a reload with the network gone reaches the prompt', async () => {
  const context = await env.browser.newContext();
  const page = await context.newPage();
  await page.goto(env.srv.base + 'index.html');
  await waitPrompt(page);
  // The service worker has taken the page's files and controls the page.
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 10000 });
  const cache = await page.evaluate(async () => {
    const names = await caches.keys();
    const c = await caches.open(names[0]);
    return { names, urls: (await c.keys()).map(r => new URL(r.url).pathname) };
  });
  assert.strictEqual(cache.names.length, 1);
  assert.match(cache.names[0], /^zelvora-[0-9a-f]{16}$/);
  for (const f of ['/index.html', '/zelvora.js', '/zelvora.wasm', '/zelvora.data']) assert.ok(cache.urls.includes(f), f + ' is not kept');

  await context.setOffline(true);
  // The network is gone indeed: nothing outside the cache answers.
  assert.strictEqual(await page.evaluate(() => fetch('t/nothing.txt').then(() => 'answered', () => 'failed')), 'failed');
  await page.reload();
  await waitPrompt(page);
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.getElementById('screen').classList.contains('graphics'), null, { timeout: 10000 });
  await context.close();
});

test('offline: a lesson begun at the menu (&nointro=1) is kept for use without a network too', async () => {
  const context = await env.browser.newContext();
  const page = await context.newPage();
  const graphics = () =>
    page.waitForFunction(() => document.getElementById('screen').classList.contains('graphics'), null, { timeout: 20000 });
  await page.goto(env.srv.base + 'index.html?nointro=1');
  await graphics();
  assert.strictEqual(await page.evaluate(() => window.zelvoraPromptAt), undefined, 'a prompt came');
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 10000 });
  await context.setOffline(true);
  await page.reload();
  await graphics();
  await context.close();
});

test('in a frame that forbids a service worker (sandboxed without allow-same-origin) the page runs without the offline copy', async () => {
  // A site that frames the page in a sandbox, its server sending CORS (as many static hosts do),
  // so that the page's downloads are allowed there; the browser then refuses the page any
  // service worker, and says so by throwing.
  const context = await env.browser.newContext();
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', e => errors.push(e.message));
  await page.route('**/*', async route => {
    if (route.request().url().endsWith('/sandboxed.html')) {
      return route.fulfill({ contentType: 'text/html', body: '<!doctype html><iframe sandbox="allow-scripts" src="index.html" style="width:900px;height:600px"></iframe>' });
    }
    const r = await route.fetch();
    return route.fulfill({ response: r, headers: { ...r.headers(), 'access-control-allow-origin': '*' } });
  });
  await page.goto(env.srv.base + 'sandboxed.html');
  const frame = page.frames().find(f => f !== page.mainFrame());
  await frame.waitForFunction(() => window.zelvoraPromptAt !== undefined, null, { timeout: 20000 });
  assert.match(await frame.evaluate(() => { try { return String(navigator.serviceWorker); } catch (e) { return 'refused: ' + e.name; } }), /^refused: SecurityError$/);
  await frame.locator('#screen').click();
  await page.keyboard.press('Enter');
  await frame.waitForFunction(() => document.getElementById('screen').classList.contains('graphics'), null, { timeout: 20000 });
  assert.deepStrictEqual(errors, []);
  await context.close();
});

test('storage full: no offline copy is kept, and the page runs as before, on this visit and the next', async () => {
  const context = await env.browser.newContext();
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', e => errors.push(e.message));
  const cdp = await context.newCDPSession(page);
  await page.goto(env.srv.base + 'manifest.webmanifest');
  // Room for far less than the page's files: the worker's install cannot keep them.
  await cdp.send('Storage.overrideQuotaForOrigin', { origin: new URL(env.srv.base).origin, quotaSize: 20000 });
  await page.goto(env.srv.base + 'index.html');
  await waitPrompt(page);
  // The worker came and began its install (its cache is opened), and the browser dropped it
  // when the install failed.
  await page.waitForFunction(async () => (await caches.keys()).length === 1 && (await navigator.serviceWorker.getRegistrations()).length === 0,
    null, { timeout: 15000, polling: 200 });
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.getElementById('screen').classList.contains('graphics'), null, { timeout: 20000 });
  await page.reload();
  await waitPrompt(page);
  assert.strictEqual(await page.evaluate(() => navigator.serviceWorker.controller), null);
  assert.deepStrictEqual(errors, []);
  await context.close();
});

test('a new build replaces the old cache', async () => {
  const context = await env.browser.newContext();
  const page = await context.newPage();
  await page.goto(env.srv.base + 'index.html');
  await waitPrompt(page);
  await page.evaluate(() => navigator.serviceWorker.ready);
  const first = await page.evaluate(() => caches.keys());
  // The same files under another build's name: the worker the browser finds on the next visit.
  const sw = fs.readFileSync(path.join(dist, 'sw.js'), 'utf8');
  const next = sw.replace(/const VERSION = '[0-9a-f]+'/, "const VERSION = '00000000feedface'");
  assert.notStrictEqual(next, sw, 'no version in sw.js');
  env.srv.route('/sw.js', (req, res) => {
    res.writeHead(200, { 'Content-Type': 'text/javascript', 'Cache-Control': 'no-cache' });
    res.end(next);
  });
  try {
    await page.evaluate(() => navigator.serviceWorker.getRegistration().then(r => r.update()));
    await page.waitForFunction(() => caches.keys().then(k => k.length === 1 && k[0] === 'zelvora-00000000feedface'), null, { timeout: 15000, polling: 200 });
  } finally {
    env.srv.route('/sw.js', (req, res) => {
      res.writeHead(200, { 'Content-Type': 'text/javascript' });
      res.end(sw);
    });
  }
  assert.notDeepStrictEqual(first, ['zelvora-00000000feedface']);
  await context.close();
});

test('a slow link shows the share loaded, then the prompt', async () => {
  const context = await env.browser.newContext();
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  // About 5 s for the page's 0.8 MB.
  await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 20, downloadThroughput: 160000, uploadThroughput: 160000 });
  await page.goto(env.srv.base + 'index.html', { waitUntil: 'commit' });
  const seen = [];
  for (let t = 0; t < 200 && !(await page.evaluate(() => window.zelvoraPromptAt !== undefined)); t++) {
    const s = await page.evaluate(() => {
      const b = document.getElementById('load-bar');
      const box = document.getElementById('loading');
      return b && box && !box.hidden ? [b.value, document.getElementById('load-share').textContent] : null;
    });
    if (s) seen.push(s);
    await page.waitForTimeout(100);
  }
  await waitPrompt(page, 5000);
  const between = seen.filter(([v]) => v > 0.05 && v < 0.95);
  assert.ok(between.length >= 3, 'the bar showed ' + JSON.stringify(seen.slice(0, 40)));
  for (let i = 1; i < seen.length; i++) assert.ok(seen[i][0] >= seen[i - 1][0], 'the bar went back');
  for (const [v, text] of between) assert.strictEqual(text, Math.floor(v * 100) + '%');
  assert.strictEqual(await page.locator('#loading').isVisible(), false, 'the bar stays over the prompt');
  await context.close();
});

test('a failed load shows a box naming the file', async () => {
  for (const [file, status, want] of [
    ['zelvora.wasm', 404, "zelvora: cannot load 'zelvora.wasm': No such file or directory"],
    ['zelvora.wasm', 503, "zelvora: cannot load 'zelvora.wasm': HTTP 503 Service Unavailable"],
    ['zelvora.data', 404, "zelvora: cannot load 'zelvora.data': Not Found"],
  ]) {
    const context = await env.browser.newContext();
    const page = await context.newPage();
    await page.route('**/' + file, r => r.fulfill({ status, body: '' }));
    await page.goto(env.srv.base + 'index.html');
    const box = page.locator('#ended');
    await box.waitFor({ state: 'visible', timeout: 15000 });
    const text = await box.innerText();
    assert.ok(text.includes(want), `${file} ${status}: ${JSON.stringify(text)}`);
    assert.strictEqual(await page.locator('#loading').isVisible(), false);
    await context.close();
  }
});

test('a missing script, a script error and the end of a scripted run each show a box with the runner\'s words', async () => {
  env.srv.script('bad.script', 'press enter\nwiggle 3\n');
  env.srv.script('fine.script', 'press enter\nrelease enter\nwait 5\n');
  for (const [name, text] of [['absent.script', null], ['bad.script', 'press enter\nwiggle 3\n'], ['fine.script', 'press enter\nrelease enter\nwait 5\n']]) {
    const want = native(text, [], 't/' + name);
    const page = await env.browser.newPage();
    await page.goto(env.srv.base + 'index.html?script=t/' + name);
    const box = page.locator('#ended');
    await box.waitFor({ state: 'visible', timeout: 20000 });
    const shown = await box.innerText();
    assert.ok(shown.includes('t/' + name), `${name}: the box does not name the script: ${JSON.stringify(shown)}`);
    // The runner's own message, word for word (none after a normal end).
    const err = want.stderr.toString().trim();
    if (err) assert.ok(shown.includes(err), `${name}: ${JSON.stringify(shown)} lacks ${JSON.stringify(err)}`);
    assert.strictEqual(await page.evaluate(() => window.zelvoraExit), want.code);
    assert.strictEqual(await page.locator('#loading').isVisible(), false, name + ': the loading bar stays');
    await page.close();
  }
  // A script played in real time is not hidden behind the loading bar.
  {
    env.srv.script('slow.script', 'press enter\nrelease enter\nwait 700\n');
    const page = await env.browser.newPage();
    await page.goto(env.srv.base + 'index.html?script=t/slow.script&play=1');
    await page.waitForFunction(() => window.zelvoraFrameTimes && window.zelvoraFrameTimes().count > 10, null, { timeout: 20000 });
    assert.strictEqual(await page.locator('#loading').isVisible(), false, 'the loading bar over a played script');
    assert.strictEqual(await page.locator('#ended').isVisible(), false);
    await page.close();
  }
});

// --- Serving a class ------------------------------------------------------------------------

function get(host, port, file, headers = {}) {
  return new Promise((resolve, reject) => {
    const req = http.get({ host, port, path: '/' + file, headers }, res => {
      const parts = [];
      res.on('data', d => parts.push(d));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(parts) }));
    });
    req.on('error', reject);
    req.setTimeout(5000, () => req.destroy(new Error('no answer')));
  });
}

test('tools/web_serve.py serves every interface, gzip where accepted, and the page loads through it in at most 600 KiB', async () => {
  const child = spawn('/usr/bin/python3', [path.join(root, 'tools', 'web_serve.py'), dist, '0'], { stdio: ['ignore', 'pipe', 'pipe'] });
  try {
    let out = '';
    child.stdout.on('data', d => (out += d));
    for (let t = 0; t < 100 && !/\(install as an app/.test(out); t++) await new Promise(r => setTimeout(r, 50));
    const port = Number(/port (\d+) of every interface/.exec(out)[1]);
    assert.ok(port > 0, out);
    assert.match(out, new RegExp('http://localhost:' + port + '/'));
    // The English edition's address, to hand to a class that works in English.
    const english = new RegExp('the English edition: .*(http://localhost:' + port + '/\\?lang=en)').exec(out);
    assert.ok(english, out);
    // Every interface: also an address of the loopback range that a server bound to 127.0.0.1
    // alone does not answer.
    for (const host of ['127.0.0.1', '127.0.0.2']) {
      const r = await get(host, port, 'index.html');
      assert.strictEqual(r.status, 200, host);
      assert.ok(r.body.equals(fs.readFileSync(path.join(dist, 'index.html'))), host);
    }
    for (const file of ['zelvora.wasm', 'zelvora.data', 'zelvora.js', 'index.html']) {
      const plain = fs.readFileSync(path.join(dist, file));
      const z = await get('127.0.0.1', port, file, { 'Accept-Encoding': 'gzip, deflate, br' });
      assert.strictEqual(z.headers['content-encoding'], 'gzip', file);
      assert.ok(z.body.length < plain.length * 0.7, file + ' barely smaller');
      assert.ok(zlib.gunzipSync(z.body).equals(plain), file + ' unpacks to something else');
      const id = await get('127.0.0.1', port, file, { 'Accept-Encoding': 'identity' });
      assert.strictEqual(id.headers['content-encoding'], undefined, file);
      assert.ok(id.body.equals(plain), file);
    }
    assert.strictEqual((await get('127.0.0.1', port, 'zelvora.wasm')).headers['content-type'], 'application/wasm');
    assert.strictEqual((await get('127.0.0.1', port, 'manifest.webmanifest')).headers['content-type'], 'application/manifest+json');
    assert.strictEqual((await get('127.0.0.1', port, 'nothing-here.txt')).status, 404);

    // In the browser: the bytes that came over the wire until the prompt.
    const context = await env.browser.newContext();
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    await cdp.send('Network.enable');
    let wire = 0;
    cdp.on('Network.loadingFinished', e => (wire += e.encodedDataLength));
    await page.goto('http://127.0.0.1:' + port + '/index.html');
    await waitPrompt(page);
    await page.waitForTimeout(500);
    assert.ok(wire > 200 * 1024 && wire <= 600 * 1024, `the page came in ${(wire / 1024).toFixed(1)} KiB`);
    // The printed English address opens the English edition.
    await page.goto(english[1]);
    await waitPrompt(page);
    assert.strictEqual(await page.title(), 'zelvora: Gravitation');
    await context.close();
  } finally {
    child.kill();
  }
});

// A new build copied over the one a room was served, and an older one put back: what the
// browser fetches as the service worker does (asking the server whether its copy is current)
// is the file now on the disk, never the copy it holds nor the last build's gzip copy.
test('tools/web_serve.py: the browser gets the files on the disk after a build is copied over or put back', async () => {
  const folder = fs.mkdtempSync(path.join(require('node:os').tmpdir(), 'zelvora-room-'));
  fs.cpSync(dist, folder, { recursive: true, preserveTimestamps: true });
  const child = spawn('/usr/bin/python3', [path.join(root, 'tools', 'web_serve.py'), folder, '0'], { stdio: ['ignore', 'pipe', 'ignore'] });
  // Without the page's service worker, which answers the page's own files from its cache:
  // these fetches are the ones it makes to fill a new build's cache.
  const context = await env.browser.newContext({ serviceWorkers: 'block' });
  try {
    let out = '';
    child.stdout.on('data', d => (out += d));
    for (let t = 0; t < 100 && !/\(install as an app/.test(out); t++) await new Promise(r => setTimeout(r, 50));
    const port = Number(/port (\d+) of every interface/.exec(out)[1]);
    const page = await context.newPage();
    await page.goto('http://127.0.0.1:' + port + '/index.html');
    await waitPrompt(page);
    const fetched = async name => Buffer.from(await page.evaluate(async n => {
      const r = await fetch(n, { cache: 'no-cache' });
      return Array.from(new Uint8Array(await r.arrayBuffer()));
    }, name));
    const file = path.join(folder, 'zelvora.data');
    const built = fs.statSync(file).mtime;
    assert.ok((await fetched('zelvora.data')).equals(fs.readFileSync(file)));
    // A new zelvora.data copied over the folder, beside the last build's zelvora.data.gz.
    const newer = Buffer.concat([fs.readFileSync(file), Buffer.from('a newer build')]);
    fs.writeFileSync(file, newer);
    fs.utimesSync(file, built, new Date(built.getTime() + 60000));
    assert.ok((await fetched('zelvora.data')).equals(newer), 'the last build\'s gzip copy came');
    // The older build put back (as it was kept: its date, no gzip copies).
    const older = Buffer.concat([fs.readFileSync(path.join(dist, 'zelvora.data')), Buffer.from('the older build')]);
    fs.rmSync(file + '.gz');
    fs.writeFileSync(file, older);
    fs.utimesSync(file, built, new Date(built.getTime() - 3600000));
    assert.ok((await fetched('zelvora.data')).equals(older), 'the browser kept the newer build\'s copy');
  } finally {
    await context.close();
    child.kill();
    fs.rmSync(folder, { recursive: true, force: true });
  }
});
