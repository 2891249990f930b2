// The page in each edition: its own words as the translation table (docs/english.md) gives them,
// &lang= in the address (only the name of an edition reaches the program), the BM | EN switch,
// and the English pictures carried by every form of the page (the folder, the single file, the
// offline copy and the SCORM package). The last tests run the English program itself and are
// skipped, saying why, while the native runner has no --lang.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const { root, dist, native, scripted, serverAndBrowser } = require('./support.js');

const env = serverAndBrowser(test);

// The rows of a section's table in docs/english.md: key -> { ms, en }, each text as the row
// writes it (a double-quoted string in a code span, with the escapes of a JSON string).
function docRows(section) {
  const text = fs.readFileSync(path.join(root, 'docs', 'english.md'), 'utf8');
  const start = text.indexOf('\n## ' + section);
  assert.ok(start >= 0, 'docs/english.md has no section ' + section);
  const end = text.indexOf('\n## ', start + 4);
  const rows = {};
  for (const line of text.slice(start, end < 0 ? undefined : end).split('\n')) {
    const m = /^\| ([a-z0-9_.]+) \| `(".*")` \| `(".*")` \|$/.exec(line);
    if (m) rows[m[1]] = { ms: JSON.parse(m[2]), en: JSON.parse(m[3]) };
  }
  return rows;
}
const words = docRows('Around the frame');
const prompts = docRows('The Enter prompt');
const say = (key, lang, arg) => (arg === undefined ? words[key][lang] : words[key][lang].replace('%s', arg));
const editions = ['ms', 'en'];
const address = lang => (lang === 'ms' ? '' : '&lang=' + lang);

async function newPage(options = {}) {
  const context = await env.browser.newContext({ viewport: { width: 1280, height: 800 }, ...options });
  const page = await context.newPage();
  page.on('pageerror', e => console.error('page error: ' + e.message));
  return page;
}

const boxTitle = page => page.locator('#ended-title').innerText();

test('the table has a row for every text of the page', () => {
  for (const key of ['shell.page.title', 'shell.page.description', 'shell.canvas.label', 'shell.loading', 'shell.ended',
    'shell.ended.code', 'shell.script.ended', 'shell.again', 'shell.load.failed', 'shell.failed', 'shell.failed.why',
    'shell.failed.why2', 'shell.pad.label', 'shell.pad.erase', 'shell.hint', 'shell.lang.label', 'shell.lang.unknown', 'shell.lms.unsent']) {
    assert.ok(words[key], 'docs/english.md has no row ' + key);
  }
  assert.ok(prompts['prompt.enter'], 'docs/english.md has no row prompt.enter');
});

test('the page shows its words in each edition as the table gives them, and <html lang> follows', async () => {
  for (const lang of editions) {
    const page = await newPage();
    // Seen before the program has come: the page's words are the page's own.
    await page.route('**/zelvora.wasm', () => {});
    await page.goto(env.srv.base + 'index.html?' + address(lang).slice(1));
    const shown = await page.evaluate(() => ({
      lang: document.documentElement.lang,
      title: document.title,
      description: document.querySelector('meta[name=description]').content,
      canvas: document.getElementById('screen').getAttribute('aria-label'),
      loading: document.querySelector('#loading p').textContent,
      loadingShown: !document.getElementById('loading').hidden,
      again: document.getElementById('again').textContent,
      pad: document.getElementById('pad').getAttribute('aria-label'),
      erase: document.querySelector('#pad button[data-key=Backspace]').getAttribute('aria-label'),
      hint: document.getElementById('hint').textContent,
      hintShown: document.getElementById('hint').getBoundingClientRect().height > 0,
      switchLabel: document.getElementById('lang').getAttribute('aria-label'),
      notice: document.getElementById('notice').hidden,
    }));
    assert.deepStrictEqual(shown, {
      lang,
      title: say('shell.page.title', lang),
      description: say('shell.page.description', lang),
      canvas: say('shell.canvas.label', lang),
      loading: say('shell.loading', lang),
      loadingShown: true,
      again: say('shell.again', lang),
      pad: say('shell.pad.label', lang),
      erase: say('shell.pad.erase', lang),
      hint: say('shell.hint', lang),
      hintShown: true,
      switchLabel: say('shell.lang.label', lang),
      notice: true,
    }, lang);
    await page.context().close();
  }
});

