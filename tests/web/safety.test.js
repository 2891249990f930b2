// A crafted link cannot make the page run a script from elsewhere, read a device or the
// standard input, or open a dialog: the page runs only plain relative paths of its own folder,
// and its program takes no --script but the one it fetched. Each refusal is a visible message
// naming what was refused, and the refused script is never even asked for.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const http = require('node:http');
const { serverAndBrowser } = require('./support.js');

// What a script from elsewhere would do if it ran: leave a picture behind.
const intruder = 'press enter\nrelease enter\nwait 3\nsnap pwned.pcx\n';
const harmless = 'press enter\nrelease enter\nwait 3\nsnap ok.pcx\n';

// A second origin that serves the intruder to anyone (it sends CORS), counting its requests.
let other;
const env = serverAndBrowser(test, async e => {
  e.srv.secret('x.script', intruder);
  other = { hits: 0 };
  other.server = http.createServer((req, res) => {
    other.hits++;
    res.writeHead(200, { 'Content-Type': 'text/plain', 'Access-Control-Allow-Origin': '*' });
    res.end(intruder);
  });
  await new Promise(r => other.server.listen(0, '127.0.0.1', r));
  other.base = 'http://127.0.0.1:' + other.server.address().port + '/';
  let secretHits = 0;
  e.srv.route('/secret/counted.script', (req, res) => {
    secretHits++;
    res.writeHead(200, { 'Content-Type': 'text/plain' });
    res.end(intruder);
  });
  e.secretHits = () => secretHits;
  e.srv.route('/app/t/away.script', (req, res) => {
    res.writeHead(302, { Location: other.base + 'x.script' });
    res.end();
  });
  e.srv.route('/app/t/up.script', (req, res) => {
    res.writeHead(302, { Location: '/secret/x.script' });
    res.end();
  });
  e.srv.route('/app/t/broken.script', (req, res) => {
    res.writeHead(500, { 'Content-Type': 'text/plain' });
    res.end('no');
  });
});
test.after(() => other.server.close());

// Opens the page (in /app/) with `address`, waits for the end; the exit code, the diagnostics,
// the files written, the dialogs it opened and the text of its box.
async function run(address, { timeout = 15000 } = {}) {
  const page = await env.browser.newPage();
  const dialogs = [];
  page.on('dialog', d => {
    dialogs.push(d.message());
    d.dismiss().catch(() => {});
  });
  await page.goto(env.srv.base + 'app/index.html' + address);
  await page.waitForFunction(() => window.zelvoraDone === true, null, { timeout, polling: 100 });
  const r = await page.evaluate(() => ({
    code: window.zelvoraExit,
    err: new TextDecoder('latin1').decode(window.zelvoraStderr),
    files: Object.keys(window.zelvoraFiles),
    box: document.getElementById('ended').hidden ? '' : document.getElementById('ended').innerText,
  }));
  await page.close();
  return { ...r, dialogs };
}

// A name as the program's messages quote it: its first 64 bytes, a backslash doubled, bytes
// outside printable ASCII as \xHH, and the whole length after a cut.
function quoted(name) {
  const b = Buffer.from(name, 'utf8');
  let q = '';
  for (const c of b.subarray(0, 64)) q += c === 0x5c ? '\\\\' : c >= 0x20 && c < 0x7f ? String.fromCharCode(c) : '\\x' + c.toString(16).padStart(2, '0');
  return b.length > 64 ? q + `... (${b.length} bytes)` : q;
}
const refusal = name =>
  `zelvora: cannot read the script '${quoted(name)}': the page runs only scripts of its own folder, named by a relative path\n`;

