// Shared by the Chromium tests: a static server for web/dist on 127.0.0.1, the system chromium
// driven by playwright-core, and the native headless runner whose output the page must match.
'use strict';
const { chromium } = require('playwright-core');
const { execFileSync, spawnSync } = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');

const root = path.resolve(__dirname, '..', '..');
const dist = path.join(root, 'web', 'dist');

function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    const r = spawnSync('sh', ['-c', 'command -v ' + name], { encoding: 'utf8' });
    if (r.status === 0 && r.stdout.trim()) return r.stdout.trim();
  }
  throw new Error('no chromium on PATH (apt-get install chromium)');
}

function nativePath() {
  const p = process.env.ZELVORA_NATIVE || path.join(root, 'build-web-native', 'src', 'zelvora');
  if (!fs.existsSync(p)) throw new Error('no native zelvora at ' + p + ' (tools/web.sh test builds it)');
  return p;
}

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.txt': 'text/plain',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
};

// Serves web/dist at / and again at /app/, and under /t/ (and /app/t/) the scripts a test writes
// into `scripts`; /secret/ serves files that lie outside the page's folder, `route` answers
// an address with a handler of the test's own and `mount` serves a folder of the test's own
// under a prefix. Every response is logged with its size so that tests can add up what a page
// loaded.
async function serve() {
  const scripts = fs.mkdtempSync(path.join(os.tmpdir(), 'zelvora-web-'));
  const secrets = fs.mkdtempSync(path.join(os.tmpdir(), 'zelvora-secret-'));
  const routes = new Map();
  const mounts = []; // [prefix, folder], the longest prefix first
  const under = (folder, rel) => {
    const f = path.join(folder, path.normalize('/' + rel));
    return f.startsWith(folder + path.sep) ? f : '';
  };
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://x');
    if (routes.has(url.pathname)) return routes.get(url.pathname)(req, res);
    let file;
    let p = url.pathname;
    const mount = mounts.find(([prefix]) => p.startsWith(prefix));
    if (mount) {
      const rel = decodeURIComponent(p.slice(mount[0].length));
      file = under(mount[1], rel === '' || rel.endsWith('/') ? rel + 'index.html' : rel);
    }
    else if (p.startsWith('/secret/')) file = under(secrets, p.slice(8));
    else {
      if (p.startsWith('/app/')) p = p.slice(4);
      if (p.startsWith('/t/')) file = under(scripts, decodeURIComponent(p.slice(3)));
      else file = under(dist, p === '/' ? 'index.html' : p);
    }
    fs.readFile(file || '/nonexistent', (err, body) => {
      if (err) {
        res.writeHead(404);
        res.end();
        return;
      }
      res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
      res.end(body);
    });
  });
  await new Promise(r => server.listen(0, '127.0.0.1', r));
  const base = 'http://127.0.0.1:' + server.address().port + '/';
  return {
    base,
    scripts,
    // Puts a script where the page can fetch it as t/NAME (NAME may name folders).
    script(name, text) {
      const f = path.join(scripts, name);
      fs.mkdirSync(path.dirname(f), { recursive: true });
      fs.writeFileSync(f, text);
      return 't/' + name;
    },
    // Puts a file outside the page's folder, at /secret/NAME.
    secret(name, text) {
      fs.writeFileSync(path.join(secrets, name), text);
      return '/secret/' + name;
    },
    route(pathname, handler) {
      routes.set(pathname, handler);
    },
    // Serves `folder` at addresses starting with `prefix` ("/name/"), a folder's address by its
    // index.html.
    mount(prefix, folder) {
      mounts.push([prefix, folder]);
      mounts.sort((a, b) => b[0].length - a[0].length);
    },
    close() {
      server.close();
      fs.rmSync(scripts, { recursive: true, force: true });
      fs.rmSync(secrets, { recursive: true, force: true });
    },
  };
}

function launchOptions() {
  const args = [
    '--disable-gpu',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    '--no-first-run',
  ];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return { executablePath: chromiumPath(), args };
}

async function launch() {
  return chromium.launch(launchOptions());
}

