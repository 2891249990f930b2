// The SCORM 1.2 packages (web/dist/zelvora-scorm12.zip, and zelvora-scorm12-en.zip, the English
// edition's course) in a learning platform: their manifests read
// by Python's zip and XML readers against the rules of a SCORM 1.2 package, and the page, unzipped
// into a folder of its own and framed by a platform's player (tests/web/lms/host.html) that
// offers a real SCORM 1.2 run-time (scorm-again's Scorm12API, its commits posted to the test's
// server as to a platform's). The marks the platform receives are those the native headless
// runner shows for the same script, read from its frames: the verdict words' colours under each
// question and the results line's colour.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { spawnSync } = require('node:child_process');
const { dist, root, native, readPcx, serverAndBrowser } = require('./support.js');

const zipFile = path.join(dist, 'zelvora-scorm12.zip');
const zipFileEn = path.join(dist, 'zelvora-scorm12-en.zip'); // the English edition's
const python = '/usr/bin/python3';

// The page's notice that the platform is not taking the marks, in each edition, as the
// translation table (docs/english.md) writes it.
function unsentWords() {
  const text = fs.readFileSync(path.join(root, 'docs', 'english.md'), 'utf8');
  const m = /^\| shell\.lms\.unsent \| `(".*")` \| `(".*")` \|$/m.exec(text);
  assert.ok(m, 'docs/english.md has no row shell.lms.unsent');
  return { ms: JSON.parse(m[1]), en: JSON.parse(m[2]) };
}
// What the page says under the picture (its notice, '' while hidden).
const noticeOf = frame => frame.evaluate(() => (document.getElementById('notice').hidden ? '' : document.getElementById('notice').innerText.trim()));
const kCp = '{http://www.imsproject.org/xsd/imscp_rootv1p1p2}';
const kAdlcp = '{http://www.adlnet.org/xsd/adlcp_rootv1p2}';

// ---------------------------------------------------------------------------------------------
// The package, read by Python's zipfile and its XML parser (expat): what a platform's importer
// reads.
function readPackage(zip) {
  const r = spawnSync(python, ['-c', `
import json, sys, zipfile
import xml.etree.ElementTree as ET
z = zipfile.ZipFile(sys.argv[1])
out = {"entries": [{"name": i.filename, "dir": i.is_dir(), "date": list(i.date_time),
                    "mode": i.external_attr >> 16} for i in z.infolist()]}
try:
    root = ET.fromstring(z.read("imsmanifest.xml"))
except KeyError:
    out["error"] = "no imsmanifest.xml at the root"
except ET.ParseError as e:
    out["error"] = "not well-formed: %s" % e
else:
    def el(e):
        return {"tag": e.tag, "attrib": dict(e.attrib), "text": (e.text or "").strip(),
                "children": [el(c) for c in e]}
    out["manifest"] = el(root)
json.dump(out, sys.stdout)
`, zip], { encoding: 'utf8', maxBuffer: 1 << 24 });
  if (r.status !== 0) throw new Error('python cannot read ' + zip + ': ' + r.stderr);
  return JSON.parse(r.stdout);
}

// Everything a SCORM 1.2 content package must be for a platform to take it as one SCO; the
// problems found, none for a good package.
function packageProblems(pkg) {
  const problems = [];
  if (pkg.error) return [pkg.error];
  const m = pkg.manifest;
  const kids = (e, tag) => e.children.filter(c => c.tag === tag);
  const one = (e, tag, what) => {
    const k = kids(e, tag);
    if (k.length !== 1) problems.push(what + ': ' + k.length + ' found, one expected');
    return k[0];
  };
  if (m.tag !== kCp + 'manifest') problems.push('the root is ' + m.tag + ', not an IMS content package manifest');
  if (!m.attrib.identifier) problems.push('the manifest has no identifier');
  const meta = one(m, kCp + 'metadata', 'metadata');
  if (meta) {
    const schema = one(meta, kCp + 'schema', 'metadata/schema');
    const version = one(meta, kCp + 'schemaversion', 'metadata/schemaversion');
    if (schema && schema.text !== 'ADL SCORM') problems.push('schema is "' + schema.text + '"');
    if (version && version.text !== '1.2') problems.push('schemaversion is "' + version.text + '"');
  }
  const ids = [];
  const walk = e => {
    if (e.attrib.identifier) ids.push(e.attrib.identifier);
    e.children.forEach(walk);
  };
  walk(m);
  if (new Set(ids).size !== ids.length) problems.push('identifiers repeat: ' + ids.join(' '));

  const orgs = one(m, kCp + 'organizations', 'organizations');
  const resources = one(m, kCp + 'resources', 'resources');
  if (!orgs || !resources) return problems;
  const org = one(orgs, kCp + 'organization', 'organization');
  if (org && orgs.attrib.default !== org.attrib.identifier) problems.push('the default organization is not the one there is');
  const res = kids(resources, kCp + 'resource');
  const byId = new Map(res.map(r => [r.attrib.identifier, r]));
  const items = org ? kids(org, kCp + 'item') : [];
  if (items.length !== 1) problems.push(items.length + ' items, one expected');
  for (const item of items) {
    if (!kids(item, kCp + 'title').length) problems.push('item ' + item.attrib.identifier + ' has no title');
    if (!byId.has(item.attrib.identifierref)) problems.push('item ' + item.attrib.identifier + ' names no resource');
  }
  const names = pkg.entries.filter(e => !e.dir).map(e => e.name);
  const inZip = new Set(names);
  const listed = new Set();
  for (const r of res) {
    if (r.attrib[kAdlcp + 'scormtype'] !== 'sco') problems.push('resource ' + r.attrib.identifier + ' is not adlcp:scormtype="sco"');
    if (r.attrib.type !== 'webcontent') problems.push('resource ' + r.attrib.identifier + ' is of type ' + r.attrib.type);
    // A launch may carry a query for the page (SCORM 1.2 passes it on); its file must be there.
    if (!inZip.has(String(r.attrib.href).split('?')[0])) problems.push('the launch ' + r.attrib.href + ' is not in the zip');
    for (const f of kids(r, kCp + 'file')) {
      listed.add(f.attrib.href);
      if (!inZip.has(f.attrib.href)) problems.push(f.attrib.href + ' is listed but not in the zip');
    }
  }
  for (const n of names) {
    if (/^\/|\\|(^|\/)\.\.(\/|$)/.test(n)) problems.push('the zip holds a path that is not plainly relative: ' + n);
    if (n !== 'imsmanifest.xml' && !listed.has(n)) problems.push(n + ' is in the zip but listed by no resource');
  }
  return problems;
}