test('the failure and end notices in each edition', async () => {
  for (const lang of editions) {
    // A download that fails.
    {
      const page = await newPage();
      await page.route('**/zelvora.wasm', r => r.fulfill({ status: 404, body: '' }));
      await page.goto(env.srv.base + 'index.html?x=1' + address(lang));
      await page.locator('#ended').waitFor({ state: 'visible', timeout: 15000 });
      assert.strictEqual(await boxTitle(page), say('shell.load.failed', lang), lang);
      assert.ok(await page.getByRole('button', { name: say('shell.again', lang) }).isVisible(), lang);
      await page.context().close();
    }
    // A bad option ends the program with code 2 (in English, also while the program has no
    // --lang: it refuses that the same way).
    {
      const page = await newPage();
      await page.goto(env.srv.base + 'index.html?arg=--blurry' + address(lang));
      await page.locator('#ended').waitFor({ state: 'visible', timeout: 20000 });
      assert.strictEqual(await page.evaluate(() => window.zelvoraExit), 2);
      assert.strictEqual(await boxTitle(page), say('shell.ended', lang) + say('shell.ended.code', lang) + '2).', lang);
      await page.context().close();
    }
    // A script's error.
    {
      const name = env.srv.script('wiggle.script', 'press enter\nwiggle 3\n');
      const page = await newPage();
      await page.goto(env.srv.base + 'index.html?script=' + name + address(lang));
      await page.locator('#ended').waitFor({ state: 'visible', timeout: 20000 });
      assert.strictEqual(await boxTitle(page), say('shell.script.ended', lang, name) + say('shell.ended.code', lang) + '2).', lang);
      await page.context().close();
    }
    // The folder form opened from a disk cannot read its data.
    {
      const page = await newPage();
      await page.goto('file://' + path.join(dist, 'index.html') + '?' + address(lang).slice(1));
      await page.locator('#ended').waitFor({ state: 'visible', timeout: 15000 });
      assert.strictEqual(await boxTitle(page), say('shell.failed', lang), lang);
      // What to open instead, then the engineer's line naming what failed.
      const why = (await page.locator('#ended-why').innerText()).split('\n');
      assert.strictEqual(why[0], say('shell.failed.why', lang) + say('shell.failed.why2', lang), lang);
      assert.match(why[1] || '', /^zelvora: cannot load '(zelvora\.(data|wasm)|en\/data\.vo)'/, lang);
      await page.context().close();
    }
  }
  // The Malay program's normal end (the English one's is among the tests of the English program).
  const page = await newPage();
  await page.goto(env.srv.base + 'index.html?nointro=1');
  await page.waitForFunction(() => document.getElementById('screen').classList.contains('graphics'), null, { timeout: 20000 });
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => window.zelvoraDone === true, null, { timeout: 20000 });
  assert.strictEqual(await boxTitle(page), say('shell.ended', 'ms') + '.');
  await page.context().close();
});

test('&lang= reaches the program only as the name of an edition; any other name runs Malay and says so', async () => {
  const long = 'x'.repeat(100);
  const cases = [
    // [the address's lang values, the edition, what the notice repeats (null: no notice)]
    [[], 'ms', null],
    [[''], 'ms', null],
    [['ms'], 'ms', null],
    [['en'], 'en', null],
    [['EN'], 'en', null],
    [['en', 'en'], 'en', null],
    [['en', 'ms'], 'ms', 'en, ms'],
    [['xx'], 'ms', 'xx'],
    [['english'], 'ms', 'english'],
    [['en --no-xms'], 'ms', 'en --no-xms'],
    [['en&arg=--no-xms'], 'ms', 'en&arg=--no-xms'],
    [['__proto__'], 'ms', '__proto__'],
    [['constructor'], 'ms', 'constructor'],
    [['<img src=x onerror="window.zvHit=1">'], 'ms', '<img src=x onerror="window.zvHit=1">'],
    [[long], 'ms', long],
  ];
  // The notice repeats at most 24 characters of what the address named.
  const cut = v => (v.length > 24 ? v.slice(0, 24) + '\u2026' : v);
  const page = await newPage();
  await page.route('**/zelvora.wasm', () => {}); // the program need not run for this
  for (const [values, lang, repeated] of cases) {
    const query = values.map(v => 'lang=' + encodeURIComponent(v)).join('&');
    await page.goto(env.srv.base + 'index.html?arg=--no-xms' + (query ? '&' + query : ''));
    const got = await page.evaluate(() => ({
      args: Module.arguments,
      lang: document.documentElement.lang,
      title: document.title,
      notice: document.getElementById('notice').hidden ? null : Array.from(document.querySelectorAll('#notice span'), s => [s.lang, s.textContent]),
      images: document.querySelectorAll('#notice img').length,
      hit: window.zvHit,
    }));
    const what = JSON.stringify(values);
    assert.deepStrictEqual(got.args, (lang === 'en' ? ['--lang', 'en'] : []).concat(['--no-xms']), what);
    assert.strictEqual(got.lang, lang, what);
    assert.strictEqual(got.title, say('shell.page.title', lang), what);
    assert.deepStrictEqual(got.notice, repeated === null ? null : editions.map(l => [l, say('shell.lang.unknown', l, cut(repeated))]), what);
    assert.strictEqual(got.images, 0, what);
    assert.strictEqual(got.hit, undefined, what);
  }
  // A scripted run takes the edition the same way, its own options first.
  const name = env.srv.script('quiet.script', 'quit\n');
  for (const [value, extra] of [['en', ['--lang', 'en']], ['zz', []]]) {
    await page.goto(env.srv.base + 'index.html?script=' + name + '&lang=' + value);
    assert.deepStrictEqual(await page.evaluate(() => Module.arguments), ['--headless', '--script', name].concat(extra), value);
  }
  await page.context().close();
});