// The native headless runner on `text`, read from `name` (the path the page fetches the script
// by, so that messages naming it agree; `text` null: no such file): exit code, standard output
// and error, and every file it wrote into its (otherwise empty) working folder.
function native(text, args = [], name = 't/input.script') {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zelvora-native-'));
  try {
    fs.mkdirSync(path.join(dir, path.dirname(name)), { recursive: true });
    if (text !== null) fs.writeFileSync(path.join(dir, name), text);
    const r = spawnSync(nativePath(), ['--headless', '--script', name, ...args], {
      cwd: dir,
      maxBuffer: 1 << 26,
    });
    const files = {};
    for (const f of fs.readdirSync(dir, { withFileTypes: true })) {
      if (f.isFile()) files[f.name] = fs.readFileSync(path.join(dir, f.name));
    }
    return { code: r.status, stdout: r.stdout, stderr: r.stderr, files, folder: dir };
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// The page's scripted runner on the same text: navigates to index.html?script=..., waits for
// the end of the run and collects what the page reports.
async function scripted(page, srv, name, text, args = [], { play = false, timeout = 120000 } = {}) {
  const rel = srv.script(name, text);
  const query = '?script=' + encodeURIComponent(rel) + args.map(a => '&arg=' + encodeURIComponent(a)).join('') +
    (play ? '&play=1' : '');
  await page.goto(srv.base + 'index.html' + query);
  await page.waitForFunction(() => window.zelvoraDone === true, null, { timeout, polling: 100 });
  return page.evaluate(() => {
    const files = {};
    for (const [k, v] of Object.entries(window.zelvoraFiles)) files[k] = Array.from(v);
    return {
      code: window.zelvoraExit,
      stdout: Array.from(window.zelvoraStdout || []),
      stderr: Array.from(window.zelvoraStderr || []),
      files,
    };
  }).then(r => {
    const files = {};
    for (const [k, v] of Object.entries(r.files)) files[k] = Buffer.from(v);
    return { code: r.code, stdout: Buffer.from(r.stdout), stderr: Buffer.from(r.stderr), files };
  });
}

// A 256-colour PCX as the program writes it (every pixel a byte, or 0xC1 then a byte of 0xC0 or
// more), read independently of the program: 640x400 indices and the 256 colours, 8 bits each.
function readPcx(buf) {
  const w = buf.readUInt16LE(8) - buf.readUInt16LE(4) + 1;
  const h = buf.readUInt16LE(10) - buf.readUInt16LE(6) + 1;
  const px = new Uint8Array(w * h);
  let i = 128,
    o = 0;
  while (o < px.length && i < buf.length) {
    const b = buf[i++];
    if ((b & 0xc0) === 0xc0) {
      const n = b & 0x3f,
        v = buf[i++];
      for (let k = 0; k < n && o < px.length; k++) px[o++] = v;
    } else px[o++] = b;
  }
  const pal = buf.subarray(buf.length - 768);
  return { w, h, px, pal, rgb: (x, y) => { const c = px[y * w + x]; return [pal[3 * c], pal[3 * c + 1], pal[3 * c + 2]]; } };
}

// A PNG read by Pillow (Debian's python3-pil), not by the browser that wrote it: its size and RGB.
function readPng(buf) {
  const r = spawnSync('/usr/bin/python3', ['-c',
    'import sys\nfrom PIL import Image\nim = Image.open(sys.stdin.buffer)\n' +
    'sys.stdout.buffer.write(b"%d %d %s\\n" % (im.size[0], im.size[1], im.mode.encode()))\n' +
    'sys.stdout.buffer.write(im.convert("RGB").tobytes())'], { input: buf, maxBuffer: 1 << 26 });
  if (r.status !== 0) throw new Error('Pillow cannot read the PNG: ' + r.stderr);
  const nl = r.stdout.indexOf(10);
  const [w, h, mode] = r.stdout.subarray(0, nl).toString().split(' ');
  return { w: Number(w), h: Number(h), mode, rgb: r.stdout.subarray(nl + 1) };
}

// The page's program runs in this folder of its file system.
const pageFolder = '/home/web_user';

// The page server and the browser for one file's tests (`test` is node:test): started before
// its first test (then `started(env)`, if given, in the same hook) and closed after its last;
// `srv` and `browser` are set from the first test on.
function serverAndBrowser(test, started) {
  const env = {};
  test.before(async () => {
    env.srv = await serve();
    env.browser = await launch();
    if (started) await started(env);
  });
  test.after(async () => {
    await env.browser.close();
    env.srv.close();
  });
  return env;
}

module.exports = { pageFolder, root, dist, serve, launch, launchOptions, native, scripted, readPcx, readPng, execFileSync, serverAndBrowser };