// The package's launch: its resource's href.
function launchOf(pkg) {
  const resources = pkg.manifest.children.find(c => c.tag === kCp + 'resources');
  return resources.children[0].attrib.href;
}

// The course's title, as a platform lists it: the organization's.
function titleOf(pkg) {
  const orgs = pkg.manifest.children.find(c => c.tag === kCp + 'organizations');
  return orgs.children[0].children.find(c => c.tag === kCp + 'title').text;
}

// Packs `files` of `folder` with the tool of the build.
function pack(folder, out, files) {
  const r = spawnSync(python, [path.join(root, 'tools', 'web_scorm.py'), folder, out, ...files], { encoding: 'utf8' });
  assert.strictEqual(r.status, 0, r.stderr);
}

test('the package is a SCORM 1.2 content package of one SCO that launches the page', () => {
  const pkg = readPackage(zipFile);
  assert.deepStrictEqual(packageProblems(pkg), []);
  assert.strictEqual(launchOf(pkg), 'index.html');
  // Every file is the page's own, as the build made it.
  for (const e of pkg.entries) {
    if (e.name === 'imsmanifest.xml') continue;
    const inDist = path.join(dist, e.name);
    assert.ok(fs.existsSync(inDist), e.name + ' is no file of the page');
  }
  const names = pkg.entries.map(e => e.name);
  for (const f of ['index.html', 'zelvora.js', 'zelvora.wasm', 'zelvora.data']) assert.ok(names.includes(f), f + ' missing');
  assert.ok(!names.some(n => n.endsWith('.gz') || n.endsWith('.zip')), 'copies that are no part of the page');
  assert.deepStrictEqual(names, [...names].sort(), 'entries in sorted order');
});

test('the English package: the same page, its own course, titled in English, launching the English edition', () => {
  const ms = readPackage(zipFile),
    en = readPackage(zipFileEn);
  assert.deepStrictEqual(packageProblems(en), []);
  assert.strictEqual(launchOf(en), 'index.html?lang=en');
  assert.strictEqual(titleOf(en), 'zelvora: Gravitation');
  assert.strictEqual(titleOf(ms), 'zelvora: Graviti');
  assert.notStrictEqual(en.manifest.attrib.identifier, ms.manifest.attrib.identifier, 'two courses, one identifier');
  // The same files, byte for byte, but for the manifest.
  const names = p => p.entries.map(e => e.name).filter(n => n !== 'imsmanifest.xml');
  assert.deepStrictEqual(names(en), names(ms));
  const r = spawnSync(python, ['-c', `
import sys, zipfile
a, b = zipfile.ZipFile(sys.argv[1]), zipfile.ZipFile(sys.argv[2])
print(" ".join(n for n in a.namelist() if n != "imsmanifest.xml" and a.read(n) != b.read(n)))
`, zipFile, zipFileEn], { encoding: 'utf8' });
  assert.strictEqual(r.status, 0, r.stderr);
  assert.strictEqual(r.stdout.trim(), '', 'files that differ between the packages');
  // And an edition the tool does not know is refused.
  const bad = spawnSync(python, [path.join(root, 'tools', 'web_scorm.py'), '--lang', 'xx', dist, path.join(os.tmpdir(), 'x.zip'), 'index.html'], { encoding: 'utf8' });
  assert.strictEqual(bad.status, 2);
  assert.match(bad.stderr, /bad value 'xx' for --lang \(ms or en\)/);
});