// The switch's buttons, each with its state.
const switchState = page =>
  page.$$eval('#lang button', bs => bs.map(b => [b.textContent, b.lang, b.getAttribute('aria-label'), b.getAttribute('aria-pressed')]));
const expectSwitch = lang => [
  ['BM', 'ms', 'Bahasa Melayu', String(lang === 'ms')],
  ['EN', 'en', 'English', String(lang === 'en')],
];
// The address's parameters other than lang, in order.
const others = url => [...new URL(url).searchParams].filter(([k]) => k !== 'lang');

test('the switch starts the page again in the other edition, keeping the rest of the address', async () => {
  const page = await newPage();
  const start = env.srv.base + 'index.html?nointro=1&scale=integer&arg=--fps&arg=20';
  await page.goto(start);
  await page.waitForFunction(() => document.getElementById('screen').classList.contains('graphics'), null, { timeout: 20000 });
  assert.deepStrictEqual(await switchState(page), expectSwitch('ms'));
  // The current edition is shown as such, not only told to a screen reader.
  const look = await page.$$eval('#lang button', bs => bs.map(b => getComputedStyle(b).backgroundColor));
  assert.notStrictEqual(look[0], look[1], 'both buttons look the same');
  // The switch sits beside the canvas, not over it.
  const [sw, canvas] = await Promise.all(['#lang', '#screen'].map(s => page.locator(s).boundingBox()));
  assert.ok(sw.y >= canvas.y + canvas.height || sw.x >= canvas.x + canvas.width, 'the switch covers the picture');

  // The mouse.
  await Promise.all([page.waitForEvent('load'), page.locator('#lang button[data-lang=en]').click()]);
  assert.strictEqual(new URL(page.url()).searchParams.get('lang'), 'en');
  assert.deepStrictEqual(others(page.url()), others(start));
  assert.strictEqual(await page.evaluate(() => document.documentElement.lang), 'en');
  assert.deepStrictEqual(await switchState(page), expectSwitch('en'));
  assert.deepStrictEqual(await page.evaluate(() => Module.arguments), ['--scale', 'integer', '--no-intro', '--lang', 'en', '--fps', '20']);
  // And back.
  await Promise.all([page.waitForEvent('load'), page.locator('#lang button[data-lang=ms]').click()]);
  assert.strictEqual(await page.evaluate(() => document.documentElement.lang), 'ms');
  assert.strictEqual(await page.evaluate(() => document.title), say('shell.page.title', 'ms'));
  assert.deepStrictEqual(others(page.url()), others(start));
  assert.deepStrictEqual(await page.evaluate(() => Module.arguments), ['--scale', 'integer', '--no-intro', '--fps', '20']);
  // The current edition's button starts nothing.
  await page.locator('#lang button[data-lang=ms]').click();
  await page.waitForTimeout(300);
  assert.strictEqual(await page.evaluate(() => window.zelvoraDone), false);
  await page.context().close();
});