test('scripts from outside the page\'s folder or from another origin are refused, named, and never fetched', async () => {
  const names = [
    '../secret/counted.script',
    '/secret/counted.script',
    '%2e%2e/secret/counted.script',
    '..%2fsecret/counted.script',
    't/../../secret/counted.script',
    '\\secret\\counted.script',
    ' /secret/counted.script',
    () => '//' + other.base.slice(7) + 'x.script',
    () => other.base + 'x.script',
    () => 'HTTP' + other.base.slice(4) + 'x.script',
    'data:text/plain,' + encodeURIComponent(intruder),
    'javascript:alert(1)',
  ];
  for (const n of names) {
    const name = typeof n === 'function' ? n() : n;
    const r = await run('?script=' + encodeURIComponent(name));
    assert.strictEqual(r.code, 2, name + ': ' + r.err);
    assert.strictEqual(r.err, refusal(name));
    assert.deepStrictEqual(r.files, [], name + ': the script ran');
    assert.deepStrictEqual(r.dialogs, [], name + ': a dialog');
    assert.ok(r.box.includes(refusal(name).trim()), name + ': the page shows ' + JSON.stringify(r.box));
  }
  assert.strictEqual(env.secretHits(), 0, 'the page asked for a file outside its folder');
  assert.strictEqual(other.hits, 0, 'the page asked another origin');
});

test('plain relative paths inside the page\'s folder still run', async () => {
  env.srv.script('ok.script', harmless);
  env.srv.script('deeper/still/ok.script', harmless);
  for (const name of ['t/ok.script', './t/ok.script', 't/deeper/still/ok.script']) {
    const r = await run('?script=' + encodeURIComponent(name));
    assert.strictEqual(r.code, 0, name + ': ' + r.err);
    assert.deepStrictEqual(r.files, ['ok.pcx'], name);
  }
});

test('a script that cannot be fetched is named with the cause: the HTTP status, a refused request, a redirect out of the folder', async () => {
  const cases = [
    ['t/broken.script', /^zelvora: cannot read the script 't\/broken\.script': HTTP 500 Internal Server Error\n$/],
    ['t/away.script', /^zelvora: cannot read the script 't\/away\.script': the request failed \(.+\): the server cannot be reached, or it refused a request from this page\n$/],
    ['t/up.script', /^zelvora: cannot read the script 't\/up\.script': the request failed \(redirected out of the page's folder, to http:\/\/127\.0\.0\.1:\d+\/secret\/x\.script\)/],
  ];
  for (const [name, want] of cases) {
    const r = await run('?script=' + encodeURIComponent(name));
    assert.strictEqual(r.code, 2, name);
    assert.match(r.err, want);
    assert.deepStrictEqual(r.files, [], name + ': the script ran');
    assert.ok(r.box.includes(r.err.trim()), name + ': the page shows ' + JSON.stringify(r.box));
  }
  assert.strictEqual(other.hits, 0, 'a redirect reached another origin');
});

test('no argument makes the page read a device, another file or the standard input, or open a dialog', async () => {
  const address = "the page runs a script only from its address: index.html?script=NAME";
  const cases = [
    [['--script', '/dev/urandom'], address],
    [['--script', '/dev/zero'], address],
    [['--script', '/dev/tty'], address],
    [['--script', '/dev/stdin'], address],
    [['--script', '-'], address],
    [['--script=/dev/tty1'], address],
    [['--headless'], address],
    [['--record', 'x.script'], '--record needs the desktop window; the page cannot write a recording'],
  ];
  for (const [args, why] of cases) {
    const t0 = Date.now();
    const r = await run('?' + args.map(a => 'arg=' + encodeURIComponent(a)).join('&'));
    assert.strictEqual(r.code, 2, args.join(' ') + ': ' + r.err);
    assert.strictEqual(r.err, 'zelvora: ' + why + '\n');
    assert.deepStrictEqual(r.dialogs, [], args.join(' ') + ': a dialog');
    assert.ok(Date.now() - t0 < 10000, args.join(' ') + ' took ' + (Date.now() - t0) + ' ms');
  }
  // With a script of its own, the page refuses any other one.
  env.srv.script('ok.script', harmless);
  for (const dev of ['/dev/urandom', '/dev/tty', 'data/data.vo']) {
    const r = await run('?script=t/ok.script&arg=--script&arg=' + encodeURIComponent(dev));
    assert.strictEqual(r.code, 2, dev);
    assert.strictEqual(r.err, `zelvora: the page runs only the script of its address ('t/ok.script'); --script '${dev}' is refused\n`);
    assert.deepStrictEqual(r.dialogs, []);
    assert.deepStrictEqual(r.files, []);
  }
});