test('the check finds what a broken package lacks', () => {
  // A zip without one of the files its manifest lists, with a file no resource lists, and one
  // whose manifest is not well-formed.
  const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'zelvora-scorm-'));
  try {
    const broken = path.join(tmp, 'broken.zip'),
      bad = path.join(tmp, 'bad.zip');
    const r = spawnSync(python, ['-c', `
import sys, zipfile
src = zipfile.ZipFile(sys.argv[1])
# Read before the copy below, which rewrites the entries' offsets as it writes them.
manifest = src.read("imsmanifest.xml")
with zipfile.ZipFile(sys.argv[2], "w") as z:
    for i in src.infolist():
        if i.filename != "zelvora.wasm":
            z.writestr(i, src.read(i))
    z.writestr("extra.txt", b"x")
with zipfile.ZipFile(sys.argv[3], "w") as z:
    z.writestr("imsmanifest.xml", manifest[:-20])
`, zipFile, broken, bad], { encoding: 'utf8' });
    assert.strictEqual(r.status, 0, r.stderr);
    assert.deepStrictEqual(packageProblems(readPackage(broken)).sort(), [
      'extra.txt is in the zip but listed by no resource',
      'zelvora.wasm is listed but not in the zip',
    ]);
    assert.match(packageProblems(readPackage(bad))[0], /^not well-formed/);
  } finally {
    fs.rmSync(tmp, { recursive: true, force: true });
  }
});

test('a file named as the package\'s manifest, or a package written over a file it packs, is refused', () => {
  // The manifest is the tool's own: a folder's imsmanifest.xml among the files would take its
  // place in the zip; a package written as one of its own files would replace the page in
  // the folder by the zip.
  const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'zelvora-scorm-'));
  try {
    const page = path.join(tmp, 'page');
    fs.mkdirSync(path.join(page, 'en'), { recursive: true });
    const files = { 'index.html': '<!doctype html><title>page</title>', 'imsmanifest.xml': '<not-a-manifest/>', 'en/data.vo': 'pictures' };
    for (const [f, text] of Object.entries(files)) fs.writeFileSync(path.join(page, f), text);
    for (const [out, names, said] of [
      [path.join(tmp, 'a.zip'), ['index.html', 'imsmanifest.xml'], /imsmanifest\.xml is the package's own manifest/],
      [path.join(page, 'index.html'), ['index.html', 'en/data.vo'], /would be written over .*index\.html, one of the files it packs/],
      [path.join(page, 'en', '..', 'en', 'data.vo'), ['index.html', 'en/data.vo'], /would be written over .*data\.vo, one of the files it packs/],
    ]) {
      const r = spawnSync(python, [path.join(root, 'tools', 'web_scorm.py'), page, out, ...names], { encoding: 'utf8' });
      assert.strictEqual(r.status, 2, out + ': ' + r.stderr);
      assert.match(r.stderr, said);
      assert.ok(!fs.existsSync(path.join(tmp, 'a.zip')), 'a package was written');
      for (const [f, text] of Object.entries(files)) assert.strictEqual(fs.readFileSync(path.join(page, f), 'utf8'), text, f + ' changed');
    }
  } finally {
    fs.rmSync(tmp, { recursive: true, force: true });
  }
});

test('the package is the same bytes whatever the files\' dates', () => {
  const pkg = readPackage(zipFile);
  const files = pkg.entries.map(e => e.name).filter(n => n !== 'imsmanifest.xml');
  assert.ok(pkg.entries.every(e => e.date.join() === pkg.entries[0].date.join()), 'one date for every entry');
  const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'zelvora-scorm-'));
  try {
    for (const f of files) {
      fs.mkdirSync(path.dirname(path.join(tmp, 'page', f)), { recursive: true });
      fs.copyFileSync(path.join(dist, f), path.join(tmp, 'page', f));
      fs.utimesSync(path.join(tmp, 'page', f), 1234567890, 1234567890);
    }
    // Given in another order: the tool sorts.
    pack(path.join(tmp, 'page'), path.join(tmp, 'again.zip'), [...files].reverse());
    assert.ok(fs.readFileSync(path.join(tmp, 'again.zip')).equals(fs.readFileSync(zipFile)), 'a second packing differs');
  } finally {
    fs.rmSync(tmp, { recursive: true, force: true });
  }
});

// ---------------------------------------------------------------------------------------------
// A learner's script: two quiz runs, each answered by holding the button on one ball, so that
// every question is answered by that ball as soon as its answers are out; snaps every 40 frames
// while each run goes on; back to the menu, and out through the exit dialog.
const click = (x, y) => `move ${x} ${y}\ndown left\nwait 1\nup left\nwait 1\n`;
function quizRun(prefix, ballY) {
  let s = click(62, 227) + `move 170 ${ballY}\nwait 130\ndown left\n`;
  for (let i = 0; i < 55; i++) s += `wait 40\nsnap ${prefix}${String(i).padStart(4, '0')}.pcx\n`;
  return s + 'up left\nwait 1\n' + click(560, 386) + 'move 630 60\nwait 200\n';
}
const quizScript =
  'press enter\nrelease enter\nwait 1000\n' + quizRun('a', 240) + quizRun('b', 270) +
  click(600, 385) + 'wait 60\nmove 427 216\nwait 1\ndown left\nwait 1\nup left\nwait 200\n';