test('the switch by keyboard: Tab reaches it from the canvas, Enter presses it, the learner\'s keys stay the program\'s', async () => {
  const page = await newPage();
  await page.goto(env.srv.base + 'index.html');
  await page.waitForFunction(() => window.zelvoraPromptAt !== undefined, null, { timeout: 20000 });
  const focused = () => page.evaluate(() => [document.activeElement.parentElement.id, document.activeElement.lang]);
  await page.focus('#screen');
  await page.keyboard.press('Tab');
  assert.deepStrictEqual(await focused(), ['lang', 'ms']);
  // Enter on the edition already running does nothing there: it answers the program's prompt.
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.getElementById('screen').classList.contains('graphics'), null, { timeout: 10000 });
  await page.keyboard.press('Tab');
  assert.deepStrictEqual(await focused(), ['lang', 'en']);
  // A click on the picture takes the keys back from the switch.
  const box = await page.locator('#screen').boundingBox();
  await page.mouse.click(box.x + box.width - 5, box.y + 5);
  assert.strictEqual(await page.evaluate(() => document.activeElement.id), 'screen');
  await page.keyboard.press('Tab');
  await page.keyboard.press('Tab');
  assert.deepStrictEqual(await focused(), ['lang', 'en']);
  await Promise.all([page.waitForEvent('load'), page.keyboard.press('Enter')]);
  assert.strictEqual(new URL(page.url()).searchParams.get('lang'), 'en');
  assert.strictEqual(await page.evaluate(() => document.documentElement.lang), 'en');
  await page.context().close();
});

test('the switch by touch', async () => {
  const page = await newPage({ viewport: { width: 1024, height: 768 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true });
  await page.goto(env.srv.base + 'index.html?lang=en');
  await page.locator('#lang button[data-lang=ms]').waitFor();
  await Promise.all([page.waitForEvent('load'), page.locator('#lang button[data-lang=ms]').tap()]);
  assert.strictEqual(new URL(page.url()).searchParams.get('lang'), 'ms');
  assert.strictEqual(await page.evaluate(() => document.documentElement.lang), 'ms');
  await page.context().close();
});

// --- The English pictures in every form of the page -----------------------------------------

const englishData = fs.readFileSync(path.join(root, 'data', 'en', 'data.vo'));
const malayData = fs.readFileSync(path.join(root, 'data', 'data.vo'));

// The program's file system's copy, once its runtime has started.
const readData = page =>
  page.waitForFunction(() => typeof runtimeInitialized !== 'undefined' && runtimeInitialized, null, { timeout: 20000 })
    .then(() => page.evaluate(() => {
      try {
        return Array.from(FS.readFile('/data/en/data.vo'));
      } catch (e) {
        return null;
      }
    }))
    .then(a => a && Buffer.from(a));

test('the folder form fetches the English pictures for the English page only', async () => {
  assert.ok(!englishData.equals(malayData), 'data/en/data.vo is the Malay file');
  for (const lang of editions) {
    const page = await newPage();
    const asked = [];
    page.on('request', r => asked.push(new URL(r.url()).pathname));
    await page.goto(env.srv.base + 'index.html?' + address(lang).slice(1));
    const bytes = await readData(page);
    assert.deepStrictEqual(asked.filter(p => p.endsWith('.vo')), lang === 'en' ? ['/en/data.vo'] : [], lang);
    if (lang === 'en') assert.ok(bytes && bytes.equals(englishData), 'the page holds another /data/en/data.vo');
    else assert.strictEqual(bytes, null, 'the Malay page holds English pictures');
    await page.context().close();
  }
  // Its failure names the file.
  const page = await newPage();
  await page.route('**/en/data.vo', r => r.fulfill({ status: 404, body: '' }));
  await page.goto(env.srv.base + 'index.html?lang=en');
  await page.locator('#ended').waitFor({ state: 'visible', timeout: 15000 });
  assert.strictEqual(await boxTitle(page), say('shell.load.failed', 'en'));
  assert.match(await page.locator('#ended-why').innerText(), /zelvora: cannot load 'en\/data\.vo': No such file or directory/);
  await page.context().close();
});

test('the single file carries the English pictures', async () => {
  const page = await newPage();
  const asked = [];
  page.on('request', r => asked.push(new URL(r.url()).pathname));
  await page.goto(env.srv.base + 'zelvora-single.html?lang=en');
  const bytes = await readData(page);
  assert.ok(bytes && bytes.equals(englishData), 'the single file holds another /data/en/data.vo');
  assert.deepStrictEqual(asked.filter(p => /\.(vo|data|wasm|js)$/.test(p)), [], 'the single file asked for its parts');
  await page.context().close();
});

test('the offline copy keeps the English pictures: the switch works without a network', async () => {
  const context = await env.browser.newContext();
  const page = await context.newPage();
  await page.goto(env.srv.base + 'index.html');
  await page.waitForFunction(() => window.zelvoraPromptAt !== undefined, null, { timeout: 20000 });
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 10000 });
  const kept = await page.evaluate(async () => {
    const names = await caches.keys();
    const hit = await (await caches.open(names[0])).match('en/data.vo');
    return hit ? Array.from(new Uint8Array(await hit.arrayBuffer())) : null;
  });
  assert.ok(kept && Buffer.from(kept).equals(englishData), 'the cache holds no en/data.vo, or another one');
  await context.setOffline(true);
  await Promise.all([page.waitForEvent('load'), page.locator('#lang button[data-lang=en]').click()]);
  const bytes = await readData(page);
  assert.ok(bytes && bytes.equals(englishData), 'offline, the English page holds another /data/en/data.vo');
  await context.close();
});