// What the frames of one run show: the verdict word beside the chosen ball after each answer
// ("betul" in colour 239, "salah" in 174, at x 120 on the answer's line), and the results line
// at (160, 115) in 239 for a pass, 174 for a fail. The mark is the right answers' share.
function shownRun(files, prefix) {
  const snaps = Object.keys(files).filter(n => n.startsWith(prefix) && n.endsWith('.pcx')).sort();
  const verdicts = [];
  let last = null,
    results = null;
  for (const n of snaps) {
    const p = readPcx(files[n]);
    let right = 0,
      wrong = 0,
      pass = 0,
      fail = 0;
    for (let y = 170; y < 285; y++)
      for (let x = 118; x < 153; x++) {
        const c = p.px[y * p.w + x];
        if (c === 239) ++right;
        if (c === 174) ++wrong;
      }
    for (let y = 115; y < 120; y++)
      for (let x = 160; x < 300; x++) {
        const c = p.px[y * p.w + x];
        if (c === 239) ++pass;
        if (c === 174) ++fail;
      }
    const now = right ? 'betul' : wrong ? 'salah' : null;
    if (now && now !== last) verdicts.push(now);
    last = now;
    if (pass || fail) results = pass > fail;
  }
  assert.strictEqual(verdicts.length, 5, prefix + ': the frames show ' + verdicts.length + ' verdicts');
  assert.notStrictEqual(results, null, prefix + ': the frames show no results');
  return { percent: (verdicts.filter(v => v === 'betul').length * 100) / 5, passed: results };
}

const references = {};
function nativeQuiz(lang = 'ms') {
  if (!references[lang]) {
    const r = native(quizScript, lang === 'ms' ? [] : ['--lang', lang], 't/quiz.script');
    assert.strictEqual(r.code, 0, r.stderr.toString());
    references[lang] = { ...r, runs: [shownRun(r.files, 'a'), shownRun(r.files, 'b')] };
  }
  return references[lang];
}

// ---------------------------------------------------------------------------------------------
// The platform: the player at /lms/host.html, its run-time at /lms/runtime/, the package
// unzipped at /lms/pkg/ (the scripts the page runs put beside it, in t/), and the platform's
// server at /lms/commit, which keeps every commit and answers as `commitAnswer` says.
const state = { commits: [], commitFails: false, pkg: '', pkgEn: '' };
const env = serverAndBrowser(test, async e => {
  // The English package beside it, at /lms/pkg-en/.
  for (const [key, zip, at] of [['pkg', zipFile, '/lms/pkg/'], ['pkgEn', zipFileEn, '/lms/pkg-en/']]) {
    state[key] = fs.mkdtempSync(path.join(os.tmpdir(), 'zelvora-lms-'));
    const r = spawnSync(python, ['-m', 'zipfile', '-e', zip, state[key]], { encoding: 'utf8' });
    assert.strictEqual(r.status, 0, r.stderr);
    fs.mkdirSync(path.join(state[key], 't'));
    fs.writeFileSync(path.join(state[key], 't', 'quiz.script'), quizScript);
    fs.writeFileSync(path.join(state[key], 't', 'end.script'), 'press enter\nrelease enter\nwait 20\n');
    e.srv.mount(at, state[key]);
  }
  e.srv.mount('/lms/runtime/', path.join(__dirname, 'node_modules', 'scorm-again', 'dist'));
  e.srv.mount('/lms/', path.join(__dirname, 'lms'));
  e.srv.route('/lms/commit', (req, res) => {
    let body = '';
    req.on('data', d => (body += d));
    req.on('end', () => {
      state.commits.push(JSON.parse(body));
      if (state.commitFails) {
        res.writeHead(500);
        res.end();
        return;
      }
      res.writeHead(200, { 'Content-Type': 'application/json' });
      res.end('{"result": true, "errorCode": 0}');
    });
  });
});
test.after(() => {
  for (const dir of [state.pkg, state.pkgEn]) if (dir) fs.rmSync(dir, { recursive: true, force: true });
});