test('the SCORM package carries the English pictures', () => {
  const out = execFileSync('/usr/bin/python3', ['-c',
    'import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1])\n' +
    'sys.stdout.buffer.write(z.read("imsmanifest.xml") + b"\\0" + z.read("en/data.vo"))',
    path.join(dist, 'zelvora-scorm12.zip')], { maxBuffer: 1 << 26 });
  const nul = out.indexOf(0);
  assert.match(out.subarray(0, nul).toString(), /<file href="en\/data\.vo"\/>/);
  assert.ok(out.subarray(nul + 1).equals(englishData), 'the package holds another en/data.vo');
});

// --- The English program (needs the runner's --lang) -----------------------------------------

const quit = native('quit\n', ['--lang', 'en']);
const noLang = quit.code !== 0 ? 'the native runner has no --lang en yet: ' + quit.stderr.toString().trim() : false;

test('a scripted English run in the page is the native runner\'s English run', { skip: noLang }, async () => {
  const text = 'press enter\nrelease enter\nwait 1000\nsnap menu.pcx\n';
  const page = await newPage();
  const want = native(text, ['--lang', 'en'], 't/english.script');
  // The page's scripted() passes &arg= values; the edition comes by &lang= as a learner's link has it.
  const rel = env.srv.script('english.script', text);
  await page.goto(env.srv.base + 'index.html?script=' + rel + '&lang=en');
  await page.waitForFunction(() => window.zelvoraDone === true, null, { timeout: 120000, polling: 100 });
  const got = await page.evaluate(() => ({
    code: window.zelvoraExit,
    stdout: Array.from(window.zelvoraStdout),
    menu: Array.from(window.zelvoraFiles['menu.pcx'] || []),
  }));
  assert.strictEqual(got.code, 0);
  assert.strictEqual(want.code, 0);
  assert.ok(Buffer.from(got.stdout).equals(want.stdout), 'console output differs from the native runner\'s');
  // The learner's prompt, as the translation table words it.
  assert.ok(Buffer.from(got.stdout).toString('latin1').includes(prompts['prompt.enter'].en), 'no English prompt');
  assert.ok(!Buffer.from(got.stdout).toString('latin1').includes(prompts['prompt.enter'].ms), 'the Malay prompt');
  assert.ok(Buffer.from(got.menu).equals(want.files['menu.pcx']), 'the menu differs from the native runner\'s');
  // The English menu is not the Malay one: the pictures with words are the English ones.
  const malay = await scripted(page, env.srv, 'malay.script', text);
  assert.ok(!malay.files['menu.pcx'].equals(want.files['menu.pcx']), 'the English menu is the Malay one');
  await page.context().close();
});

test('the live English page: the prompt, and the end notice in English', { skip: noLang }, async () => {
  let page = await newPage();
  const lines = [];
  page.on('console', m => lines.push(m.text()));
  await page.goto(env.srv.base + 'index.html?lang=en');
  await page.waitForFunction(() => window.zelvoraPromptAt !== undefined, null, { timeout: 20000 });
  assert.ok(lines.some(l => l.includes(prompts['prompt.enter'].en.trim())), 'no English prompt: ' + JSON.stringify(lines.slice(-3)));
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.getElementById('screen').classList.contains('graphics'), null, { timeout: 10000 });
  await page.context().close();
  // The end, from a lesson begun at the menu.
  page = await newPage();
  await page.goto(env.srv.base + 'index.html?nointro=1&lang=en');
  await page.waitForFunction(() => document.getElementById('screen').classList.contains('graphics'), null, { timeout: 20000 });
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => window.zelvoraDone === true, null, { timeout: 20000 });
  assert.strictEqual(await page.evaluate(() => window.zelvoraExit), 0);
  assert.strictEqual(await boxTitle(page), say('shell.ended', 'en') + '.');
  assert.ok(await page.getByRole('button', { name: say('shell.again', 'en') }).isVisible());
  await page.context().close();
});