// A new tab with the player (or, with `direct`, the page alone); the page's console messages
// and errors are kept.
async function open(query, { direct = false, noStorage = false } = {}) {
  state.commits = [];
  const context = await env.browser.newContext({ viewport: { width: 1100, height: 760 } });
  if (noStorage) {
    await context.addInitScript(() => {
      Object.defineProperty(window, 'sessionStorage', {
        get() {
          throw new DOMException('Access is denied for this document.', 'SecurityError');
        },
      });
    });
  }
  const page = await context.newPage();
  const seen = { console: [], errors: [] };
  page.on('console', m => {
    if (/\/lms\/pkg(-en)?\//.test(m.location().url)) seen.console.push({ type: m.type(), text: m.text() });
  });
  page.on('pageerror', e => seen.errors.push(e.message));
  context.on('page', p => p.on('pageerror', e => seen.errors.push(e.message)));
  // The player's own origin is the page's unless the query names another (&player=BASE).
  const player = new URLSearchParams(query).get('player') || env.srv.base;
  await page.goto(direct ? env.srv.base + 'lms/pkg/index.html?' + query : player + 'lms/host.html?' + query);
  return { page, context, seen };
}

const sco = page => page.frames().find(f => /\/lms\/pkg(-en)?\/index\.html/.test(f.url()));
async function frameOf(page) {
  for (let i = 0; i < 200; i++) {
    const f = sco(page);
    if (f) return f;
    await new Promise(r => setTimeout(r, 50));
  }
  throw new Error('the player framed no page');
}

const calls = page => page.evaluate(() => window.lmsCalls);
// The calls that change what the platform holds, as name(args).
const changes = list =>
  list.filter(c => /^LMS(Initialize|SetValue|Commit|Finish)$/.test(c.name)).map(c => c.name + '(' + c.args.map(a => JSON.stringify(a)).join(', ') + ')');

async function runScript(page, frame) {
  await frame.waitForFunction(() => window.zelvoraDone === true, null, { timeout: 180000, polling: 200 });
  return frame.evaluate(() => ({
    code: window.zelvoraExit,
    stdout: Array.from(window.zelvoraStdout || []),
    lms: window.zelvoraLms,
  }));
}

const scriptQuery = 'pkg/index.html?script=' + encodeURIComponent('t/quiz.script');
const timespan = /^(\d{4}):(\d{2}):(\d{2})\.(\d{2})$/;
const seconds = t => {
  const m = timespan.exec(t);
  return m ? Number(m[1]) * 3600 + Number(m[2]) * 60 + Number(m[3]) + Number(m[4]) / 100 : NaN;
};

test('a scripted quiz in the platform reports the marks and verdicts the headless runner shows', async () => {
  const want = nativeQuiz();
  // The script is meant to give one run that fails and one that passes.
  assert.deepStrictEqual(want.runs.map(r => r.passed), [false, true], JSON.stringify(want.runs));
  for (const r of want.runs) assert.strictEqual(r.passed, r.percent >= 40, 'pass from 40 %: ' + JSON.stringify(r));

  const { page, context, seen } = await open('api=scorm-again&sco=' + encodeURIComponent(scriptQuery));
  const got = await runScript(page, await frameOf(page));
  assert.strictEqual(got.code, 0);
  assert.ok(Buffer.from(got.stdout).equals(want.stdout), 'the run differs from the native runner\'s');
  await page.waitForFunction(() => window.lmsCalls.some(c => c.name === 'LMSFinish'));
  const list = await calls(page);
  const done = changes(list);
  const time = list.find(c => c.name === 'LMSSetValue' && c.args[0] === 'cmi.core.session_time');
  assert.ok(time && timespan.test(time.args[1]), 'session time ' + (time && time.args[1]));
  const expected = ['LMSInitialize("")', 'LMSSetValue("cmi.core.lesson_status", "incomplete")'];
  for (const r of want.runs) {
    expected.push(
      `LMSSetValue("cmi.core.score.raw", "${r.percent}")`,
      'LMSSetValue("cmi.core.score.min", "0")',
      'LMSSetValue("cmi.core.score.max", "100")',
      `LMSSetValue("cmi.core.lesson_status", "${r.passed ? 'passed' : 'failed'}")`,
      'LMSCommit("")',
    );
  }
  expected.push(`LMSSetValue("cmi.core.session_time", "${time.args[1]}")`, 'LMSSetValue("cmi.core.exit", "")', 'LMSFinish("")');
  assert.deepStrictEqual(done, expected);
  for (const c of list.filter(c => /^LMS(Initialize|SetValue|Commit|Finish)$/.test(c.name))) {
    assert.deepStrictEqual([c.result, c.error], ['true', '0'], c.name + ' ' + c.args.join(' '));
  }
  // The platform holds the last run's mark, and its server received each run's commit and the
  // session's end.
  const held = await page.evaluate(() => window.lmsState());
  const last = want.runs[1];
  assert.strictEqual(held.raw, String(last.percent));
  assert.strictEqual(held.lesson_status, 'passed');
  for (let i = 0; i < 50 && state.commits.length < 3; i++) await new Promise(r => setTimeout(r, 100));
  const core = state.commits.map(c => c.cmi.core);
  assert.deepStrictEqual(core.slice(0, 2).map(c => [c.score.raw, c.lesson_status]),
    want.runs.map(r => [String(r.percent), r.passed ? 'passed' : 'failed']));
  assert.strictEqual(core.length, 3, 'commits: each run\'s, then the end\'s');
  // The run-time keeps the session time in whole seconds.
  const [h, m, sec] = core[2].session_time.split(':').map(Number);
  assert.ok(Math.abs(h * 3600 + m * 60 + sec - seconds(time.args[1])) <= 1, core[2].session_time + ' for ' + time.args[1]);
  assert.deepStrictEqual(seen.errors, []);
  assert.deepStrictEqual(seen.console.filter(m => m.type === 'error' || m.type === 'warning'), []);
  // Every report was taken: the page says nothing of the platform.
  assert.strictEqual(await noticeOf(sco(page)), '');
  await context.close();
});

test('the English package in the platform: its launch runs the English edition, and the marks come back', async () => {
  const want = nativeQuiz('en');
  assert.ok(!Buffer.from(want.stdout).equals(nativeQuiz('ms').stdout), 'the English run prints what the Malay one does');
  const launch = launchOf(readPackage(zipFileEn));
  const { page, context, seen } = await open('api=scorm-again&sco=' + encodeURIComponent('pkg-en/' + launch + '&script=t/quiz.script'));
  const frame = await frameOf(page);
  const got = await runScript(page, frame);
  assert.strictEqual(got.code, 0);
  assert.strictEqual(await frame.title(), 'zelvora: Gravitation');
  assert.ok(Buffer.from(got.stdout).equals(want.stdout), 'the run differs from the native English runner\'s');
  await page.waitForFunction(() => window.lmsCalls.some(c => c.name === 'LMSFinish'));
  const marks = (await calls(page))
    .filter(c => c.name === 'LMSSetValue' && /^cmi\.core\.(score\.raw|lesson_status)$/.test(c.args[0]))
    .map(c => c.args[1]);
  const expected = ['incomplete'];
  for (const r of want.runs) expected.push(String(r.percent), r.passed ? 'passed' : 'failed');
  assert.deepStrictEqual(marks, expected);
  assert.deepStrictEqual(seen.errors, []);
  assert.deepStrictEqual(seen.console.filter(m => m.type === 'error' || m.type === 'warning'), []);
  await context.close();
});

test('a learner who leaves with Esc: the session time and the finish reach the platform, once', async () => {
  const t0 = Date.now();
  const { page, context, seen } = await open('api=scorm-again&sco=' + encodeURIComponent('pkg/index.html?nointro=1'));
  const frame = await frameOf(page);
  await frame.waitForFunction(() => document.getElementById('screen').classList.contains('graphics'), null, { timeout: 30000 });
  const stay = 2500;
  await new Promise(r => setTimeout(r, stay));
  await frame.locator('#screen').focus();
  await page.keyboard.press('Escape');
  await frame.waitForFunction(() => window.zelvoraDone === true, null, { timeout: 30000 });
  const t1 = Date.now();
  const list = await calls(page);
  const init = list.find(c => c.name === 'LMSInitialize'),
    finish = list.filter(c => c.name === 'LMSFinish');
  assert.strictEqual(finish.length, 1);
  const time = list.find(c => c.name === 'LMSSetValue' && c.args[0] === 'cmi.core.session_time');
  assert.match(time.args[1], timespan);
  const s = seconds(time.args[1]);
  assert.ok(s >= stay / 1000 && s <= (t1 - t0) / 1000, s + ' s of session in ' + (t1 - t0) / 1000 + ' s');
  assert.ok(Math.abs(s - (finish[0].at - init.at) / 1000) < 0.5, s + ' s beside the platform\'s ' + (finish[0].at - init.at) / 1000);
  assert.ok(time.at <= finish[0].at);
  const exit = list.find(c => c.name === 'LMSSetValue' && c.args[0] === 'cmi.core.exit');
  assert.strictEqual(exit.args[1], '');
  // No quiz was taken: no mark, and the visit stands as begun.
  assert.ok(!list.some(c => c.name === 'LMSSetValue' && /score/.test(c.args[0])));
  assert.strictEqual((await page.evaluate(() => window.lmsState())).lesson_status, 'incomplete');
  // The platform serves and keeps its content: the page keeps no offline copy of its own.
  assert.deepStrictEqual(await frame.evaluate(() => navigator.serviceWorker.getRegistrations().then(r => r.length)), 0);
  // The player then closes the page: nothing more is said.
  await page.evaluate(() => window.closeSco());
  await new Promise(r => setTimeout(r, 300));
  assert.strictEqual((await calls(page)).length, list.length);
  assert.deepStrictEqual(seen.errors, []);
  await context.close();
});

test('a page the platform closes, or whose tab is closed, finishes the session once', async () => {
  for (const how of ['player', 'tab']) {
    const { page, context } = await open('api=scorm-again&sco=' + encodeURIComponent('pkg/index.html?nointro=1'));
    const frame = await frameOf(page);
    await frame.waitForFunction(() => document.getElementById('screen').classList.contains('graphics'), null, { timeout: 30000 });
    await new Promise(r => setTimeout(r, 1000));
    if (how === 'player') {
      await page.evaluate(() => window.closeSco());
      await page.waitForFunction(() => window.lmsCalls.some(c => c.name === 'LMSFinish'));
      const list = await calls(page);
      assert.strictEqual(list.filter(c => c.name === 'LMSFinish').length, 1, how);
      const time = list.find(c => c.name === 'LMSSetValue' && c.args[0] === 'cmi.core.session_time');
      assert.ok(seconds(time.args[1]) >= 1, how + ': ' + time.args[1]);
    } else {
      await page.close({ runBeforeUnload: true });
      // The platform's server hears of the end from the closing page (the run-time's beacon).
      for (let i = 0; i < 100 && !state.commits.length; i++) await new Promise(r => setTimeout(r, 50));
      assert.strictEqual(state.commits.length, 1, how + ': the end\'s commit');
      assert.ok(/^\d+:\d\d:\d\d/.test(state.commits[0].cmi.core.session_time), how);
      assert.notStrictEqual(state.commits[0].cmi.core.session_time, '00:00:00', how + ': a session time');
    }
    await context.close();
  }
});

test('the page finds the platform\'s API as SCORM 1.2 says: parents up to seven, then the opener', async () => {
  const cases = [
    { query: 'depth=0', found: true },
    { query: 'depth=6', found: true },
    { query: 'depth=7', found: false },
    { query: 'open=1', found: true },
    // The player on another origin than the page (its API not the page's to reach: reading it
    // throws): the page runs as without a platform.
    { query: 'depth=1', found: false, otherOrigin: true },
  ];
  for (const c of cases) {
    let page12 = encodeURIComponent('pkg/index.html?nointro=1');
    let query = 'api=scorm-again&sco=' + page12 + '&' + c.query;
    if (c.otherOrigin) {
      page12 = encodeURIComponent(env.srv.base + 'lms/pkg/index.html?nointro=1');
      query = 'api=scorm-again&sco=' + page12 + '&' + c.query + '&player=' + encodeURIComponent(env.srv.base.replace('127.0.0.1', 'localhost'));
    }
    const { page, context, seen } = await open(query);
    let frame;
    if (c.query === 'open=1') {
      const popup = context.pages().find(p => p !== page) || (await context.waitForEvent('page'));
      await popup.waitForLoadState();
      frame = popup.mainFrame();
    } else frame = await frameOf(page);
    await frame.waitForFunction(() => document.getElementById('screen').classList.contains('graphics'), null, { timeout: 30000 });
    const lms = await frame.evaluate(() => window.zelvoraLms);
    if (c.otherOrigin) {
      assert.notStrictEqual(new URL(page.url()).origin, new URL(frame.url()).origin, 'the player is on the page\'s origin');
      assert.ok(await page.evaluate(() => !!window.API), 'the player offers no API');
      assert.deepStrictEqual(lms.notes, [], c.query);
      assert.strictEqual(await noticeOf(frame), '', c.query);
    }
    assert.strictEqual(lms.found, c.found, c.query);
    assert.strictEqual(lms.open, c.found, c.query);
    assert.strictEqual((await calls(page)).filter(x => x.name === 'LMSInitialize').length, c.found ? 1 : 0, c.query);
    assert.deepStrictEqual(seen.errors, [], c.query);
    await context.close();
  }
});

test('a platform that refuses or fails does not stop the courseware', async () => {
  const want = nativeQuiz();
  const cases = [
    // Every call answers "false", with an error number.
    { name: 'refusing', query: 'api=refusing', attempted: ['LMSInitialize("")'] },
    // Every call throws.
    { name: 'throwing', query: 'api=throwing', attempted: ['LMSInitialize("")'] },
    // The real run-time, whose server fails every commit: LMSCommit answers "false".
    { name: 'commits fail', query: 'api=scorm-again', commitFails: true },
  ];
  for (const c of cases) {
    state.commitFails = !!c.commitFails;
    const { page, context, seen } = await open(c.query + '&sco=' + encodeURIComponent(scriptQuery));
    const got = await runScript(page, await frameOf(page));
    assert.strictEqual(got.code, 0, c.name);
    assert.ok(Buffer.from(got.stdout).equals(want.stdout), c.name + ': the run differs from the native runner\'s');
    assert.deepStrictEqual(seen.errors, [], c.name);
    assert.deepStrictEqual(seen.console.filter(m => m.type === 'error'), [], c.name);
    assert.ok(got.lms.notes.length > 0, c.name + ': the refusals are noted');
    assert.ok(got.lms.notes.every(n => seen.console.some(m => m.type === 'warning' && m.text === n)), c.name);
    // The learner is told, under the picture, that the marks do not reach the platform.
    assert.strictEqual(await noticeOf(await frameOf(page)), unsentWords().ms, c.name);
    const list = await calls(page);
    if (c.attempted) {
      // Refused at the start, the session is not opened, and the platform is asked nothing more.
      assert.deepStrictEqual(changes(list), c.attempted, c.name);
    } else {
      // Each refused commit is noted and the page goes on: the second run is reported too, and
      // the session finished.
      const commits = list.filter(x => x.name === 'LMSCommit');
      assert.strictEqual(commits.length, 2, c.name);
      assert.ok(commits.every(x => x.result === 'false' && x.error !== '0'), c.name + ': ' + JSON.stringify(commits));
      assert.strictEqual(got.lms.notes.filter(n => /LMSCommit/.test(n)).length, 2, c.name);
      assert.strictEqual(list.filter(x => x.name === 'LMSFinish').length, 1, c.name);
      assert.ok(list.some(x => x.name === 'LMSSetValue' && x.args[1] === String(want.runs[1].percent)), c.name);
    }
    await context.close();
  }
  state.commitFails = false;
});

test('Mula semula after the end, a reload of the page or the switch of edition: the platform has closed the visit, and the page says the marks no longer reach it', async () => {
  const words = unsentWords();
  for (const c of [
    { how: 'again', lang: 'ms', query: 'pkg/index.html?script=t/end.script' },
    { how: 'again', lang: 'en', query: 'pkg/index.html?lang=en&script=t/end.script' },
    { how: 'reload', lang: 'ms', query: 'pkg/index.html?nointro=1' },
    // The BM | EN switch in a frame whose storage is refused (as where the browser blocks a
    // framed site's storage): the session cannot be handed over, so the page finishes it as it
    // goes, and the English page is refused another.
    { how: 'switch', lang: 'en', query: 'pkg/index.html?nointro=1', noStorage: true },
  ]) {
    const { page, context, seen } = await open('api=scorm-again&sco=' + encodeURIComponent(c.query), { noStorage: c.noStorage });
    let frame = await frameOf(page);
    if (c.how === 'again') {
      await frame.waitForFunction(() => window.zelvoraDone === true, null, { timeout: 30000 });
      await frame.locator('#again').click();
    } else if (c.how === 'switch') {
      await frame.waitForFunction(() => document.getElementById('screen').classList.contains('graphics'), null, { timeout: 30000 });
      await frame.locator('#lang button[data-lang="en"]').click();
    } else {
      await frame.waitForFunction(() => document.getElementById('screen').classList.contains('graphics'), null, { timeout: 30000 });
      // The frame alone is loaded again (the platform's player stays), as a learner's reload
      // of the frame, or a tablet's, does.
      await frame.evaluate(() => location.reload());
    }
    await page.waitForFunction(() => window.lmsCalls.filter(x => x.name === 'LMSInitialize').length === 2, null, { timeout: 30000 });
    frame = await frameOf(page);
    await frame.waitForFunction(() => window.zelvoraPromptAt !== undefined || window.zelvoraDone === true ||
      document.getElementById('screen').classList.contains('graphics'), null, { timeout: 30000 });
    const list = await calls(page);
    // The first visit was finished; the platform refuses to open another in the same launch.
    assert.strictEqual(list.filter(x => x.name === 'LMSFinish').length, 1, c.how);
    const second = list.filter(x => x.name === 'LMSInitialize')[1];
    assert.deepStrictEqual([second.result, second.error], ['false', '101'], c.how);
    assert.strictEqual(await noticeOf(frame), words[c.lang], c.how + ' ' + c.lang);
    assert.deepStrictEqual(seen.errors, [], c.how);
    await context.close();
  }
});

test('the BM | EN switch inside a platform hands the session over: one session, its time from the first page, the marks of the next page taken', async () => {
  const t0 = Date.now();
  const { page, context, seen } = await open('api=scorm-again&sco=' + encodeURIComponent('pkg/index.html?nointro=1'));
  let frame = await frameOf(page);
  await frame.waitForFunction(() => document.getElementById('screen').classList.contains('graphics'), null, { timeout: 30000 });
  await new Promise(r => setTimeout(r, 1500));
  await frame.locator('#lang button[data-lang="en"]').click();
  await page.waitForFunction(() => /lang=en/.test(document.querySelector('iframe').contentWindow.location.href), null, { timeout: 30000 });
  frame = await frameOf(page);
  await frame.waitForFunction(() => document.getElementById('screen').classList.contains('graphics'), null, { timeout: 30000 });
  assert.strictEqual(await frame.title(), 'zelvora: Gravitation');
  const lms = await frame.evaluate(() => window.zelvoraLms);
  assert.deepStrictEqual([lms.found, lms.open, lms.notes], [true, true, []]);
  assert.strictEqual(await noticeOf(frame), '');
  let list = await calls(page);
  assert.strictEqual(list.filter(x => x.name === 'LMSInitialize').length, 1, 'a second LMSInitialize');
  assert.strictEqual(list.filter(x => x.name === 'LMSFinish').length, 0, 'the switch finished the session');
  // What the first page had was saved before it went.
  assert.ok(list.some(x => x.name === 'LMSCommit' && x.result === 'true'), 'no commit at the switch');
  // A quiz run of the English page, as the program reports it, reaches the platform.
  await frame.evaluate(() => Module.zvQuizResult(80, 1));
  const held = await page.evaluate(() => window.lmsState());
  assert.deepStrictEqual([held.raw, held.lesson_status], ['80', 'passed']);
  await frame.locator('#screen').focus();
  await page.keyboard.press('Escape');
  await frame.waitForFunction(() => window.zelvoraDone === true, null, { timeout: 30000 });
  const t1 = Date.now();
  list = await calls(page);
  const finish = list.filter(x => x.name === 'LMSFinish');
  assert.deepStrictEqual(finish.map(x => [x.result, x.error]), [['true', '0']]);
  // The session time counts both pages: from the first page's start.
  const init = list.find(x => x.name === 'LMSInitialize');
  const time = list.find(x => x.name === 'LMSSetValue' && x.args[0] === 'cmi.core.session_time');
  const s = seconds(time.args[1]);
  assert.ok(Math.abs(s - (finish[0].at - init.at) / 1000) < 0.5 && s <= (t1 - t0) / 1000, s + ' s beside the platform\'s ' + (finish[0].at - init.at) / 1000);
  assert.ok(list.filter(x => /^LMS(SetValue|Commit|Finish)$/.test(x.name)).every(x => x.result === 'true' && x.error === '0'),
    JSON.stringify(list.filter(x => x.result !== 'true' && /^LMS(SetValue|Commit|Finish)$/.test(x.name))));
  assert.deepStrictEqual(seen.errors, []);
  assert.deepStrictEqual(seen.console.filter(m => m.type === 'error' || m.type === 'warning'), []);
  await context.close();
});

test('without a platform nothing is reported and nothing is said', async () => {
  const want = nativeQuiz();
  for (const how of ['alone', 'framed without an API']) {
    const direct = how === 'alone';
    const { page, context, seen } = await open(direct ? 'script=' + encodeURIComponent('t/quiz.script') : 'api=none&sco=' + encodeURIComponent(scriptQuery), { direct });
    const frame = direct ? page.mainFrame() : await frameOf(page);
    const got = await runScript(page, frame);
    assert.strictEqual(got.code, 0, how);
    assert.ok(Buffer.from(got.stdout).equals(want.stdout), how);
    assert.deepStrictEqual(got.lms, { found: false, open: false, notes: [] }, how);
    assert.strictEqual(await noticeOf(frame), '', how);
    assert.deepStrictEqual(seen.errors, [], how);
    assert.deepStrictEqual(seen.console.filter(m => m.type === 'error' || m.type === 'warning'), [], how);
    assert.strictEqual(state.commits.length, 0, how);
    await context.close();
  }
});
